#pragma once
// The steps a screen runs before it starts a recogniser: the backend signs
// the recogniser's address (Tencent, iFlytek) or issues a token (Alibaba
// Cloud). The speech session never calls the backend itself; the screen
// keeps the callable's response and reports a failure in its own words.
// Addresses and tokens obtained here are never logged.

#include "app/backend/api_requests/generate_ali_token_cloud_function_call_response.h"
#include "app/backend/api_requests/sign_tencent_request_cloud_function_call_response.h"
#include "app/backend/api_requests/signi_fly_tek_request_cloud_function_call_response.h"
#include "app/backend/schema/structs/ali_cloud_token_struct.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillon::speech {

struct TencentSigning {
    SignTencentRequestCloudFunctionCallResponse response;
    // The signed address; empty when the reply has none.
    QString signedUrl;
};

// Signs a new address (a new voice id of 8 lower-case letters every time).
// Without "tencentAsrHost" nothing is sent and the response says NotConfigured.
QCoro::Task<TencentSigning> signTencentAddress(ServiceCallContext context = {});

struct AliTokenGrant {
    GenerateAliTokenCloudFunctionCallResponse response;
    // The reply read as a token, to be kept in the app state.
    std::optional<AliCloudTokenStruct> token;
    // Its token and application key; empty when absent.
    QString tokenText;
    QString appKey;
};

// Asks for a new token; none is ever reused.
QCoro::Task<AliTokenGrant> fetchAliToken(ServiceCallContext context = {});

struct IflytekSigning {
    SigniFlyTekRequestCloudFunctionCallResponse listenResponse;
    // Asked for only when the dictation address was signed.
    std::optional<SigniFlyTekRequestCloudFunctionCallResponse> evaluateResponse;
    bool listenSigned() const { return listenResponse.succeeded; }
    bool evaluateSigned() const { return evaluateResponse && evaluateResponse->succeeded; }
    // From the dictation reply: the application id and the signed dictation
    // address; from the evaluation reply: the signed evaluation address.
    QString appId;
    QString listenUrl;
    QString evaluateUrl;
};

// Signs the dictation address and then, when that succeeded, the evaluation
// address. A host that is not configured fails its step without a request.
QCoro::Task<IflytekSigning> signIflytekAddresses(ServiceCallContext context = {});

}  // namespace quillon::speech
