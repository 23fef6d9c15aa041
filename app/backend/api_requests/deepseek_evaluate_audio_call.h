#pragma once
// The DeepSeek chat completion that every AI correction and scoring prompt is
// sent through: one user message holding the prompt, model "deepseek-chat",
// nothing else set. The host is the deployment setting "deepseekHost".

#include "app/backend/api_requests/api_call_response.h"
#include "app/backend/api_requests/service_call_context.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace quillon {

class DeepseekEvaluateAudioCall {
public:
    static constexpr const char* kCallName = "deepseek evaluate audio";
    static constexpr const char* kHostKey = "deepseekHost";
    static constexpr const char* kPath = "/v1/chat/completions";
    static constexpr int kTimeoutMs = 120000;

    // Sends the prompt with the service key ("DeepSeekAPIKEY" of remote
    // configuration, read by the caller). An unconfigured host or an empty key
    // gives the not-configured response without sending anything.
    static QCoro::Task<ApiCallResponse> call(QString apiKey, QString prompt, ServiceCallContext context = {});

    // The request body: a fixed JSON text, two spaces of indentation per level.
    static QString requestBody(const QString& prompt);

    // The reply text at "$.choices[:].message.content", or none.
    static std::optional<QString> evaluateResult(const nlohmann::ordered_json& body);
};

}  // namespace quillon
