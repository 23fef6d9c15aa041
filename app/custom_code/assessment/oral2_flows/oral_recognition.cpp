/*
 * Maps a stored setting to a recogniser and turns a failed recording start into dialog text,
 * without keeping any state.
 */
#include "app/custom_code/assessment/oral2_flows/oral_recognition.h"

namespace quillon {

speech::Recogniser oralEngineFor(std::optional<STTEngine> value) {
    // An empty optional equals neither engine, so it falls through to the last return.
    if (value == STTEngine::Tencent) return speech::Recogniser::Tencent;
    if (value == STTEngine::AliCloud) return speech::Recogniser::AliCloud;
    return speech::Recogniser::Iflytek;
}

QString recordingFailureText(const speech::RecordingOutcome& outcome, bool chinese) {
    // Both parts must match: a refused signing at another step keeps its own message.
    if (outcome.failure == speech::RecordingFailure::SigningRefused &&
        outcome.step == speech::RecordingStep::IflytekEvaluateSigning)
        return chinese ? QStringLiteral("发音评分无法启动：评分服务拒绝了登录请求。请稍后重试。")
                       : QStringLiteral("Pronunciation scoring could not start: the scoring service refused the "
                                        "sign-in. Try again later.");
    // The other refusals (the recogniser's sign-in or token) are the road's own plain text.
    return outcome.message(chinese);
}

}  // namespace quillon
