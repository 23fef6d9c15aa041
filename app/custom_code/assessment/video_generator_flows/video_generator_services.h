#pragma once
// What the teacher's video question generator needs from outside, behind one
// interface so that its flows run in tests against fakes: the AI-consent
// gate, the cached question generation in rich mode, the YouTube streams for
// a preview, a YouTube client for the keyword search, search thumbnails, the
// direct player, the desktop's browser, the clipboard, the
// content server's database API, the clock and the notices. No error text
// returned here carries an address or a key.

#include "app/custom_code/actions/video/cached_video_questions.h"
#include "app/custom_code/actions/video/youtube_client.h"
#include "app/custom_code/assessment/oral_exam_flows/video_playback.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace quillon::video_generator {

// A reply of the content server's database API.
struct DatabaseReply {
    enum class Outcome { Replied, NotConfigured, NoCredential, Failed };
    Outcome outcome = Outcome::Failed;
    int statusCode = -1;
    QByteArray body;
    // Why no reply came (time-out, transport); never an address or the credential.
    QString error;
};

class VideoGeneratorServices {
public:
    virtual ~VideoGeneratorServices() = default;

    virtual QCoro::Task<bool> ensureAiConsent() = 0;
    // The cache first, then the generation service in rich mode; a set with
    // questions is stored unless it went stale first. May raise.
    virtual QCoro::Task<CachedVideoQuestions::Outcome> questionsFor(int levelIndex, QString videoUrl,
                                                                    std::function<bool()> stillWanted) = 0;
    virtual QCoro::Task<YouTubeStreamManifest> streamManifest(QString videoId) = 0;
    // Whether YouTube is set up on this computer (no request is made).
    virtual bool youtubeConfigured() const { return true; }
    // A client of its own for one search operation, released when that ends.
    virtual std::unique_ptr<YouTubeClient> createYouTubeClient() = 0;
    // The bytes of a thumbnail image; empty when it could not be fetched.
    virtual QCoro::Task<QByteArray> fetchThumbnail(QUrl address) = 0;
    virtual std::unique_ptr<oral_exam::VideoPlayback> createVideoPlayer() = 0;
    // Opens the address in the desktop's browser; false when it could not.
    virtual bool openExternally(const QUrl& address) = 0;
    virtual void copyToClipboard(const QString& text) = 0;

    // POST "/api/database.php?endpoint=oral_video_upsert" with the body, sent
    // with the teacher credential (deployment setting "teacherToken") and a
    // time-out; nothing is sent without the server or the credential.
    virtual QCoro::Task<DatabaseReply> upsertEntry(QByteArray body) = 0;
    // GET "/api/database.php?endpoint=oral_video_list", 12 s time-out.
    virtual QCoro::Task<DatabaseReply> fetchList() = 0;

    virtual qint64 nowMs() const = 0;
    // A green notice.
    virtual void showSuccess(const QString& message) = 0;
};

}  // namespace quillon::video_generator
