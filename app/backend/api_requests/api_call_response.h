#pragma once
// The outcome of one REST call: the decoded reply body, the HTTP status code
// and how the call ended. A call never raises; every failure is a value here.

#include <nlohmann/json.hpp>

#include <QString>

namespace quillon {

enum class ApiCallStatus {
    Success,         // a 2xx reply whose body decoded as JSON
    ParseError,      // a 2xx reply whose body is not UTF-8 JSON (or not of the expected shape)
    HttpError,       // a reply with a status outside 200..299 (its body is still decoded)
    ApiError,        // the service answered with an error of its own protocol
    NetworkError,    // no reply: refused, unreachable, closed early, truncated
    TimedOut,        // no reply within the transfer time-out
    NotConfigured,   // the service address or key is not configured; nothing was sent
    InvalidRequest,  // the request could not be built (bad address); nothing was sent
};

QString apiCallStatusName(ApiCallStatus status);

struct ApiCallResponse {
    // The reply body decoded as UTF-8 and then as JSON; null when it is not
    // valid UTF-8 or not valid JSON, and when no reply came.
    nlohmann::ordered_json jsonBody;
    // The HTTP status code; -1 when no reply came.
    int statusCode = -1;
    ApiCallStatus status = ApiCallStatus::NetworkError;
    // Why the call failed, fit for a log line or a notice: never holds a key.
    QString error;

    // The callers' success rule: a status code of 200 to 299.
    bool succeeded() const { return statusCode >= 200 && statusCode <= 299; }
};

}  // namespace quillon
