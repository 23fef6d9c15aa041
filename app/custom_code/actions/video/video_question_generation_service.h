#pragma once
// Turns the address of a video into oral exam questions for a pupil's grade
// by asking Gemini.
//
// A YouTube address is tried in a fixed order, and the first step that yields
// a question wins: (1) the video itself, downloaded to a temporary file and
// analysed; (2) its transcript (timed text in "zh-Hans", "zh-CN", "zh", "en",
// each with automatic captions next, then the watch page's caption tracks),
// sent as text; (3) its title, author and description, sent as text. Any
// other address is analysed directly, and only when it is an http(s) address
// or a file the user picked in this run. Rich mode also asks for a learning
// context, a description and speaking hints.
//
// Every step's failure (YouTube unreachable or not configured, a refused
// address, an unreadable reply) is logged and the next step is tried; the
// operation never raises. The temporary file never holds more than 20 MiB + 1
// byte and is deleted on every way out of step 1. Video ids that are not of
// YouTube's form are never requested. The service keeps no state between
// calls; calls may overlap, each owns its own file.

#include "app/backend/gemini/gemini_calls.h"
#include "app/backend/gemini/gemini_environment.h"
#include "app/custom_code/actions/video/temporary_video_file.h"
#include "app/custom_code/actions/video/video_question_generation_result.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillon {

class VideoQuestionClock;
class YouTubeClient;

// The title and author of a video host's oEmbed reply, empty where it has none.
struct VideoTitleAndAuthor {
    QString title;
    QString author;
};
VideoTitleAndAuthor readOEmbedReply(const QString& text);
// The description in a watch page's meta tag; empty where it has none.
QString readWatchPageDescription(const QString& page);

class VideoQuestionGenerationService {
public:
    // The largest downloaded video that is analysed: a file of exactly this size still is.
    static constexpr qint64 kLargestVideoBytes = 20971520;

    // The client and the clock must outlive the service. An empty temporary
    // folder is the app's temporary folder.
    VideoQuestionGenerationService(YouTubeClient& youtube, GeminiEnvironment gemini, const VideoQuestionClock& clock,
                                   QString temporaryFolder = {});

    // The level index is 0..5 for Primary 1..6 (any other value asks for a
    // generic primary-school pupil). The notice callback shows the AI text
    // call's failures on the calling screen. None when no step gave a question.
    QCoro::Task<std::optional<VideoQuestionGenerationResult>> generateVideoQuestionsFromVideoUrl(NoticeCallback notice,
                                                                                                 bool rich,
                                                                                                 int levelIndex,
                                                                                                 QString videoUrl);

    // The base prompt of a generation, with rich mode's addition.
    static QString questionPrompt(bool rich, int levelIndex);

private:
    struct TranscriptFetch {
        std::optional<QString> text;
        // Why the transcript could not be fetched; empty when it could (or there is none).
        QString failure;
    };
    struct Metadata {
        QString title;
        QString author;
        QString description;
    };

    QCoro::Task<std::optional<VideoQuestionGenerationResult>> fromDownloadedVideo(QString videoId, QString prompt,
                                                                                  bool rich);
    QCoro::Task<std::optional<VideoQuestionGenerationResult>> fromTranscript(NoticeCallback notice, QString videoId,
                                                                             QString prompt, bool rich);
    QCoro::Task<std::optional<VideoQuestionGenerationResult>> fromMetadata(NoticeCallback notice, QString videoId,
                                                                           QString prompt, bool rich);

    QCoro::Task<std::optional<TemporaryVideoFile>> downloadYouTubeVideoToTempFile(QString videoId);
    QCoro::Task<TranscriptFetch> fetchYouTubeTranscript(QString videoId);
    QCoro::Task<TranscriptFetch> fetchYouTubeTranscriptFromTimedText(QString videoId);
    QCoro::Task<Metadata> fetchYouTubeMetadata(QString videoId);

    YouTubeClient& youtube_;
    GeminiEnvironment gemini_;
    const VideoQuestionClock& clock_;
    QString temporaryFolder_;
};

}  // namespace quillon
