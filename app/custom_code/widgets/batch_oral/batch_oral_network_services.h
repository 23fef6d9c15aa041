#pragma once
// The network half of the batch services: transcription through Gemini (one
// audio request per recording) and chat completions through DeepSeek, with
// the service keys read from remote configuration at every call and the
// service hosts from the deployment settings. Nothing here logs a key.
//
// The screen-bound half (consent, picker, notices, saver, language, level,
// rubric) is left to a subclass.

#include "app/backend/gemini/gemini_environment.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_services.h"

namespace quillon::batch_oral {

class BatchOralNetworkServices : public BatchOralServices {
public:
    static constexpr const char* kDeepSeekKeyName = "DeepSeekAPIKEY";

    // An empty environment takes the process defaults (remote configuration,
    // the shared ApiManager and the shipped deployment settings).
    explicit BatchOralNetworkServices(GeminiEnvironment env = {}) : env_(std::move(env)) {}

    bool transcriptionConfigured() const override;
    bool chatConfigured() const override;
    QCoro::Task<std::optional<QString>> transcribe(QByteArray audio, QString fileName) override;
    QCoro::Task<ApiCallResponse> chatCompletion(QString prompt) override;

    const GeminiEnvironment& environment() const { return env_; }

private:
    GeminiEnvironment env_;
};

}  // namespace quillon::batch_oral
