#pragma once
// One recording through the recogniser the app state selects: Tencent,
// Alibaba Cloud, and iFlytek for any other value (none included). The
// backend signs the address or issues the token first; the start action then
// runs until the recording is stopped, or returns at once when the
// recogniser cannot be reached. Shared by the oral answer card and the Oral2
// page, which each keep the callables' responses and show the failure texts.
#include "app/app_state/app_enums.h"
#include "app/backend/api_requests/generate_ali_token_cloud_function_call_response.h"
#include "app/backend/api_requests/sign_tencent_request_cloud_function_call_response.h"
#include "app/backend/api_requests/signi_fly_tek_request_cloud_function_call_response.h"
#include "app/components/oral_answer/oral_answer_environment.h"
#include "app/custom_code/actions/speech/speech_callbacks.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace quillon {

struct RecognitionResponses {
    std::optional<SignTencentRequestCloudFunctionCallResponse> tencent;
    std::optional<GenerateAliTokenCloudFunctionCallResponse> ali;
    std::optional<SigniFlyTekRequestCloudFunctionCallResponse> iflytekListen;
    std::optional<SigniFlyTekRequestCloudFunctionCallResponse> iflytekEvaluate;
};

struct RecognitionHandlers {
    speech::TextCallback onFinal;
    speech::TextCallback onPartial;
    // The recogniser's own errors, per engine as the screens report them.
    speech::ErrorTextCallback onError;
    // Each callable's outcome as soon as it is known.
    std::function<void(const RecognitionResponses&)> onResponses;
    // After a successful signing, just before the recogniser starts.
    std::function<void()> beforeStart;
    // Asked after the signing: false when the screen no longer wants this
    // recording (stopped while the callable was answering), so nothing starts.
    std::function<bool()> stillWanted;
};

struct RecognitionRun {
    // False when signing failed and nothing was started; failureText says which step.
    bool started = false;
    QString failureText;
    // Nothing was started because stillWanted said no.
    bool withdrawn = false;
};

// "Call is failed" for Tencent and Alibaba Cloud.
inline const QString kSignFailedText = QStringLiteral("Call is failed");
inline const QString kIflytekListenFailedText = QStringLiteral("Sign iFlyTek listen Call is failed");
inline const QString kIflytekEvaluateFailedText = QStringLiteral("Sign iFlyTek evluate Call is failed");

// The engine the oral pages use for a value of the recogniser field.
STTEngine oralEngineFor(std::optional<STTEngine> value);

QCoro::Task<RecognitionRun> runRecognition(std::optional<STTEngine> engine, OralAnswerEnvironment env,
                                           RecognitionHandlers handlers);

}  // namespace quillon
