// The generator's fields, generation, editing, preview and open actions.
// Publishing is in video_generator_publishing.cpp.

#include "app/custom_code/assessment/video_generator_flows/video_generator_flows.h"

#include "app/custom_code/actions/video/youtube_address.h"
#include "app/custom_code/actions/video/youtube_failure_text.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_flows.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>
#include <stdexcept>

namespace quillon::video_generator {

using namespace Qt::StringLiterals;

namespace {
// Error texts go through this before they are shown on the page or logged. Here it covers service
// failures, player failures and the text of caught exceptions.
QString safe(const QString& text) { return oral_exam::OralExamFlows::screenSafe(text); }
}  // namespace

// `chinese` is asked anew whenever t() builds a text, so it must hold a callable: calling an empty
// std::function throws. A message already stored in the state keeps the language it was built in.
VideoGeneratorFlows::VideoGeneratorFlows(VideoGeneratorServices& services, LWAppState& appState,
                                         std::function<bool()> chinese, QObject* parent)
    : QObject(parent), services_(services), appState_(appState), chinese_(std::move(chinese)) {
    // The level index counts from 0 and the grade from 1, so index 2 gives grade 3. The clamp
    // keeps the grade within 1 to 6, so an index of 7 gives 6 and a negative one gives 1.
    // setGradeLevel keeps the same range.
    s_.gradeLevel = std::clamp(oral_exam::OralExamFlows::levelIndexOf(appState_.student()) + 1, 1, 6);
}

VideoGeneratorFlows::~VideoGeneratorFlows() = default;

// The address is stored as typed and trimmed only where it is used or compared, so a trailing
// space typed after the address does not drop the preview. The lookup of an already published
// entry comes last because onUrlChanged reads the new s_.url.
void VideoGeneratorFlows::setUrl(const QString& url) {
    s_.url = url;
    // A preview of another address (or of none) is not this one's.
    if (s_.previewAddress && *s_.previewAddress != url.trimmed()) {
        // clearPreview emits nothing itself, so the page must be told here.
        clearPreview();
        rebuild();
    }
    onUrlChanged();
}

// Puts the preview back to its state before a load, dropping the player with it. isLoadingPreview
// is left alone: a load still under way switches it off when it ends.
void VideoGeneratorFlows::clearPreview() {
    s_.previewAddress.reset();
    s_.previewReady = false;
    s_.previewIsYouTube = false;
    s_.previewYouTubeId.reset();
    s_.previewMessage.reset();
    s_.isPreviewPlaying = false;
    s_.videoController.reset();
}

void VideoGeneratorFlows::setGradeLevel(int grade) {
    s_.gradeLevel = std::clamp(grade, 1, 6);
    rebuild();
}

// An index outside the list is ignored. Unlike addQuestion and removeQuestion, this emits no
// change, as the number of rows stays the same.
void VideoGeneratorFlows::setQuestion(int index, const QString& text) {
    if (index >= 0 && index < s_.questions.size()) s_.questions[index] = text;
}

void VideoGeneratorFlows::addQuestion() {
    // The new row is empty. Rows left blank are filtered out by buildConfigPayload and do not
    // reach the published entry.
    s_.questions.append(QString());
    rebuild();
}

void VideoGeneratorFlows::removeQuestion(int index) {
    if (index < 0 || index >= s_.questions.size()) return;
    s_.questions.removeAt(index);
    rebuild();
}

// ---- Generation -------------------------------------------------------------

QCoro::Task<void> VideoGeneratorFlows::generateQuestions() {
    // The flows can be destroyed while a task waits. The coroutine then still resumes with a
    // dangling `this`, so self must be tested after each co_await and before any member is
    // touched.
    QPointer<VideoGeneratorFlows> self(this);
    // This copy of the address stays fixed across the waits below, while s_.url may be edited.
    // Comparing the two later shows whether the result still fits the field.
    const QString address = s_.url.trimmed();
    if (address.isEmpty()) {
        s_.errorMessage = t(u"Please enter a video URL"_s, u"请输入视频链接"_s);
        rebuild();
        co_return;
    }
    // The video goes to an outside AI service: ask first.
    QCoro::Task<bool> asking = services_.ensureAiConsent();
    const bool agreed = co_await std::move(asking);
    // Nothing in the state has changed before this point, so a refused consent leaves the page as
    // it was, earlier messages included.
    if (!self || !agreed) co_return;
    s_.isGenerating = true;
    s_.errorMessage.reset();
    s_.successMessage.reset();
    rebuild();

    const int level = oral_exam::OralExamFlows::levelIndexOf(appState_.student());
    // The result belongs to the address it was made for.
    std::function<bool()> wanted = [self, address] { return self && self->s_.url.trimmed() == address; };
    CachedVideoQuestions::Outcome outcome;
    // The catch block only records the failure here. The state is written after the try block,
    // once self has been tested.
    QString error;
    try {
        QCoro::Task<CachedVideoQuestions::Outcome> generating = services_.questionsFor(level, address, wanted);
        outcome = co_await std::move(generating);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        // An empty `error` means success further down, so an exception without a text needs a
        // placeholder or it would pass as a finished generation.
        if (error.isEmpty()) error = u"unknown error"_s;
    }
    if (!self) co_return;
    // Cleared ahead of the outcome checks, so that none of the early returns below leaves the page
    // shown as generating.
    s_.isGenerating = false;
    if (!error.isEmpty()) {
        // The match ignores case. This one failure gets a fixed text about setup in place of the
        // service's own wording.
        s_.errorMessage = error.toLower().contains(u"unregistered callers"_s)
                              ? t(u"Gemini call failed: unregistered caller. Configure API key/consumer identity for "
                                  u"desktop app."_s,
                                  u"Gemini 调用失败：调用方未注册。请为桌面端配置 API Key/调用身份。"_s)
                              : t(u"Error: "_s, u"错误: "_s) + safe(error);
        rebuild();
        co_return;
    }
    // Either sign is enough: the service reports the outcome as stale, or the field no longer
    // holds the address. `wanted` captured self and the address by value, so it compares the
    // current field with the address the run began with. If the field went from A to B during the
    // wait, the questions made for A are dropped.
    if (outcome.stale || !wanted()) {
        // The field holds another address now: this set is not for it.
        s_.errorMessage = t(u"The video address changed while the questions were made; generate again."_s,
                            u"出题期间视频链接已更改，请重新生成。"_s);
        rebuild();
        co_return;
    }
    if (!outcome.result || outcome.result->questions.isEmpty()) {
        s_.errorMessage = t(u"Failed to analyze video. Check that the AI service is set up on this computer."_s,
                            u"视频分析失败。请检查此电脑是否已设置 AI 服务。"_s);
        rebuild();
        co_return;
    }
    const VideoQuestionGenerationResult& r = *outcome.result;
    // The questions are replaced as a whole. Description, context and hints are replaced only when
    // the answer has something for them, so text the teacher typed survives an empty part.
    s_.questions = r.questions;
    if (!r.description.isEmpty()) s_.description = r.description;
    if (!r.context.isEmpty()) s_.context = r.context;
    if (!r.hints.isEmpty()) {
        // Joining puts the bullet between hints only, so the first one needs its own: "a" and "b"
        // become "a\n• b" and then "• a\n• b". A first hint that already begins with a bullet gets
        // no second one. buildConfigPayload takes the bullets off again.
        QString joined = r.hints.join(u"\n• "_s);
        if (!joined.startsWith(u"• "_s)) joined = u"• "_s + joined;
        s_.hints = joined;
    }
    s_.successMessage = t(QString::number(r.questions.size()) + u" questions generated!"_s,
                          u"已生成 "_s + QString::number(r.questions.size()) + u" 道题目！"_s);
    emit fieldsReplaced();
    rebuild();
}

// ---- Preview ----------------------------------------------------------------

QCoro::Task<bool> VideoGeneratorFlows::startDirectPlayer(QUrl source, bool autoplay) {
    // Failures are thrown for the caller's catch to put into words. A result of false has one
    // meaning, that the flows were destroyed during the wait, and the caller must then return
    // without touching a member.
    QPointer<VideoGeneratorFlows> self(this);
    // The player belongs to this coroutine until it is ready. If initialization fails, the throw
    // destroys it and s_.videoController is not touched.
    std::unique_ptr<oral_exam::VideoPlayback> player = services_.createVideoPlayer();
    if (!player) throw std::runtime_error("no video player");
    QCoro::Task<QString> initializing = player->initialize(source);
    const QString error = co_await std::move(initializing);
    if (!self) co_return false;
    if (!error.isEmpty()) throw std::runtime_error(safe(error).toStdString());
    if (autoplay) player->play();
    // The connection ends when either the player or the flows are destroyed, so replacing the
    // controller needs no explicit disconnect.
    connect(player.get(), &oral_exam::VideoPlayback::progressed, this, [this] { rebuild(); });
    s_.videoController = std::move(player);
    co_return true;
}

// Prepares the address for playing. A direct video is opened in a player at once, while for a
// YouTube video only the id is worked out, and its stream is fetched by togglePlayPreview when
// playback is wanted.
QCoro::Task<void> VideoGeneratorFlows::loadPreview(bool autoplay) {
    QPointer<VideoGeneratorFlows> self(this);
    const QString address = s_.url.trimmed();
    if (address.isEmpty()) {
        s_.previewMessage = t(u"Please enter a video URL first."_s, u"请先输入视频链接。"_s);
        rebuild();
        co_return;
    }
    s_.isLoadingPreview = true;
    s_.previewMessage.reset();
    s_.isPreviewPlaying = false;
    // The previous player goes before the new address is tried, so a failed load does not leave
    // the old video under the new address.
    s_.videoController.reset();
    rebuild();
    QString error;
    try {
        if (isYouTubeUrl(address)) {
            const std::optional<QString> id = extractYouTubeVideoId(address, true);
            // The throw is caught in this same method, so a bad YouTube link gets the same
            // "Preview load failed" message and clean-up as a player failure.
            if (!id || id->isEmpty())
                throw std::runtime_error("Exception: " +
                                         t(u"Invalid YouTube URL"_s, u"无效的YouTube链接"_s).toStdString());
            s_.previewYouTubeId = *id;
            s_.previewIsYouTube = true;
            // Set before the early return below, so that the message shown there is also cleared
            // by setUrl once the address changes.
            s_.previewAddress = address;
            // There is no embedded YouTube player here: without YouTube set
            // up the video cannot play at all, and the first click says so.
            if (!services_.youtubeConfigured()) {
                s_.previewReady = false;
                s_.previewMessage = youtubeFailureText(YouTubeStep::stream, kYouTubeNotConfigured, chinese_()) +
                                    t(u" You can open it in YouTube."_s, u"可以在 YouTube 中打开观看。"_s);
                s_.isLoadingPreview = false;
                rebuild();
                co_return;
            }
            // This must be true before togglePlayPreview is called. With it false, that method
            // would call loadPreview(true) again and the two would call each other without end.
            s_.previewReady = true;
            rebuild();
            if (autoplay) {
                QCoro::Task<void> playing = togglePlayPreview();
                co_await std::move(playing);
            }
        } else {
            QCoro::Task<bool> starting = startDirectPlayer(QUrl(address), autoplay);
            const bool started = co_await std::move(starting);
            if (!self || !started) co_return;
            s_.previewIsYouTube = false;
            s_.previewReady = true;
            s_.previewAddress = address;
            s_.isPreviewPlaying = autoplay;
        }
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    // Both branches can wait, and the nested playback returns normally even when the flows are
    // gone, so the test is repeated here for every path.
    if (!self) co_return;
    if (!error.isEmpty()) {
        s_.previewReady = false;
        s_.videoController.reset();
        s_.previewMessage = t(u"Preview load failed: "_s, u"预览加载失败: "_s) + safe(error);
    }
    s_.isLoadingPreview = false;
    rebuild();
}

// Works through the cases in order: no address, nothing loaded, a player that exists, and last a
// YouTube video that has no player yet. Only the last case asks for a stream; later clicks pause
// or resume the player it made.
QCoro::Task<void> VideoGeneratorFlows::togglePlayPreview() {
    QPointer<VideoGeneratorFlows> self(this);
    const QString address = s_.url.trimmed();
    if (address.isEmpty()) {
        s_.previewMessage = t(u"Please enter a video URL first."_s, u"请先输入视频链接。"_s);
        rebuild();
        co_return;
    }
    if (!s_.previewReady) {
        // Loading with autoplay already starts the video. Going on to the controller branch below
        // would find it playing and pause it at once.
        QCoro::Task<void> loading = loadPreview(true);
        co_await std::move(loading);
        co_return;
    }
    if (s_.videoController) {
        if (s_.videoController->isPlaying()) {
            s_.videoController->pause();
            s_.isPreviewPlaying = false;
        } else {
            s_.videoController->play();
            s_.isPreviewPlaying = true;
        }
        rebuild();
        co_return;
    }
    // A preview that is ready without a player is expected only for YouTube; for anything else
    // there is nothing to start.
    if (!s_.previewIsYouTube) co_return;
    // The id kept by loadPreview is used first; the address is parsed again only when none is
    // kept.
    const QString id = s_.previewYouTubeId.value_or(extractYouTubeVideoId(address, true).value_or(QString()));
    if (id.isEmpty()) {
        s_.previewMessage = t(u"Invalid YouTube URL"_s, u"无效的YouTube链接"_s);
        rebuild();
        co_return;
    }
    // No embedded YouTube player on this computer: the video's direct stream
    // plays in the app when YouTube gives one.
    s_.isLoadingPreview = true;
    rebuild();
    QCoro::Task<YouTubeStreamManifest> asking = services_.streamManifest(id);
    const YouTubeStreamManifest manifest = co_await std::move(asking);
    if (!self) co_return;
    QString error;
    if (!manifest.ok()) {
        qDebug().noquote() << u"Toolbox: preview stream failed: "_s + safe(manifest.error);
        error = youtubeFailureText(YouTubeStep::stream, manifest.error, chinese_()) +
                t(u" You can open it in YouTube."_s, u"可以在 YouTube 中打开观看。"_s);
    } else if (manifest.muxed.isEmpty()) {
        error = t(u"This video cannot play in the app here; open it in YouTube."_s,
                  u"此视频无法在应用内播放，请在 YouTube 中打开。"_s);
    } else {
        // Takes the stream with the highest bitrate: of 300, 900 and 500 the one with 900, and the
        // first of equals. The list is known not to be empty here, so `best` can be dereferenced.
        const auto best = std::max_element(manifest.muxed.begin(), manifest.muxed.end(),
                                           [](const auto& a, const auto& b) { return a.bitrate < b.bitrate; });
        if (!isWebAddress(best->url)) {
            error = t(u"This video cannot play in the app here; open it in YouTube."_s,
                      u"此视频无法在应用内播放，请在 YouTube 中打开。"_s);
        } else {
            try {
                QCoro::Task<bool> starting = startDirectPlayer(best->url, true);
                const bool started = co_await std::move(starting);
                if (!self || !started) co_return;
                s_.isPreviewPlaying = true;
            } catch (const std::exception& e) {
                // The exception is turned into text here and does not reach loadPreview when that
                // is the caller, so the "Preview load failed" prefix is not added twice.
                error = t(u"Preview load failed: "_s, u"预览加载失败: "_s) + safe(QString::fromUtf8(e.what()));
            }
        }
    }
    if (!self) co_return;
    if (!error.isEmpty()) {
        // A preview that cannot play is not shown as one that can.
        s_.previewReady = false;
        s_.previewMessage = error;
    }
    s_.isLoadingPreview = false;
    rebuild();
}

// ---- Open actions -----------------------------------------------------------

bool VideoGeneratorFlows::openHttps(const QUrl& url) {
    // Only secure web links leave the app for the browser.
    if (!url.isValid() || url.scheme().toLower() != u"https"_s || url.host().isEmpty()) return false;
    // A successful start changes no state. A link refused by the check above returns false without
    // a message; only a browser that fails to start produces one.
    if (services_.openExternally(url)) return true;
    // The link is said beside the buttons, so it can still be opened by hand.
    s_.previewMessage = t(u"No web browser could be started. Open this address in a browser: "_s,
                          u"无法打开浏览器。请在浏览器中打开这个地址："_s) +
                        url.toString();
    rebuild();
    return false;
}

bool VideoGeneratorFlows::openCurrentUrlInYouTube() {
    const QString address = s_.url.trimmed();
    if (address.isEmpty()) return false;
    // Strict mode makes a malformed address an invalid QUrl instead of a repaired one, and
    // openHttps then refuses it.
    return openHttps(QUrl(address, QUrl::StrictMode));
}

bool VideoGeneratorFlows::openCurrentPlaylistInYouTube() {
    const std::optional<QString> id = extractYouTubePlaylistId(s_.url);
    if (!id || id->isEmpty()) return false;
    // Only the scheme and host of this watch address are used. The path and the query, and with
    // them the placeholder id "x", are replaced below; the id "PL1" ends as path "/playlist" with
    // the query "list=PL1".
    QUrl url(youtubeWatchAddress(u"x"_s));
    url.setPath(u"/playlist"_s);
    QUrlQuery query;
    query.addQueryItem(u"list"_s, *id);
    url.setQuery(query);
    return openHttps(url);
}

std::optional<QString> VideoGeneratorFlows::extractYouTubePlaylistId(const QString& text) {
    // The namespace qualifier is needed: without it the name would find this member and call
    // itself forever.
    return quillon::extractYouTubePlaylistId(text);
}

}  // namespace quillon::video_generator

#include "moc_video_generator_flows.cpp"
