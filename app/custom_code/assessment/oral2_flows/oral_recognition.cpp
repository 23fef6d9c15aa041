#include "app/custom_code/assessment/oral2_flows/oral_recognition.h"

namespace quillon {

speech::Recogniser oralEngineFor(std::optional<STTEngine> value) {
    if (value == STTEngine::Tencent) return speech::Recogniser::Tencent;
    if (value == STTEngine::AliCloud) return speech::Recogniser::AliCloud;
    return speech::Recogniser::Iflytek;
}

QString recordingFailureText(const speech::RecordingOutcome& outcome, bool chinese) {
    if (outcome.failure == speech::RecordingFailure::SigningRefused) {
        switch (outcome.step) {
        case speech::RecordingStep::IflytekListenSigning: return kIflytekListenFailedText;
        case speech::RecordingStep::IflytekEvaluateSigning: return kIflytekEvaluateFailedText;
        case speech::RecordingStep::TencentSigning:
        case speech::RecordingStep::AliToken:
        case speech::RecordingStep::Recogniser: return kSignFailedText;
        }
    }
    return outcome.message(chinese);
}

}  // namespace quillon
