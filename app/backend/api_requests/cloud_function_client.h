#pragma once
// Calls the backend's cloud callables over HTTPS with the callable protocol:
// a POST of {"data": <arguments>} answered by {"result": <data>} on success
// or {"error": {"status": ..., "message": ...}} when the callable fails.
//
// Address: the deployment setting "callablesHost", then "/<region>/<name>",
// e.g. https://callables.example.org/asia-southeast1/signTencentRequest.
// An unconfigured host sends nothing and reports NotConfigured.

#include "app/backend/api_requests/api_call_response.h"
#include "app/backend/api_requests/service_call_context.h"

#include <nlohmann/json.hpp>

#include <QCoroTask>
#include <QString>

namespace quillon {

struct CloudFunctionResult {
    // Success, ApiError (the callable's own error), or how the call failed.
    ApiCallStatus status = ApiCallStatus::NetworkError;
    bool succeeded = false;
    // The callable's returned data; null unless it succeeded.
    nlohmann::ordered_json data;
    // For a failure: the callable's error status ("INVALID_ARGUMENT") when it
    // gave one, and a message fit for a log line.
    QString errorStatus;
    QString error;
};

class CloudFunctionClient {
public:
    static constexpr const char* kRegion = "asia-southeast1";
    static constexpr const char* kHostKey = "callablesHost";
    static constexpr int kTimeoutMs = 30000;

    static QCoro::Task<CloudFunctionResult> call(QString name, nlohmann::ordered_json data,
                                                 ServiceCallContext context = {});

    // The reply of a callable read by the protocol.
    static CloudFunctionResult readReply(const QString& name, const ApiCallResponse& response);
};

}  // namespace quillon
