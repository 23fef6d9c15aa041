/*
 * Runs the token callable through CloudFunctionClient and wraps its outcome, failed or not, in the
 * typed response.
 */
#include "app/backend/api_requests/generate_ali_token_cloud_function_call_response.h"

namespace quillon {

QCoro::Task<GenerateAliTokenCloudFunctionCallResponse> GenerateAliTokenCloudFunctionCallResponse::call(
    ServiceCallContext context) {
    // The callable takes no arguments; a default-constructed value would be null rather than {}.
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    const CloudFunctionResult outcome =
        co_await CloudFunctionClient::call(QLatin1String(kFunctionName), std::move(data), std::move(context));
    co_return GenerateAliTokenCloudFunctionCallResponse(outcome);
}

}  // namespace quillon
