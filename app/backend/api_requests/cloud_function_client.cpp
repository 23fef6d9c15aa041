/*
 * Calls a named backend function by posting its arguments under "data" and reading "result" or
 * "error" from the reply. call builds the address and body and awaits ApiManager; readReply then
 * sorts the response into a CloudFunctionResult without any I/O. A missing address, or arguments
 * that cannot be written as JSON, end the call before anything is sent.
 */
#include "app/backend/api_requests/cloud_function_client.h"

#include <QDebug>

namespace quillon {

using namespace Qt::StringLiterals;

QCoro::Task<CloudFunctionResult> CloudFunctionClient::call(QString name, nlohmann::ordered_json data,
                                                           ServiceCallContext context) {
    CloudFunctionResult result;
    // The path is made of the region and the function name; an empty address means there is
    // nowhere to send the call.
    const QString url = context.serviceAddress(QLatin1String(kHostKey),
                                               QLatin1Char('/') + QLatin1String(kRegion) + QLatin1Char('/') + name);
    if (url.isEmpty()) {
        result.status = ApiCallStatus::NotConfigured;
        result.error = u"The backend callables are not configured"_s;
        co_return result;
    }

    nlohmann::ordered_json request = nlohmann::ordered_json::object();
    request["data"] = std::move(data);
    std::string body;
    try {
        // dump() throws on a string that is not valid UTF-8; caught here, it becomes
        // InvalidRequest and does not escape through the coroutine.
        body = request.dump();
    } catch (const std::exception&) {
        result.status = ApiCallStatus::InvalidRequest;
        result.error = u"the arguments of %1 are not valid text"_s.arg(name);
        co_return result;
    }

    QVariantMap headers;
    headers.insert(QLatin1String("Content-Type"), QLatin1String("application/json"));
    const QVariantMap noParams;
    const ApiCallResponse response = co_await context.manager().makeApiCall(
        url, QString::fromStdString(body), QLatin1String("cloud function ") + name, std::move(headers), noParams,
        context.timeoutOr(kTimeoutMs));
    result = readReply(name, response);
    if (!result.succeeded) qDebug().noquote() << "[CloudFunction]" << name << "failed:" << result.error;
    co_return result;
}

CloudFunctionResult CloudFunctionClient::readReply(const QString& name, const ApiCallResponse& response) {
    CloudFunctionResult result;
    const auto& body = response.jsonBody;

    // Looked at before the HTTP status, because error replies are decoded too: a 404 whose body
    // holds an error object becomes ApiError with the service's own message.
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        const auto& error = body["error"];
        result.status = ApiCallStatus::ApiError;
        // Both members are optional, and the type tests keep get() from throwing on another kind
        // of value.
        if (error.contains("status") && error["status"].is_string())
            result.errorStatus = QString::fromStdString(error["status"].get<std::string>());
        const QString message = error.contains("message") && error["message"].is_string()
                                    ? QString::fromStdString(error["message"].get<std::string>())
                                    : QString();
        // Without a message the status stands in, as in "sum failed: NOT_FOUND".
        result.error = u"%1 failed: %2"_s.arg(name, message.isEmpty() ? result.errorStatus : message);
        return result;
    }

    switch (response.status) {
    case ApiCallStatus::Success:
        // Only the key has to be there: a null result is still a success, with null data.
        if (body.is_object() && body.contains("result")) {
            result.status = ApiCallStatus::Success;
            result.succeeded = true;
            result.data = body["result"];
        } else {
            result.status = ApiCallStatus::ParseError;
            result.error = u"the reply of %1 holds no result"_s.arg(name);
        }
        return result;
    case ApiCallStatus::ParseError:
        result.status = ApiCallStatus::ParseError;
        result.error = u"the reply of %1 is not JSON"_s.arg(name);
        return result;
    default:
        result.status = response.status;
        result.error = response.error;
        return result;
    }
}

}  // namespace quillon
