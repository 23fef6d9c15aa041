#pragma once
// The outcome of the backend callable "signiFlyTekRequest"; its result is a CloudSignedStruct.

#include "app/backend/api_requests/cloud_function_call_response.h"
#include "app/backend/schema/structs/cloud_signed_struct.h"

#include <QCoroTask>

namespace quillon {

class SigniFlyTekRequestCloudFunctionCallResponse : public CloudFunctionCallResponse<CloudSignedStruct> {
public:
    static constexpr const char* kFunctionName = "signiFlyTekRequest";

    using CloudFunctionCallResponse<CloudSignedStruct>::CloudFunctionCallResponse;

    // Asks the callable to sign the unsigned address.
    static QCoro::Task<SigniFlyTekRequestCloudFunctionCallResponse> call(QString unsignedUrl,
                                                                         ServiceCallContext context = {});
};

}  // namespace quillon
