#pragma once
// How the oral answer card and the Oral2 page take the recording road: the
// recogniser each value of the app state's field selects (Tencent, Alibaba
// Cloud, and iFlytek for any other value, none included), the texts of
// their "Failed" dialogs, and the callables' outcomes into their models.
#include "app/app_state/app_enums.h"
#include "app/custom_code/actions/speech/speech_recording.h"

#include <QString>
#include <optional>

namespace quillon {

// The recogniser the oral pages use for a value of the recogniser field.
speech::Recogniser oralEngineFor(std::optional<STTEngine> value);

// The "Failed" dialog's text for a failed start, in the user's language and
// plain words: a refused signing says which service would not start (speech
// recognition, or the pronunciation scoring that follows it); anything else
// is the road's own text.
QString recordingFailureText(const speech::RecordingOutcome& outcome, bool chinese);

// Copies the callables' outcomes into a model's four response fields.
template <typename Model>
void keepResponses(Model& model, const speech::RecordingResponses& r) {
    if (r.tencent) model.tencentSignResponse = r.tencent;
    if (r.ali) model.aliTokenResponse = r.ali;
    if (r.iflytekListen) model.iflytekListenSignResponse = r.iflytekListen;
    if (r.iflytekEvaluate) model.iflytekEvaluateSignResponse = r.iflytekEvaluate;
}

}  // namespace quillon
