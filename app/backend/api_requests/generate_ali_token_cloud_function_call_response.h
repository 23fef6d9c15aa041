#pragma once
// The outcome of the backend callable "generateAliToken"; its result is a AliCloudTokenStruct.

#include "app/backend/api_requests/cloud_function_call_response.h"
#include "app/backend/schema/structs/ali_cloud_token_struct.h"

#include <QCoroTask>

namespace quillon {

class GenerateAliTokenCloudFunctionCallResponse : public CloudFunctionCallResponse<AliCloudTokenStruct> {
public:
    static constexpr const char* kFunctionName = "generateAliToken";

    using CloudFunctionCallResponse<AliCloudTokenStruct>::CloudFunctionCallResponse;

    // Asks the callable for a new token.
    static QCoro::Task<GenerateAliTokenCloudFunctionCallResponse> call(ServiceCallContext context = {});
};

}  // namespace quillon
