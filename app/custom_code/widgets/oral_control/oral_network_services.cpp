/*
 * Links the oral screen to the app's actions, dialogs and device services, mostly by handing the
 * arguments on and returning the task that comes back. The recording is what ties calls together:
 * startRecording() asks for a speech session and remembers it, and stopListening(), isListening()
 * and discardRecording() then work on that same session. The screen is held through a QPointer,
 * which turns null once the widget is destroyed.
 */
#include "app/custom_code/widgets/oral_control/oral_network_services.h"

#include "app/app_state/lw_app_state.h"
#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/custom_code/actions/ai/ai_actions_environment.h"
#include "app/custom_code/widgets/ai_consent_dialog/screen_ai_consent.h"
#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/custom_code/actions/ai/process_file_action.h"
#include "app/custom_code/actions/speech/pronunciation_assessment.h"
#include "app/custom_code/actions/speech/speech_recording.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "app/loomwork/controls/discard_question_box.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/upload_widgets/app_file_selection.h"
#include "app/custom_code/widgets/oral_control/oral_audio_player.h"
#include "app/loomwork/widget_util/download_file.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/loomwork/util/permissions.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QDebug>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <stdexcept>

namespace quillon::oral {

using namespace Qt::StringLiterals;

QCoro::Task<bool> OralNetworkServices::ensureAiConsent() {
    // The notice speaks the language the screen shows (the app shell's
    // locale), so a screen outside a marked localisation scope still asks.
    AiConsentEnvironment env;
    env.languageCode = [](const QWidget*) { return LWLocalizations::current().languageCode(); };
    return quillon::ensureAiConsent(screen_.data(), std::move(env));
}

// The answer comes from reading the status after the request has finished; the result of the
// request itself is not used.
QCoro::Task<bool> OralNetworkServices::microphoneGranted() {
    co_await requestPermission(Permission::microphone);
    co_return co_await getPermissionStatus(Permission::microphone);
}

QCoro::Task<speech::RecordingOutcome> OralNetworkServices::startRecording(speech::Recogniser recogniser,
                                                                          speech::RecordingHandlers handlers) {
    LWAppState* state = &appState_;
    // This replaces any token handler the caller has set. It captures the app state rather than
    // this object, so it depends only on the app state still being there when a token arrives.
    handlers.onAliToken = [state](const AliCloudTokenStruct& token) { state->setAliCloudToken(token); };
    if (!speech_) {
        // Nothing to record on: said as a recogniser that is not set up.
        speech::RecordingOutcome none;
        none.failure = speech::RecordingFailure::NotConfigured;
        co_return none;
    }
    // Remembered before the recording runs, because the stop and listening calls come in while
    // this coroutine is still suspended. The pointer does not own the session, which must outlive
    // its use here.
    recordingSession_ = &speech_();
    QCoro::Task<speech::RecordingOutcome> running =
        speech::recordSpeech(*recordingSession_, recogniser, std::move(handlers));
    co_return co_await std::move(running);
}

// Before the first recording the session is still null and is passed on as it is.
void OralNetworkServices::discardRecording(const QString& audioFilePath) {
    speech::discardRecording(recordingSession_, audioFilePath);
}

QCoro::Task<std::optional<SpeechDataStruct>> OralNetworkServices::stopListening() {
    return speech::speechToTextStopListening(recordingSession_);
}

// False before the first recording, when there is no session to ask.
bool OralNetworkServices::isListening() const { return recordingSession_ && recordingSession_->isCapturing(); }

QCoro::Task<ApiCallResponse> OralNetworkServices::chatCompletion(QString prompt) {
    // The key is read like every screen reads it: anew, through the process's configuration reader.
    return DeepseekEvaluateAudioCall::call(AiActionsEnvironment().configValue(u"DeepSeekAPIKEY"_s), std::move(prompt));
}

std::optional<QString> OralNetworkServices::oralRubric(int gradeIndex) const {
    return moeStandardFor(true, gradeIndex);
}

QCoro::Task<std::optional<NBestStruct>> OralNetworkServices::pronunciation(QString fileName, QByteArray audio,
                                                                           QString referenceText) {
    return speech::evaluatePronouceAction(fileName, audio, referenceText);
}

QCoro::Task<AiActionResult<QString>> OralNetworkServices::readFileText(QString fileName, QByteArray bytes) {
    // The same road as the composition screens: recordings through Gemini,
    // images and each rendered PDF page through Cloud Vision.
    return processFileBytes(std::move(fileName), std::move(bytes));
}

QCoro::Task<QList<LWUploadedFile>> OralNetworkServices::pickFiles() {
    // The kinds an answer is read from: recordings, pictures and PDF documents.
    const QStringList kinds = audioFileExtensions() + pictureFileExtensions() + pdfFileExtensions();
    QCoro::Task<std::optional<QList<SelectedFile>>> picking = selectFiles(kinds, true);
    const auto picked = co_await std::move(picking);
    QList<LWUploadedFile> out;
    // A picker that returns no value ends as an empty list, so the caller sees no difference
    // between that and a choice of no files.
    if (!picked) co_return out;
    for (const SelectedFile& f : *picked) {
        LWUploadedFile file;
        // The name is the part after the last slash of the storage path: "a/b/c.pdf" gives
        // "c.pdf", and a path without a slash is taken whole. The original file name travels
        // beside it unchanged.
        file.name = f.storagePath.section(u'/', -1);
        file.bytes = f.bytes;
        file.originalFilename = f.originalFilename;
        out.append(file);
    }
    co_return out;
}

QCoro::Task<bool> OralNetworkServices::confirmDiscard(DiscardQuestion question) {
    return askToDiscard(screen_.data(), std::move(question));
}

QCoro::Task<QString> OralNetworkServices::saveFile(QString fileName, LWUploadedFile file) {
    return downloadFile(fileName, file);
}

// Each call makes a new player, which lives as long as somebody holds the returned pointer.
std::shared_ptr<AudioPlayer> OralNetworkServices::createPlayer() { return std::make_shared<OralAudioPlayer>(); }

QString OralNetworkServices::temporaryFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

// The timer lives in the coroutine's frame and so lasts until the wait is over. It has to be
// started before the await, since QCoro does not wait on an inactive timer. The event loop keeps
// running during the pause.
QCoro::Task<void> OralNetworkServices::retryPause(int milliseconds) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(milliseconds);
    co_await timer;
}

qint64 OralNetworkServices::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

void OralNetworkServices::showNotice(const QString& message, NoticeKind kind) {
    // Indexed by the numeric value of the kind, so the order here must follow NoticeKind, and a
    // kind added there needs an entry here.
    const char* kinds[] = {"notice", "failure", "success", "information"};
    // Logged before the screen is checked, so a notice leaves a trace even when there is no screen
    // or message bar to show it. The message is appended after arg() has run, so a "%1" inside it
    // stays as written.
    qInfo().noquote() << u"[Oral] %1: "_s.arg(QLatin1String(kinds[int(kind)])) + message;
    if (!screen_) return;
    if (auto* host = MessageBarHost::maybeOf(screen_)) {
        // The bar on display is taken down first, so the newest notice takes its place.
        host->hideCurrentMessageBar();
        host->showMessageBar(message, noticeColour(kind));
    }
}

}  // namespace quillon::oral
