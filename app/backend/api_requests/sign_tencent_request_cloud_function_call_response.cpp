/*
 * Passes an unsigned address to the signing callable and wraps the outcome, failed or not, in the
 * typed response.
 */
#include "app/backend/api_requests/sign_tencent_request_cloud_function_call_response.h"

namespace quillon {

QCoro::Task<SignTencentRequestCloudFunctionCallResponse> SignTencentRequestCloudFunctionCallResponse::call(
    QString unsignedUrl, ServiceCallContext context) {
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    // JSON strings hold UTF-8, which toStdString produces from the UTF-16 text.
    data["unsignedUrl"] = unsignedUrl.toStdString();
    const CloudFunctionResult outcome =
        co_await CloudFunctionClient::call(QLatin1String(kFunctionName), std::move(data), std::move(context));
    co_return SignTencentRequestCloudFunctionCallResponse(outcome);
}

}  // namespace quillon
