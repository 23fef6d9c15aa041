#pragma once
// The generator page's collaborators as the app has them: the consent dialog,
// the question cache and generation service (rich mode), the YouTube client,
// Qt Multimedia's player, the desktop's browser and clipboard, the content
// server's database API (deployment settings "contentServer" and
// "teacherToken", the credential sent as a bearer token), and message-bar
// notices on the page's window. The services behind them are given at
// start-up (VideoScreenCollaborators).

#include "app/custom_code/assessment/video_generator_flows/video_generator_services.h"
#include "app/custom_code/widgets/oral_answer_test_control/video_screen_collaborators.h"

#include <QPointer>
#include <QWidget>

namespace quillon {

class VideoGeneratorAppServices : public video_generator::VideoGeneratorServices {
public:
    static constexpr const char* kContentServerKey = "contentServer";
    static constexpr const char* kTeacherTokenKey = "teacherToken";
    static constexpr const char* kDatabasePath = "/api/database.php";
    static constexpr int kUpsertTimeoutMs = 20000;
    static constexpr int kListTimeoutMs = 12000;

    // `page` (may be none) is where notices go.
    VideoGeneratorAppServices(VideoScreenCollaborators collaborators, QWidget* page,
                              int upsertTimeoutMs = kUpsertTimeoutMs)
        : app_(std::move(collaborators)), page_(page), upsertTimeoutMs_(upsertTimeoutMs) {}

    QCoro::Task<bool> ensureAiConsent() override;
    QCoro::Task<CachedVideoQuestions::Outcome> questionsFor(int levelIndex, QString videoUrl,
                                                            std::function<bool()> stillWanted) override;
    QCoro::Task<YouTubeStreamManifest> streamManifest(QString videoId) override;
    bool youtubeConfigured() const override;
    std::unique_ptr<YouTubeClient> createYouTubeClient() override;
    QCoro::Task<QByteArray> fetchThumbnail(QUrl address) override;
    std::unique_ptr<oral_exam::VideoPlayback> createVideoPlayer() override;
    bool openExternally(const QUrl& address) override;
    void copyToClipboard(const QString& text) override;
    QCoro::Task<video_generator::DatabaseReply> upsertEntry(QByteArray body) override;
    QCoro::Task<video_generator::DatabaseReply> fetchList() override;
    qint64 nowMs() const override;
    void showSuccess(const QString& message) override;

private:
    QUrl databaseUrl(const QString& endpoint) const;

    VideoScreenCollaborators app_;
    QPointer<QWidget> page_;
    int upsertTimeoutMs_;
};

}  // namespace quillon
