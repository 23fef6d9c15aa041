/*
 * Runs one recording in a fixed order: the engine's signing or token call is awaited, its response
 * is reported, a failure or a withdrawn recording ends the run, and after that come beforeStart
 * and the start action. The caller's handlers first move into a static list, and the recogniser's
 * callbacks reach them by pointer. The returned result tells how the start went; recognised texts
 * and recogniser errors travel through the handlers instead.
 */
#include "app/components/oral_answer/oral_recognition.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/speech/ali_speech_to_text.h"
#include "app/custom_code/actions/speech/iflytek_speech_to_text.h"
#include "app/custom_code/actions/speech/speech_signing.h"
#include "app/custom_code/actions/speech/tencent_speech_to_text.h"

#include <QList>
#include <memory>

namespace quillon {

// An empty optional equals neither enumerator, so it falls through to iFly like an unlisted value.
STTEngine oralEngineFor(std::optional<STTEngine> value) {
    if (value == STTEngine::Tencent) return STTEngine::Tencent;
    if (value == STTEngine::AliCloud) return STTEngine::AliCloud;
    return STTEngine::iFly;
}

namespace {

// The recognisers keep copies of the callbacks they are given in the speech
// session's frames, which are released later than the start action returns.
// They get small callbacks holding only a pointer to the screen's handlers,
// which are kept here for a few recordings after they end.
RecognitionHandlers* keepHandlers(RecognitionHandlers handlers) {
    // Shared pointers keep each handler set at a fixed address while the list shifts. A set
    // outlives seven later recordings; the eighth brings the size to 9 and drops it, after which
    // its pointer must not be used.
    static QList<std::shared_ptr<RecognitionHandlers>> recent;
    recent.append(std::make_shared<RecognitionHandlers>(std::move(handlers)));
    while (recent.size() > 8) recent.removeFirst();
    return recent.last().get();
}

}  // namespace

QCoro::Task<RecognitionRun> runRecognition(std::optional<STTEngine> engine, OralAnswerEnvironment env,
                                           RecognitionHandlers given) {
    RecognitionHandlers* h = keepHandlers(std::move(given));
    RecognitionHandlers& handlers = *h;
    const speech::TextCallback onFinal = [h](const QString& text) {
        if (h->onFinal) h->onFinal(text);
    };
    const speech::TextCallback onPartial = [h](const QString& text) {
        if (h->onPartial) h->onPartial(text);
    };
    const speech::ErrorTextCallback onError = [h](const QString& error) {
        if (h->onError) h->onError(error);
    };
    RecognitionResponses responses;
    // Passes the whole struct, in which the engines that were not used stay empty.
    auto report = [&] {
        if (handlers.onResponses) handlers.onResponses(responses);
    };
    auto before = [&] {
        if (handlers.beforeStart) handlers.beforeStart();
    };
    auto withdrawn = [&] { return handlers.stillWanted && !handlers.stillWanted(); };
    // The failure text stays empty and the third field is true, so a caller can tell a withdrawn
    // recording from a failed signing.
    const RecognitionRun notStarted{false, {}, true};
    switch (oralEngineFor(engine)) {
    case STTEngine::Tencent: {
        QCoro::Task<speech::TencentSigning> signingTask = speech::signTencentAddress(env.service);
        const speech::TencentSigning signing = co_await std::move(signingTask);
        responses.tencent = signing.response;
        // Reported before the success check, so that a failed response reaches the screen too.
        report();
        if (!signing.response.succeeded) co_return RecognitionRun{false, kSignFailedText};
        // The user may have stopped while the signing was awaited. Asking here, ahead of
        // beforeStart, keeps that handler from running for a recording that never begins.
        if (withdrawn()) co_return notStarted;
        before();
        QCoro::Task<void> listening =
            speech::tencentSpeechToTextStartListening(signing.signedUrl, onFinal, onPartial, onError);
        co_await std::move(listening);
        co_return RecognitionRun{true, {}};
    }
    case STTEngine::AliCloud: {
        QCoro::Task<speech::AliTokenGrant> grantTask = speech::fetchAliToken(env.service);
        const speech::AliTokenGrant grant = co_await std::move(grantTask);
        responses.ali = grant.response;
        report();
        if (!grant.response.succeeded) co_return RecognitionRun{false, kSignFailedText};
        // Stored before the withdrawal check, so a token already granted is kept even when this
        // recording is dropped.
        if (grant.token) env.state().setAliCloudToken(*grant.token);
        if (withdrawn()) co_return notStarted;
        before();
        QCoro::Task<void> listening =
            speech::aliSpeechToTextStartListening(grant.tokenText, grant.appKey, onFinal, onPartial, onError);
        co_await std::move(listening);
        co_return RecognitionRun{true, {}};
    }
    // The iFly path continues below the switch.
    case STTEngine::iFly: break;
    }
    QCoro::Task<speech::IflytekSigning> signingTask = speech::signIflytekAddresses(env.service);
    const speech::IflytekSigning signing = co_await std::move(signingTask);
    responses.iflytekListen = signing.listenResponse;
    responses.iflytekEvaluate = signing.evaluateResponse;
    report();
    // The listen signing is checked first, so its text is the one returned when both signings
    // fail.
    if (!signing.listenSigned()) co_return RecognitionRun{false, kIflytekListenFailedText};
    if (!signing.evaluateSigned()) co_return RecognitionRun{false, kIflytekEvaluateFailedText};
    if (withdrawn()) co_return notStarted;
    before();
    // This engine's partial callback carries two extra numbers; they are dropped so that the
    // screens get the same onPartial as with the other engines.
    const speech::RangeTextCallback onRangePartial = [h](const QString& text, qint64, qint64) {
        if (h->onPartial) h->onPartial(text);
    };
    QCoro::Task<void> listening = speech::iflytekSpeechToTextStartListening(
        signing.appId, signing.listenUrl, signing.evaluateUrl, onFinal, onRangePartial, onError);
    co_await std::move(listening);
    co_return RecognitionRun{true, {}};
}

}  // namespace quillon
