#include "app/custom_code/widgets/batch_oral/batch_oral_network_services.h"

#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/backend/gemini/gemini_calls.h"
#include "app/backend/gemini/gemini_request.h"

namespace quillon::batch_oral {

bool BatchOralNetworkServices::transcriptionConfigured() const {
    return env_.service.deployment().isConfigured(QLatin1String(gemini::kHostKey)) && !geminiApiKey(env_).isEmpty();
}

bool BatchOralNetworkServices::chatConfigured() const {
    return env_.service.deployment().isConfigured(QLatin1String(DeepseekEvaluateAudioCall::kHostKey)) &&
           !env_.configValue(QLatin1String(kDeepSeekKeyName)).isEmpty();
}

QCoro::Task<std::optional<QString>> BatchOralNetworkServices::transcribe(QByteArray audio, QString fileName) {
    // The environment is copied into the call, which outlives nothing of this object.
    return geminiAudioToText(std::move(audio), std::move(fileName), env_);
}

QCoro::Task<ApiCallResponse> BatchOralNetworkServices::chatCompletion(QString prompt) {
    const QString key = env_.configValue(QLatin1String(kDeepSeekKeyName));
    return DeepseekEvaluateAudioCall::call(key, std::move(prompt), env_.service);
}

}  // namespace quillon::batch_oral
