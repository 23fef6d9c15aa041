#pragma once
// The exam screen's collaborators as the app has them: the consent dialog,
// the content server (deployment setting "contentServer"), the question cache
// and generation service, the YouTube client, Qt Multimedia's player, the
// embed of a computer without a web view, the file dialog, the desktop's
// browser, the microphone and the shared speech session, DeepSeek for the
// clean-up and the assessment, the recording player, the file saver and
// message-bar notices on the screen's window.

#include "app/backend/api_requests/service_call_context.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_services.h"
#include "app/custom_code/widgets/oral_answer_test_control/video_screen_collaborators.h"

#include <QPointer>
#include <QWidget>

namespace quillon {

class OralExamAppServices : public oral_exam::OralExamServices {
public:
    static constexpr const char* kContentServerKey = "contentServer";
    static constexpr const char* kTopicListPath = "/tallowby/oral_video/config.json";
    static constexpr int kTopicListTimeoutMs = 8000;

    // `screen` (may be none) is where notices and dialogs go.
    OralExamAppServices(VideoScreenCollaborators collaborators, QWidget* screen)
        : app_(std::move(collaborators)), screen_(screen) {}

    QCoro::Task<bool> ensureAiConsent() override;
    QCoro::Task<oral_exam::TopicListReply> fetchTopicList() override;
    QString topicFolder() const override;
    bool questionServiceConfigured() const override;
    QCoro::Task<CachedVideoQuestions::Outcome> questionsFor(int levelIndex, QString videoUrl,
                                                            std::function<bool()> stillWanted) override;
    QCoro::Task<YouTubeStreamManifest> streamManifest(QString videoId) override;
    YouTubeClient& youtubeClient() override;
    QCoro::Task<QByteArray> fetchThumbnail(QString address) override;
    std::unique_ptr<oral_exam::VideoPlayback> createVideoPlayer() override;
    std::unique_ptr<oral_exam::YouTubeEmbed> createYouTubeEmbed(QString videoId) override;
    QCoro::Task<std::optional<oral_exam::PickedVideo>> pickVideoFile() override;
    qint64 fileSize(const QString& path) override;
    bool openExternally(const QUrl& address) override;
    QCoro::Task<bool> microphoneGranted() override;
    QCoro::Task<speech::RecordingOutcome> startRecording(speech::Recogniser recogniser,
                                                         speech::RecordingHandlers handlers) override;
    QCoro::Task<std::optional<SpeechDataStruct>> stopListening() override;
    void stopAndDiscardRecording() override;
    void discardRecording(const QString& audioFilePath) override;
    QCoro::Task<std::optional<QString>> improveTranscript(QString text) override;
    QCoro::Task<ApiCallResponse> assess(QString prompt) override;
    std::shared_ptr<AudioPlayer> createAudioPlayer() override;
    QString temporaryFolder() const override;
    QCoro::Task<QString> saveFile(QString fileName, LWUploadedFile file) override;
    qint64 nowMs() const override;
    void showNotice(const QString& message, oral_exam::NoticeKind kind, int durationMs = 4000) override;
    QCoro::Task<bool> confirmDiscard(DiscardQuestion question) override;

private:
    ServiceCallContext callContext() const;

    VideoScreenCollaborators app_;
    QPointer<QWidget> screen_;
    // The session the last recording was started on; none before the first.
    speech::SpeechToTextService* recordingSession_ = nullptr;
};

}  // namespace quillon
