#pragma once
// The outcome of one backend callable as the screens keep it: whether it
// succeeded, the data it returned, and that data read as the callable's
// result struct. A failed call carries its status and a message instead.

#include "app/backend/api_requests/cloud_function_client.h"
#include "app/backend/schema/util/struct_read_error.h"

#include <QDebug>

#include <optional>

namespace quillon {

template <typename ResultStruct>
class CloudFunctionCallResponse {
public:
    CloudFunctionCallResponse() = default;
    explicit CloudFunctionCallResponse(const CloudFunctionResult& outcome)
        : succeeded(outcome.succeeded), jsonBody(outcome.data), status(outcome.status), error(outcome.error) {}

    bool succeeded = false;
    nlohmann::ordered_json jsonBody;
    ApiCallStatus status = ApiCallStatus::NetworkError;
    QString error;

    // The returned data as the result struct; none when it is not a map or
    // holds a value of the wrong kind.
    std::optional<ResultStruct> result() const {
        try {
            return ResultStruct::maybeFromMap(jsonBody);
        } catch (const StructReadError& e) {
            qDebug().noquote() << "[CloudFunction] unexpected result:" << e.message();
            return std::nullopt;
        }
    }
};

}  // namespace quillon
