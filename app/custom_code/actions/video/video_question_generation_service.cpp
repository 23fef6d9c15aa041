/*
 * Asks the AI for questions about a video, going from the richest source to the poorest until one
 * gives a usable question. An address outside YouTube goes straight to video analysis; a YouTube
 * id is tried as a downloaded file, then as a transcript, then as title, author and description.
 * The steps share one prompt and one way of reading the reply. A step that fails is logged and the
 * next one runs, so the caller gets either a result or nothing.
 */
#include "app/custom_code/actions/video/video_question_generation_service.h"

#include "app/custom_code/actions/video/video_json_text.h"
#include "app/custom_code/actions/video/video_question_clock.h"
#include "app/custom_code/actions/video/video_question_reply_reader.h"
#include "app/custom_code/actions/video/youtube_address.h"
#include "app/custom_code/actions/video/youtube_captions.h"
#include "app/custom_code/actions/video/youtube_client.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <exception>
#include "common/json/json_nesting.h"

namespace quillon {

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// The order is the preference: the search stops at the first usable captions, so the Chinese
// variants are asked for before English.
const QStringList& timedTextLanguages() {
    static const QStringList languages{u"zh-Hans"_s, u"zh-CN"_s, u"zh"_s, u"en"_s};
    return languages;
}

void logLine(const QString& line) { qDebug().noquote() << u"[VideoQuestions] "_s + line; }

QString errorText(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

// The caption text of a 200 reply; none for any other reply or a blank text.
std::optional<QString> captionTextOf(const YouTubeReply& reply) {
    if (!reply.ok()) return std::nullopt;
    auto text = extractTranscriptTextFromXml(reply.text);
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return text;
}

// The result of one step's reply; none when the reply has no usable question.
std::optional<VideoQuestionGenerationResult> resultOf(const std::optional<QString>& reply, bool rich,
                                                      const char* source, bool usedTranscript) {
    const ParsedQuestionsAndMetadata parsed = extractQuestionsAndMetadata(reply, rich);
    if (parsed.questions.isEmpty()) return std::nullopt;
    return buildResult(parsed, QLatin1String(source), usedTranscript);
}

}  // namespace

// The clock is held by reference, so it must outlive the service. An empty temporaryFolder means
// the system's temporary folder, looked up at each download.
VideoQuestionGenerationService::VideoQuestionGenerationService(YouTubeClient& youtube, GeminiEnvironment gemini,
                                                               const VideoQuestionClock& clock, QString temporaryFolder)
    : youtube_(youtube), gemini_(std::move(gemini)), clock_(clock), temporaryFolder_(std::move(temporaryFolder)) {}

// Rich mode only adds to the level's prompt. The same flag must reach resultOf, so that the reply
// is read in the form that was asked for.
QString VideoQuestionGenerationService::questionPrompt(bool rich, int levelIndex) {
    QString prompt = buildVideoQuestionPrompt(levelIndex);
    if (rich) prompt += richPromptAddition();
    return prompt;
}

// The arguments are taken by value because the coroutine still uses them after it has been
// suspended, when a caller's temporaries may be gone. As an example, if the download fails but
// captions exist, fromDownloadedVideo gives nothing, fromTranscript supplies the result and
// fromMetadata is not run.
QCoro::Task<std::optional<VideoQuestionGenerationResult>>
VideoQuestionGenerationService::generateVideoQuestionsFromVideoUrl(NoticeCallback notice, bool rich, int levelIndex,
                                                                   QString videoUrl) {
    const QString prompt = questionPrompt(rich, levelIndex);

    // Other addresses have a single attempt: the address itself is given to the video analysis,
    // and an exception or a reply without questions ends in nothing.
    if (!isYouTubeUrl(videoUrl)) {
        try {
            const auto reply = co_await geminiAnalyzeVideo(videoUrl, prompt, gemini_);
            co_return resultOf(reply, rich, video_source::kDirectVideo, false);
        } catch (const std::exception& e) {
            logLine(u"direct video analysis failed: "_s + errorText(e));
        }
        co_return std::nullopt;
    }

    const auto id = extractYouTubeVideoId(videoUrl);
    if (!id || id->isEmpty()) co_return std::nullopt;
    if (!isValidYouTubeVideoId(*id)) {
        // It would go into requests and a file name: nothing is asked for it.
        logLine(u"not a YouTube video id; nothing is requested"_s);
        co_return std::nullopt;
    }

    // Each step catches its own failure, so that the next one is still tried.
    try {
        // A step that returns nothing and one that throws a std::exception lead to the same place,
        // the next step.
        if (auto result = co_await fromDownloadedVideo(*id, prompt, rich)) co_return result;
    } catch (const std::exception& e) {
        logLine(u"downloaded-video step failed: "_s + errorText(e));
    }
    try {
        if (auto result = co_await fromTranscript(notice, *id, prompt, rich)) co_return result;
    } catch (const std::exception& e) {
        logLine(u"transcript step failed: "_s + errorText(e));
    }
    try {
        if (auto result = co_await fromMetadata(notice, *id, prompt, rich)) co_return result;
    } catch (const std::exception& e) {
        logLine(u"metadata step failed: "_s + errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<VideoQuestionGenerationResult>> VideoQuestionGenerationService::fromDownloadedVideo(
    QString videoId, QString prompt, bool rich) {
    std::optional<TemporaryVideoFile> video = co_await downloadYouTubeVideoToTempFile(videoId);
    if (!video) co_return std::nullopt;
    // Registered only once the download is complete, so a partial file does not enter the
    // registry, and before the AI call, which is given just the path. Should that call throw, the
    // destructor of the optional still takes the file out of the registry and off the disk.
    video->registerForUpload();
    const auto reply = co_await geminiAnalyzeVideo(video->path(), prompt, gemini_);
    video.reset();  // the file goes before anything else happens
    co_return resultOf(reply, rich, video_source::kDownloadedVideo, false);
}

QCoro::Task<std::optional<VideoQuestionGenerationResult>> VideoQuestionGenerationService::fromTranscript(
    NoticeCallback notice, QString videoId, QString prompt, bool rich) {
    const TranscriptFetch transcript = co_await fetchYouTubeTranscript(videoId);
    if (!transcript.failure.isEmpty()) logLine(u"transcript unavailable: "_s + transcript.failure);
    // The blank test is needed here although captionTextOf has one: text from the caption track of
    // the watch page arrives without it.
    if (!transcript.text || transcript.text->trimmed().isEmpty()) co_return std::nullopt;
    const auto reply =
        co_await geminiGenerateText(notice, prompt + u"\n\nYouTube transcript:\n"_s + *transcript.text, gemini_);
    co_return resultOf(reply, rich, video_source::kTranscript, true);
}

QCoro::Task<std::optional<VideoQuestionGenerationResult>> VideoQuestionGenerationService::fromMetadata(
    NoticeCallback notice, QString videoId, QString prompt, bool rich) {
    // Whatever could not be fetched is empty, which leaves a bare "Title: " or similar line in the
    // prompt. The AI is asked all the same, with at least the address to go by.
    const Metadata metadata = co_await fetchYouTubeMetadata(videoId);
    const QString full = prompt + u"\n\nYouTube video URL: "_s + youtubeWatchAddress(videoId) + u"\nTitle: "_s +
                         metadata.title + u"\nAuthor: "_s + metadata.author + u"\nDescription: "_s +
                         metadata.description +
                         u"\n\nTranscript is unavailable. Generate practical, age-appropriate oral questions "
                         "based on metadata."_s;
    const auto reply = co_await geminiGenerateText(notice, full, gemini_);
    co_return resultOf(reply, rich, video_source::kMetadata, false);
}

// Picks a stream, downloads it and hands the finished file to the caller, who then owns it.
// Expected failures are logged and give nothing; exceptions pass on to the step's handler in
// generateVideoQuestionsFromVideoUrl.
QCoro::Task<std::optional<TemporaryVideoFile>> VideoQuestionGenerationService::downloadYouTubeVideoToTempFile(
    QString videoId) {
    const YouTubeStreamManifest manifest = co_await youtube_.streamManifest(videoId);
    if (!manifest.ok()) {
        logLine(u"downloaded video unavailable: "_s + manifest.error);
        co_return std::nullopt;
    }
    if (manifest.muxed.isEmpty()) {
        logLine(u"downloaded video unavailable: no stream with picture and sound"_s);
        co_return std::nullopt;
    }
    // The list must not be empty here, as the iterator is dereferenced at once; the check above
    // sees to that. Among equal bitrates the first wins: of 500, 900 and 900 the second stream is
    // taken.
    const YouTubeMuxedStream best =
        *std::max_element(manifest.muxed.begin(), manifest.muxed.end(),
                          [](const auto& a, const auto& b) { return a.bitrate < b.bitrate; });

    QString folder =
        temporaryFolder_.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::TempLocation) : temporaryFolder_;
    // The outcome is not looked at: a folder that could not be made shows up as a failed open
    // below.
    QDir().mkpath(folder);
    // The id is checked and the container is a plain short name, so the
    // name stays inside the folder.
    TemporaryVideoFile video(
        QDir(folder).filePath(u"yt_%1_%2.%3"_s.arg(videoId).arg(clock_.nowMillis()).arg(best.container)),
        gemini_.pickedFiles);
    // Declared after the owner and so destroyed before it: if the download throws, the file is
    // closed before it is deleted, which matters on systems that refuse to delete an open file.
    QFile file(video.path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        logLine(u"downloaded video unavailable: the temporary file could not be made"_s);
        co_return std::nullopt;
    }
    const YouTubeDownload download = co_await youtube_.downloadStream(best, &file, kLargestVideoBytes);
    // Closing flushes what QFile still buffers, so it has to come before the size is read from the
    // disk.
    file.close();
    // Returning from here on destroys the owner, which deletes the partial file.
    if (!download.complete()) {
        logLine(u"downloaded video unavailable: "_s + download.error);
        co_return std::nullopt;
    }
    // A file of exactly kLargestVideoBytes passes; one byte more is refused.
    if (file.error() != QFileDevice::NoError || QFileInfo(video.path()).size() > kLargestVideoBytes) {
        logLine(u"downloaded video unavailable: the file could not be written or is too large"_s);
        co_return std::nullopt;
    }
    // The move empties the path of the local owner, so its destructor deletes nothing and the file
    // lives on with the returned one.
    co_return std::optional<TemporaryVideoFile>(std::move(video));
}

// Has three outcomes: a text, a failure to be logged, or neither, which means that YouTube
// answered but offered no captions. The timed-text requests come first, and the caption track
// named by the watch page is the fallback.
QCoro::Task<VideoQuestionGenerationService::TranscriptFetch> VideoQuestionGenerationService::fetchYouTubeTranscript(
    QString videoId) {
    TranscriptFetch timed = co_await fetchYouTubeTranscriptFromTimedText(videoId);
    // A failure here means a request got no answer, so the watch page is not tried either.
    if (timed.text || !timed.failure.isEmpty()) co_return timed;

    TranscriptFetch fetch;
    const YouTubeReply page = co_await youtube_.fetchWatchPage(videoId, u"en"_s);
    if (!page.answered()) {
        fetch.failure = page.error;
        co_return fetch;
    }
    // An answer with another status is not a failure: the fetch goes back empty and fromTranscript
    // has nothing to log.
    if (page.statusCode != 200) co_return fetch;
    const CaptionTrackPick pick = pickCaptionTrack(page.text);
    if (!pick.error.isEmpty()) {
        fetch.failure = pick.error;
        co_return fetch;
    }
    if (!pick.baseUrl) co_return fetch;
    const YouTubeReply track = co_await youtube_.fetchCaptionTrack(*pick.baseUrl);
    if (!track.answered()) {
        fetch.failure = track.error;
        co_return fetch;
    }
    // The text is passed on even when blank; fromTranscript tests for that.
    if (track.statusCode == 200) fetch.text = extractTranscriptTextFromXml(track.text);
    co_return fetch;
}

QCoro::Task<VideoQuestionGenerationService::TranscriptFetch>
VideoQuestionGenerationService::fetchYouTubeTranscriptFromTimedText(QString videoId) {
    TranscriptFetch fetch;
    // Makes at most eight requests, two for each of four languages. Both kinds are tried before
    // the next language, so automatic captions in zh-Hans win over non-automatic ones in en. An
    // answer without usable captions just moves the search on.
    for (const QString& language : timedTextLanguages()) {
        for (const bool automatic : {false, true}) {
            const YouTubeReply reply = co_await youtube_.fetchTimedText(videoId, language, automatic);
            if (!reply.answered()) {
                // The host is not there for this request; it is not there for the next one either.
                fetch.failure = reply.error;
                co_return fetch;
            }
            if (auto text = captionTextOf(reply)) {
                fetch.text = std::move(text);
                co_return fetch;
            }
        }
    }
    co_return fetch;
}

// Text that is not a JSON object leaves both fields empty. Members need not be strings: a title
// given as the number 12 reads as "12".
VideoTitleAndAuthor readOEmbedReply(const QString& text) {
    VideoTitleAndAuthor read;
    const Json object = parseJsonCappedOrDiscarded<Json>(text.toStdString());
    if (object.is_object()) {
        read.title = jsonMemberText(object, "title").trimmed();
        read.author = jsonMemberText(object, "author_name").trimmed();
    }
    return read;
}

QString readWatchPageDescription(const QString& page) {
    // Matches only when name comes directly before content and both use double quotes; the value
    // ends at the next double quote.
    static const QRegularExpression description(u"<meta\\s+name=\"description\"\\s+content=\"([^\"]*)\""_s,
                                                QRegularExpression::CaseInsensitiveOption);
    const auto m = description.match(page);
    // Of the HTML entities only &quot; is turned back, so A &quot;B&quot; &amp; C is returned as A
    // "B" &amp; C.
    return m.hasMatch() ? m.captured(1).replace(u"&quot;"_s, u"\""_s).trimmed() : QString();
}

// The two requests are independent: if one fails, its fields stay empty and the other is still
// made. Only a request without an answer is logged; an answer with another status passes silently.
QCoro::Task<VideoQuestionGenerationService::Metadata> VideoQuestionGenerationService::fetchYouTubeMetadata(
    QString videoId) {
    Metadata metadata;
    const YouTubeReply oembed = co_await youtube_.fetchOEmbed(videoId);
    if (oembed.ok()) {
        const VideoTitleAndAuthor read = readOEmbedReply(oembed.text);
        metadata.title = read.title;
        metadata.author = read.author;
    } else if (!oembed.answered()) {
        logLine(u"title and author unavailable: "_s + oembed.error);
    }

    // Asks for the page without an interface language, whereas the transcript search asks for it
    // in English.
    const YouTubeReply page = co_await youtube_.fetchWatchPage(videoId);
    if (page.ok()) {
        metadata.description = readWatchPageDescription(page.text);
    } else if (!page.answered()) {
        logLine(u"description unavailable: "_s + page.error);
    }
    co_return metadata;
}

}  // namespace quillon
