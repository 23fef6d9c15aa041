/*
 * Obtains from the backend what a recogniser needs before it can start: signed addresses for
 * Tencent and iFlytek, a token and application key for Alibaba Cloud. Each coroutine builds its
 * own result, awaits the backend call and copies fields out of the reply only when the call
 * succeeded. Where an address has to be signed, it is built first, and an unusable one ends the
 * step before anything is sent. No state is kept between calls; only the two iFlytek requests
 * depend on each other, dictation before evaluation.
 */
#include "app/custom_code/actions/speech/speech_signing.h"

#include "app/loomwork/custom_functions/text_helpers/asr_url.h"
#include "app/loomwork/util/random_source.h"

#include <QDebug>

#include <utility>

namespace quillon::speech {

namespace {

// Gives the caller the same response type a real call returns, so one check of succeeded and
// status covers both cases. The name passed in opens the error text: "iFlytek dictation" becomes
// "iFlytek dictation is not configured".
template <typename Response>
Response notConfigured(const char* what) {
    Response response;
    response.succeeded = false;
    response.status = ApiCallStatus::NotConfigured;
    response.error = QString::fromLatin1(what) + QStringLiteral(" is not configured");
    qDebug().noquote() << "[SpeechSigning]" << response.error;
    return response;
}

}  // namespace

QCoro::Task<TencentSigning> signTencentAddress(ServiceCallContext context) {
    TencentSigning signing;
    const QString unsignedUrl = constructAsrUnsignedUrl(randomString(8, 8), context.deployment());
    if (unsignedUrl.isEmpty()) {
        signing.response = notConfigured<SignTencentRequestCloudFunctionCallResponse>("Tencent speech recognition");
        co_return signing;
    }
    // Every awaited call is a named task: temporaries inside a co_await are not safe with this compiler.
    QCoro::Task<SignTencentRequestCloudFunctionCallResponse> call =
        SignTencentRequestCloudFunctionCallResponse::call(unsignedUrl, context);
    signing.response = co_await std::move(call);
    if (signing.response.succeeded) {
        // A call can succeed and still hold no readable result. signedUrl then stays empty
        // although succeeded is true, so the address needs its own test.
        if (const auto signedStruct = signing.response.result()) signing.signedUrl = signedStruct->signedUrl();
    }
    co_return signing;
}

QCoro::Task<AliTokenGrant> fetchAliToken(ServiceCallContext context) {
    AliTokenGrant grant;
    QCoro::Task<GenerateAliTokenCloudFunctionCallResponse> call =
        GenerateAliTokenCloudFunctionCallResponse::call(context);
    grant.response = co_await std::move(call);
    if (grant.response.succeeded) {
        // When the reply cannot be read as a token, token, tokenText and appKey all stay empty
        // while succeeded remains true.
        grant.token = grant.response.result();
        if (grant.token) {
            grant.tokenText = grant.token->token();
            grant.appKey = grant.token->appKey();
        }
    }
    co_return grant;
}

QCoro::Task<IflytekSigning> signIflytekAddresses(ServiceCallContext context) {
    IflytekSigning signing;
    const QUrl listen = context.deployment().serviceUrl(QStringLiteral("iflytekIatHost"), QStringLiteral("/v2/ist"));
    if (!listen.isValid()) {
        signing.listenResponse = notConfigured<SigniFlyTekRequestCloudFunctionCallResponse>("iFlytek dictation");
        co_return signing;
    }
    const QString listenAddress = listen.toString();
    QCoro::Task<SigniFlyTekRequestCloudFunctionCallResponse> listenCall =
        SigniFlyTekRequestCloudFunctionCallResponse::call(listenAddress, context);
    signing.listenResponse = co_await std::move(listenCall);
    // evaluateResponse is left unset here, which tells an evaluation that was never tried from one
    // that failed.
    if (!signing.listenResponse.succeeded) co_return signing;

    const QUrl evaluate = context.deployment().serviceUrl(QStringLiteral("iflytekIseHost"), QStringLiteral("/v2/ise"));
    if (!evaluate.isValid()) {
        signing.evaluateResponse =
            notConfigured<SigniFlyTekRequestCloudFunctionCallResponse>("iFlytek speech evaluation");
        co_return signing;
    }
    const QString evaluateAddress = evaluate.toString();
    QCoro::Task<SigniFlyTekRequestCloudFunctionCallResponse> evaluateCall =
        SigniFlyTekRequestCloudFunctionCallResponse::call(evaluateAddress, context);
    signing.evaluateResponse = co_await std::move(evaluateCall);

    // The replies are read only after both calls, so the earlier returns leave appId and both
    // addresses empty.
    if (const auto first = signing.listenResponse.result()) {
        signing.appId = first->appKey();
        signing.listenUrl = first->signedUrl();
    }
    // The optional was filled just above, so it can be dereferenced. A failed evaluation keeps the
    // dictation fields and leaves only evaluateUrl empty.
    if (signing.evaluateResponse->succeeded) {
        if (const auto second = signing.evaluateResponse->result()) signing.evaluateUrl = second->signedUrl();
    }
    co_return signing;
}

}  // namespace quillon::speech
