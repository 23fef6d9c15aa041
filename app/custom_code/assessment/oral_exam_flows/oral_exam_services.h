#pragma once
// Everything the video oral exam screen needs from outside, behind one
// interface so that its flows run in tests against fakes: the AI-consent
// gate, the content server's topic list, the cached question generation, the
// YouTube streams and search, the two players, the file picker, the URL launcher, the
// microphone and the shared speech session, the transcript clean-up, the
// assessment's chat model, the recording player, the file saver, the clock
// and the notices. Implementations read service keys at each call and never
// put a key or an address into an error text.

#include "app/loomwork/util/discard_question.h"
#include "app/backend/api_requests/api_call_response.h"
#include "app/backend/schema/structs/speech_data_struct.h"
#include "app/custom_code/actions/playback/audio_player.h"
#include "app/custom_code/actions/speech/speech_recording.h"
#include "app/custom_code/actions/video/cached_video_questions.h"
#include "app/custom_code/actions/video/youtube_client.h"
#include "app/custom_code/assessment/oral_exam_flows/video_playback.h"
#include "app/custom_code/assessment/oral_exam_flows/youtube_embed.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace quillon::oral_exam {

enum class NoticeKind { failure, success, request };

// Red reports a failure, green a success, orange asks for something.
inline QColor noticeColour(NoticeKind kind) {
    switch (kind) {
    case NoticeKind::failure: return QColor(0xE5, 0x39, 0x35);
    case NoticeKind::success: return QColor(0x43, 0xA0, 0x47);
    case NoticeKind::request: break;
    }
    return QColor(0xFB, 0x8C, 0x00);
}

// The topic list request's outcome.
struct TopicListReply {
    enum class Outcome { Replied, NotConfigured, Failed };
    Outcome outcome = Outcome::Failed;
    int statusCode = -1;
    QByteArray body;
    // Why no reply came (time-out, transport): never an address.
    QString error;
};

// A video file the user picked.
struct PickedVideo {
    QString path;
    QString name;
};

class OralExamServices {
public:
    virtual ~OralExamServices() = default;

    virtual QCoro::Task<bool> ensureAiConsent() = 0;

    // GET of the content server's "/tallowby/oral_video/config.json", 8 s time-out.
    virtual QCoro::Task<TopicListReply> fetchTopicList() = 0;
    // The default base of entry addresses: the content server's
    // "/tallowby/oral_video" folder; empty when no server is set up.
    virtual QString topicFolder() const = 0;

    // The cache first, then the generation service in basic mode; the set
    // is stored when it holds questions. May raise.
    // Whether the AI that writes questions can be asked at all (its address
    // and key are set up); a generation is not started without it.
    virtual bool questionServiceConfigured() const = 0;
    virtual QCoro::Task<CachedVideoQuestions::Outcome> questionsFor(int levelIndex, QString videoUrl,
                                                                    std::function<bool()> stillWanted) = 0;
    virtual QCoro::Task<YouTubeStreamManifest> streamManifest(QString videoId) = 0;
    // The client the keyword search, the playlists and the channels are read through.
    virtual YouTubeClient& youtubeClient() = 0;
    // A search result's thumbnail as bytes; empty when it could not be had.
    virtual QCoro::Task<QByteArray> fetchThumbnail(QString address) = 0;

    virtual std::unique_ptr<VideoPlayback> createVideoPlayer() = 0;
    virtual std::unique_ptr<YouTubeEmbed> createYouTubeEmbed(QString videoId) = 0;

    // One video file, contents not read; none when cancelled. May raise.
    virtual QCoro::Task<std::optional<PickedVideo>> pickVideoFile() = 0;
    // The file's length on disk; raises when it cannot be read.
    virtual qint64 fileSize(const QString& path) = 0;
    // Opens the address in the desktop's browser; false when it could not.
    virtual bool openExternally(const QUrl& address) = 0;

    virtual QCoro::Task<bool> microphoneGranted() = 0;
    // The recording road on the shared speech session; completes when the
    // recording ends, or at once with why it did not start.
    virtual QCoro::Task<speech::RecordingOutcome> startRecording(speech::Recogniser recogniser,
                                                                 speech::RecordingHandlers handlers) = 0;
    // Stops the microphone and the recogniser's sockets; the recording, or none.
    virtual QCoro::Task<std::optional<SpeechDataStruct>> stopListening() = 0;
    // Stops a recording that is still running and throws its file away,
    // without waiting (the flows that started it are going).
    // Removes a recording's file once the screen no longer needs it.
    virtual void discardRecording(const QString& audioFilePath) = 0;
    virtual void stopAndDiscardRecording() = 0;
    // The AI's correction of a transcript's recognition errors; none when it failed.
    virtual QCoro::Task<std::optional<QString>> improveTranscript(QString text) = 0;
    // One chat completion with the prompt (key "DeepSeekAPIKEY"), no retry.
    virtual QCoro::Task<ApiCallResponse> assess(QString prompt) = 0;

    virtual std::shared_ptr<AudioPlayer> createAudioPlayer() = 0;
    virtual QString temporaryFolder() const = 0;
    // The platform's file saver; the path written, empty when cancelled.
    virtual QCoro::Task<QString> saveFile(QString fileName, LWUploadedFile file) = 0;

    virtual qint64 nowMs() const = 0;
    virtual void showNotice(const QString& message, NoticeKind kind, int durationMs = 4000) = 0;
    // Asks before typed work goes; true when the pupil lets it go.
    virtual QCoro::Task<bool> confirmDiscard(DiscardQuestion question) = 0;
};

}  // namespace quillon::oral_exam
