/*
 * Runs a recording from signing to its outcome for a choice of three recognisers. recordSpeech
 * gets the addresses or token, reports the signing responses, checks that the recording is still
 * wanted, calls beforeStart and only then starts the session. Failures of signing and of listening
 * are both mapped to a RecordingOutcome, whose message() gives the notice to show. The handlers
 * are held in shared ownership, because the session's callbacks may outlive the coroutine.
 */
#include "app/custom_code/actions/speech/speech_recording.h"

#include "app/backend/config/online_service_text.h"
#include "app/custom_code/actions/speech/ali_speech_to_text.h"
#include "app/custom_code/actions/speech/iflytek_speech_to_text.h"
#include "app/custom_code/actions/speech/speech_signing.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "app/custom_code/actions/speech/tencent_speech_to_text.h"

#include <QDebug>

#include <memory>

namespace quillon::speech {

namespace {

RecordingOutcome failedAt(RecordingStep step, RecordingFailure failure, QString detail = {}) {
    RecordingOutcome outcome;
    outcome.failure = failure;
    outcome.step = step;
    outcome.detail = std::move(detail);
    return outcome;
}

// A callable that did not sign: not set up here when nothing could be sent.
template <typename Response>
RecordingOutcome signingFailed(RecordingStep step, const Response& response) {
    // The step tells which signing call failed; the response's own error becomes the detail.
    return failedAt(step,
                    response.status == ApiCallStatus::NotConfigured ? RecordingFailure::NotConfigured
                                                                    : RecordingFailure::SigningRefused,
                    response.error);
}

// Translates the session's result. The started flag is copied separately from the failure, so a
// microphone that fails midway gives started true together with CaptureFailed, while a refused one
// has started false.
RecordingOutcome fromListen(const ListenOutcome& listened) {
    RecordingOutcome outcome;
    outcome.started = listened.captured;
    outcome.detail = listened.error;
    switch (listened.failure) {
    case ListenFailure::None: break;
    case ListenFailure::NotConfigured: outcome.failure = RecordingFailure::NotConfigured; break;
    case ListenFailure::SocketUnreachable: outcome.failure = RecordingFailure::SocketUnreachable; break;
    case ListenFailure::MicrophoneRefused: outcome.failure = RecordingFailure::MicrophoneRefused; break;
    case ListenFailure::CaptureFailed: outcome.failure = RecordingFailure::CaptureFailed; break;
    // A stop before the capture began is treated like a withdrawal, for which message() has no
    // text.
    case ListenFailure::Stopped: outcome.failure = RecordingFailure::Withdrawn; break;
    }
    if (outcome.failed())
        qDebug().noquote() << QStringLiteral("[SpeechRecording] the recording did not run: ") + outcome.detail;
    return outcome;
}

}  // namespace

// False without a session, since the removal goes through that session's recorder.
bool discardRecording(const SpeechToTextService* session, const QString& audioFilePath) {
    return session && session->recorder().removeRecording(audioFilePath);
}

// The stop has to complete first: only its result names the audio file to remove. When it yields
// no recording, nothing is removed.
QCoro::Task<void> stopAndDiscardRecording(SpeechToTextService* session) {
    QCoro::Task<std::optional<SpeechDataStruct>> stopping = speechToTextStopListening(session);
    const std::optional<SpeechDataStruct> recording = co_await std::move(stopping);
    if (recording) discardRecording(session, recording->audioFilePath());
}

// The text for the user in the chosen language; empty when there is nothing to tell, as after a
// success or a withdrawal.
QString RecordingOutcome::message(bool chinese) const {
    const auto pick = [chinese](const QString& english, const QString& chineseText) {
        return chinese ? chineseText : english;
    };
    switch (failure) {
    case RecordingFailure::None:
    case RecordingFailure::Withdrawn: return {};
    case RecordingFailure::NotConfigured:
        return config::notSetUpText(config::OnlineService::SpeechRecognition).pick(chinese);
    case RecordingFailure::SigningRefused:
        // The refusal's own text (the callable's error) stays in the detail for the log.
        return pick(QStringLiteral("Speech recognition could not start: the speech service refused the sign-in. "
                                   "Try again later."),
                    QStringLiteral("语音识别无法启动：语音服务拒绝了登录请求。请稍后重试。"));
    case RecordingFailure::SocketUnreachable:
        return pick(QStringLiteral("Could not reach the speech recognition service. Check the internet connection "
                                   "and try again."),
                    QStringLiteral("无法连接语音识别服务。请检查网络连接后重试。"));
    case RecordingFailure::MicrophoneRefused:
        return pick(QStringLiteral("The microphone could not be used. Check that one is connected and that Quillon "
                                   "may use it."),
                    QStringLiteral("无法使用麦克风。请检查麦克风是否已连接，并允许本软件使用。"));
    case RecordingFailure::CaptureFailed:
        // The only notice that includes the detail: the device's error replaces %1 in whichever
        // language was picked.
        return pick(QStringLiteral("The recording stopped: the microphone failed (%1)."),
                    QStringLiteral("录音已停止：麦克风出错（%1）。"))
            .arg(detail);
    }
    return {};
}

QCoro::Task<RecordingOutcome> recordSpeech(SpeechToTextService& session, Recogniser recogniser, RecordingHandlers given,
                                           ServiceCallContext context) {
    // The recogniser's callbacks are small copies that share the handlers:
    // whichever lives longest (the session's copy or this task) keeps them.
    const auto handlers = std::make_shared<RecordingHandlers>(std::move(given));
    // Each handler is optional, so the wrappers test it before the call and the recognisers always
    // get a callable.
    const TextCallback onFinal = [handlers](const QString& text) {
        if (handlers->onFinal) handlers->onFinal(text);
    };
    const TextCallback onPartial = [handlers](const QString& text) {
        if (handlers->onPartial) handlers->onPartial(text);
    };
    const ErrorTextCallback onError = [handlers](const QString& error) {
        if (handlers->onError) handlers->onError(error);
    };
    RecordingResponses responses;
    // These helpers capture locals by reference. That works across the co_awaits because the
    // locals live in the coroutine's frame until it ends.
    const auto report = [&] {
        if (handlers->onResponses) handlers->onResponses(responses);
    };
    // Without a stillWanted handler a recording counts as wanted throughout.
    const auto withdrawn = [&] { return handlers->stillWanted && !handlers->stillWanted(); };
    const auto before = [&] {
        if (handlers->beforeStart) handlers->beforeStart();
    };
    const RecordingOutcome notWanted = failedAt(RecordingStep::Recogniser, RecordingFailure::Withdrawn);

    switch (recogniser) {
    case Recogniser::Tencent: {
        QCoro::Task<TencentSigning> signingTask = signTencentAddress(context);
        const TencentSigning signing = co_await std::move(signingTask);
        responses.tencent = signing.response;
        // Reported before the success check, so the handler also sees the response of a signing
        // that failed.
        report();
        if (!signing.response.succeeded) co_return signingFailed(RecordingStep::TencentSigning, signing.response);
        // The wait for the signature may be long enough for the user to leave. Asking afterwards
        // keeps the microphone from opening for a recording nobody wants.
        if (withdrawn()) co_return notWanted;
        // Runs after the last check and directly before the session starts, so it is not called
        // for a failed signing or a withdrawn recording.
        before();
        QCoro::Task<ListenOutcome> listening =
            tencentSpeechToTextStartListening(session, signing.signedUrl, onFinal, onPartial, onError);
        const ListenOutcome listened = co_await std::move(listening);
        // Reached when the session's start task completes, so the outcome covers the listening as
        // well as the start.
        co_return fromListen(listened);
    }
    case Recogniser::AliCloud: {
        // No token is asked for a gateway that is not set up.
        if (aliGatewayAddress(QStringLiteral("-"), context).isEmpty())
            co_return failedAt(RecordingStep::Recogniser, RecordingFailure::NotConfigured, kAliNotConfiguredError);
        QCoro::Task<AliTokenGrant> grantTask = fetchAliToken(context);
        const AliTokenGrant grant = co_await std::move(grantTask);
        responses.ali = grant.response;
        report();
        if (!grant.response.succeeded) co_return signingFailed(RecordingStep::AliToken, grant.response);
        // Passed on before the withdrawal check, so a granted token reaches its handler even when
        // this recording is no longer wanted.
        if (grant.token && handlers->onAliToken) handlers->onAliToken(*grant.token);
        if (withdrawn()) co_return notWanted;
        before();
        QCoro::Task<ListenOutcome> listening =
            aliSpeechToTextStartListening(session, grant.tokenText, grant.appKey, onFinal, onPartial, onError, context);
        const ListenOutcome listened = co_await std::move(listening);
        co_return fromListen(listened);
    }
    // Leaves the switch for the code below, which is the iFlytek path.
    case Recogniser::Iflytek: break;
    }
    QCoro::Task<IflytekSigning> signingTask = signIflytekAddresses(context);
    const IflytekSigning signing = co_await std::move(signingTask);
    // Both responses are stored before the one report, so the handler gets them together.
    responses.iflytekListen = signing.listenResponse;
    responses.iflytekEvaluate = signing.evaluateResponse;
    report();
    // The dictation address is checked first, so when both are unsigned the outcome names the
    // dictation step.
    if (!signing.listenSigned()) co_return signingFailed(RecordingStep::IflytekListenSigning, signing.listenResponse);
    // An unsigned evaluation address ends the attempt here, although an evaluation socket that
    // fails to open later does not stop the dictation. Without any evaluation response, a default
    // one supplies the status and error.
    if (!signing.evaluateSigned())
        co_return signingFailed(RecordingStep::IflytekEvaluateSigning,
                                signing.evaluateResponse.value_or(SigniFlyTekRequestCloudFunctionCallResponse()));
    if (withdrawn()) co_return notWanted;
    before();
    // Drops the range, so partial texts reach onPartial in the same form as from the other two
    // recognisers.
    const RangeTextCallback onRangePartial = [handlers](const QString& text, qint64, qint64) {
        if (handlers->onPartial) handlers->onPartial(text);
    };
    QCoro::Task<ListenOutcome> listening = iflytekSpeechToTextStartListening(
        session, signing.appId, signing.listenUrl, signing.evaluateUrl, onFinal, onRangePartial, onError);
    const ListenOutcome listened = co_await std::move(listening);
    co_return fromListen(listened);
}

}  // namespace quillon::speech
