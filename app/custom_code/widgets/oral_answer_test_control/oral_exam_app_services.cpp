/*
 * Adapts the app's shared services to the interface the exam screen calls. Many methods only
 * forward to a collaborator in app_ or to a free function and hand back its task, while fetching
 * the topic list, picking a file and confirming a discard do work of their own here. The screen is
 * held through a QPointer, so the code that shows notices and dialogs tests it or passes on a null
 * pointer once the widget is gone. Recording keeps one piece of state, recordingSession_, which
 * startRecording sets and the stop and discard methods pass on.
 */
#include "app/custom_code/widgets/oral_answer_test_control/oral_exam_app_services.h"

#include "app/backend/api_requests/api_manager.h"
#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/gemini/gemini_environment.h"
#include "app/backend/gemini/picked_file_registry.h"
#include "app/custom_code/actions/ai/ai_actions_environment.h"
#include "app/custom_code/widgets/ai_consent_dialog/screen_ai_consent.h"
#include "app/custom_code/actions/ai/improve_text_action.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "app/custom_code/actions/video/cached_video_questions.h"
#include "app/custom_code/actions/video/network_youtube_client.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_flows.h"
#include "app/custom_code/widgets/oral_answer_test_control/no_web_view_youtube_embed.h"
#include "app/custom_code/widgets/oral_control/oral_audio_player.h"
#include "app/loomwork/controls/dialog_waiter.h"
#include "app/loomwork/controls/discard_question_box.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/util/dialog_folder.h"
#include "app/loomwork/util/permissions.h"
#include "app/loomwork/widget_util/download_file.h"
#include "app/loomwork/widget_util/message_bar.h"

#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace quillon {

using namespace Qt::StringLiterals;
using namespace oral_exam;

// The pointers lead to the collaborators themselves, because app_ holds references. A context
// handed to a running call therefore stays valid as long as they live, even if this adapter goes
// first.
ServiceCallContext OralExamAppServices::callContext() const { return ServiceCallContext{&app_.api, &app_.deployment}; }

// The call must be qualified: plain ensureAiConsent would find this member, which takes no
// arguments, and not the free function.
QCoro::Task<bool> OralExamAppServices::ensureAiConsent() {
    AiConsentEnvironment env;
    // The language is read when the callback runs, not when the environment is built; the widget
    // argument is not used.
    env.languageCode = [](const QWidget*) { return LWLocalizations::current().languageCode(); };
    return quillon::ensureAiConsent(screen_.data(), std::move(env));
}

// Empty when the deployment settings give no valid address. kTopicListPath names a file inside
// this same folder, so the two paths must change together.
QString OralExamAppServices::topicFolder() const {
    const QUrl url = app_.deployment.serviceUrl(QLatin1String(kContentServerKey), u"/tallowby/oral_video"_s);
    return url.isValid() ? url.toString() : QString();
}

QCoro::Task<TopicListReply> OralExamAppServices::fetchTopicList() {
    TopicListReply out;
    const QUrl url = app_.deployment.serviceUrl(QLatin1String(kContentServerKey), QLatin1String(kTopicListPath));
    // Without a valid address no request is sent, and the caller can tell this outcome from a
    // failed transfer.
    if (!url.isValid()) {
        out.outcome = TopicListReply::Outcome::NotConfigured;
        co_return out;
    }
    HttpRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = url;
    request.timeoutMs = kTopicListTimeoutMs;
    // Caps the reply at 4,194,304 bytes (4 MiB).
    request.maxReplyBytes = 4 * 1024 * 1024;
    QCoro::Task<HttpReply> sending = app_.api.send(std::move(request));
    const HttpReply reply = co_await std::move(sending);
    // A timeout gets its own fixed wording; other failures carry the transport's error text.
    if (!reply.replied()) {
        out.outcome = TopicListReply::Outcome::Failed;
        out.error =
            reply.outcome == HttpReply::Outcome::TimedOut ? u"the topic list did not come in time"_s : reply.error;
        co_return out;
    }
    // The status code is not judged here, so Replied alone doesn't mean the list is usable: the
    // caller must look at statusCode before parsing the body.
    out.outcome = TopicListReply::Outcome::Replied;
    out.statusCode = reply.statusCode;
    out.body = reply.body;
    co_return out;
}

// Needs both a host and a key. The host is trimmed first, so a setting of only spaces counts as
// missing.
bool OralExamAppServices::questionServiceConfigured() const {
    // The same reading of the key the generation's Gemini calls make.
    return !app_.deployment.value(u"geminiHost"_s).trimmed().isEmpty() && !geminiApiKey(GeminiEnvironment()).isEmpty();
}

QCoro::Task<CachedVideoQuestions::Outcome> OralExamAppServices::questionsFor(int levelIndex, QString videoUrl,
                                                                             std::function<bool()> stillWanted) {
    QPointer<QWidget> screen = screen_;
    // Captures a weak pointer to the screen and not `this`, since generation can report after the
    // screen has closed; such a message is then dropped.
    NoticeCallback notice = [screen](const QString& message) {
        if (auto* host = screen ? MessageBarHost::maybeOf(screen) : nullptr)
            host->showMessageBar(OralExamFlows::screenSafe(message), noticeColour(NoticeKind::failure));
    };
    return app_.questions.questionsFor(std::move(notice), false, levelIndex, std::move(videoUrl),
                                       std::move(stillWanted));
}

QCoro::Task<YouTubeStreamManifest> OralExamAppServices::streamManifest(QString videoId) {
    return app_.youtube.streamManifest(std::move(videoId));
}

