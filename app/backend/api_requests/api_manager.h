#pragma once
// ApiManager: the one way the app's REST calls leave the process. It posts a
// JSON request and hands back an ApiCallResponse with the decoded body and the
// status code; it never raises: any failure becomes status code -1 with an
// error kind and a message that holds no key or address.
//
// Every request carries a transfer time-out (no request can leave a caller
// waiting for ever) and runs on the UI thread's event loop; several calls may
// be outstanding at once. The manager keeps no per-call state.

#include "app/backend/api_requests/api_call_options.h"
#include "app/backend/api_requests/api_call_response.h"
#include "app/backend/api_requests/http_exchange.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class QNetworkAccessManager;

namespace quillon {

class ApiManager {
public:
    static ApiManager& instance();

    ApiManager();
    ~ApiManager();
    ApiManager(const ApiManager&) = delete;
    ApiManager& operator=(const ApiManager&) = delete;

    // POSTs the body (a JSON text, sent as UTF-8) to the address. An address
    // that does not begin with "http" gets "https://" in front. A
    // "Content-Type: application/json" header is added unless the headers hold
    // a content type in any letter case. timeoutMs 0 takes the default.
    QCoro::Task<ApiCallResponse> makeApiCall(QString url, QString body, QString callName, QVariantMap headers,
                                             QVariantMap params, int timeoutMs = 0);

    // The description makeApiCall builds for a call (method POST, body JSON).
    static ApiCallOptions callOptions(const QString& url, const QString& body, const QString& callName,
                                      const QVariantMap& headers, const QVariantMap& params);

    // Sends one request and collects the whole reply.
    QCoro::Task<HttpReply> send(HttpRequest request);

    // The reply turned into the call convention's response: the body decoded
    // as UTF-8 (malformed input rejected) and then as JSON.
    static ApiCallResponse decodeReply(const HttpReply& reply);

    int defaultTimeoutMs() const { return defaultTimeoutMs_; }
    void setDefaultTimeoutMs(int ms) { defaultTimeoutMs_ = ms > 0 ? ms : kDefaultTimeoutMs; }

    static constexpr int kDefaultTimeoutMs = 60000;

private:
    QNetworkAccessManager* network();

    QPointer<QNetworkAccessManager> network_;
    int defaultTimeoutMs_ = kDefaultTimeoutMs;
};

}  // namespace quillon