std::unique_ptr<VideoPlayback> OralExamAppServices::createVideoPlayer() { return oral_exam::newVideoPlayback(); }

// The client is shared with the other methods here and stays owned by the app, not by the caller.
YouTubeClient& OralExamAppServices::youtubeClient() { return app_.youtube; }

QCoro::Task<QByteArray> OralExamAppServices::fetchThumbnail(QString address) {
    return app_.youtube.fetchThumbnail(std::move(address));
}

std::unique_ptr<YouTubeEmbed> OralExamAppServices::createYouTubeEmbed(QString videoId) {
    return std::make_unique<NoWebViewYouTubeEmbed>(std::move(videoId));
}

// Gives nullopt when the user cancels or the dialog vanishes while waiting.
QCoro::Task<std::optional<PickedVideo>> OralExamAppServices::pickVideoFile() {
    // Parented to the screen's window, so closing that window deletes the dialog too; the QPointer
    // is what makes this visible after the wait.
    QPointer<QFileDialog> dialog =
        new QFileDialog(screen_ ? screen_->window() : nullptr, QString(), DialogFolder::start());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(
        fileDialogFilter(videoFileExtensions(), LWLocalizations::current().languageCode().startsWith(u"zh"_s)));
    // open() returns at once, unlike exec(), so the wait happens in the coroutine without a nested
    // event loop.
    dialog->open();
    QCoro::Task<int> waiting = waitForDialog(dialog.data());
    const int result = co_await std::move(waiting);
    // Must come before the dialog is touched again, as its parent may have deleted it during the
    // wait.
    if (!dialog) co_return std::nullopt;
    // The selection counts only on acceptance; a cancelled dialog becomes an empty list, which
    // ends in nullopt below.
    const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    // The paths are already copied out. Deletion waits for the event loop, as this code may be
    // resuming from one of the dialog's own signals.
    dialog->deleteLater();
    if (paths.isEmpty()) co_return std::nullopt;
    // Reached only after a real choice, so cancelling leaves the remembered folder as it was.
    DialogFolder::remember(paths.first());
    PickedVideo picked;
    picked.path = paths.first();
    picked.name = QFileInfo(picked.path).fileName();
    // The user chose it: question generation may send it to the AI.
    app_.pickedFiles.add(picked.path);
    co_return picked;
}

// Throws for a missing path or a folder, so callers must be ready to catch; 0 means a file that
// exists but is empty.
qint64 OralExamAppServices::fileSize(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) throw std::runtime_error("the file cannot be read");
    return info.size();
}

bool OralExamAppServices::openExternally(const QUrl& address) { return QDesktopServices::openUrl(address); }

// The answer comes from reading the status after the request has finished, not from the request's
// own result.
QCoro::Task<bool> OralExamAppServices::microphoneGranted() {
    co_await requestPermission(Permission::microphone);
    co_return co_await getPermissionStatus(Permission::microphone);
}

QCoro::Task<speech::RecordingOutcome> OralExamAppServices::startRecording(speech::Recogniser recogniser,
                                                                          speech::RecordingHandlers handlers) {
    // Stored before recording begins, so a stop arriving while it is still starting reaches the
    // same session.
    recordingSession_ = &app_.speech();
    return speech::recordSpeech(*recordingSession_, recogniser, std::move(handlers), callContext());
}

// Passes a null session if no recording was ever started.
QCoro::Task<std::optional<SpeechDataStruct>> OralExamAppServices::stopListening() {
    return speech::speechToTextStopListening(recordingSession_);
}

void OralExamAppServices::stopAndDiscardRecording() { speech::stopAndDiscardRecording(recordingSession_); }

void OralExamAppServices::discardRecording(const QString& audioFilePath) {
    speech::discardRecording(recordingSession_, audioFilePath);
}

QCoro::Task<std::optional<QString>> OralExamAppServices::improveTranscript(QString text) {
    AiActionsEnvironment env;
    env.service = callContext();
    return improveTextAction(true, std::move(text), std::move(env));
}

QCoro::Task<ApiCallResponse> OralExamAppServices::assess(QString prompt) {
    // The key is read anew at every call; it never reaches a log line or a notice.
    return DeepseekEvaluateAudioCall::call(AiActionsEnvironment().configValue(u"DeepSeekAPIKEY"_s), std::move(prompt),
                                           callContext());
}

std::shared_ptr<AudioPlayer> OralExamAppServices::createAudioPlayer() {
    return std::make_shared<oral::OralAudioPlayer>();
}

QString OralExamAppServices::temporaryFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QCoro::Task<QString> OralExamAppServices::saveFile(QString fileName, LWUploadedFile file) {
    return downloadFile(fileName, file);
}

// Wall-clock milliseconds since 1970 UTC, which move if the system clock is changed.
qint64 OralExamAppServices::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

QCoro::Task<bool> OralExamAppServices::confirmDiscard(DiscardQuestion question) {
    // With no screen to ask on, the answer is no, so nothing is reported as confirmed.
    if (!screen_) co_return false;
    QCoro::Task<bool> asking = askToDiscard(screen_.data(), std::move(question));
    co_return co_await std::move(asking);
}

// Logs before testing the screen, so a notice arriving after the screen has gone still leaves a
// trace.
void OralExamAppServices::showNotice(const QString& message, NoticeKind kind, int durationMs) {
    qInfo().noquote() << u"[OralExam] "_s + message;
    if (!screen_) return;
    if (auto* host = MessageBarHost::maybeOf(screen_)) {
        // Clears the bar on show first, so the new message replaces it.
        host->hideCurrentMessageBar();
        host->showMessageBar(message, noticeColour(kind), durationMs);
    }
}

}  // namespace quillon
