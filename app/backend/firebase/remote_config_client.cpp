/*
 * Sends one fetch request and sorts its outcome into a status. fetch builds the address and the
 * JSON body, awaits the reply and hands the body of a 200 answer to readRemoteConfigReply, which
 * needs no network and can be called alone. The outcomes handled here are returned in the result,
 * and the failure texts name neither the key nor the address.
 */
#include "app/backend/firebase/remote_config_client.h"

#include "common/json/json_nesting.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <nlohmann/json.hpp>

#include <memory>

namespace quillon {

RemoteConfigClient::RemoteConfigClient(QNetworkAccessManager* network, QUrl host)
    : network_(network), host_(std::move(host)) {}

QCoro::Task<RemoteConfigFetchResult> RemoteConfigClient::fetch(const BackendOptions& options, int timeoutMs,
                                                               QString appInstanceId) {
    RemoteConfigFetchResult result;
    // Tested before anything is sent, so a missing host or project id costs no request.
    if (!host_.isValid() || host_.isEmpty() || options.projectId.isEmpty()) {
        result.status = RemoteConfigFetchResult::Status::notConfigured;
        result.error = QStringLiteral("remote configuration not configured");
        co_return result;
    }
    QUrl url = host_;
    // Trailing slashes are cut so that the join has exactly one: a host path of "/api/" gives
    // "/api/v1/projects/...", and "/" gives "/v1/projects/...".
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    url.setPath(base + QStringLiteral("/v1/projects/") +
                QString::fromLatin1(QUrl::toPercentEncoding(options.projectId)) +
                QStringLiteral("/namespaces/firebase:fetch"));

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("If-None-Match", "*");
    request.setRawHeader("X-Goog-Api-Key", options.apiKey.toUtf8());
    // Qt aborts the reply when no data moves for this long. That ends the wait with
    // OperationCanceledError, which is reported as "time-out" below.
    request.setTransferTimeout(timeoutMs);

    nlohmann::ordered_json body = {
        {"app_instance_id", appInstanceId.toStdString()},
        {"app_id", options.appId.toStdString()},
        {"sdk_version", "quillon-1"},
        {"language_code", "en-US"},
    };
    // The coroutine may be resumed from the reply's finished signal, so the reply is left to the
    // event loop to delete.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        network_->post(request, QByteArray::fromStdString(body.dump())), [](QNetworkReply* r) { r->deleteLater(); });
    co_await reply.get();

    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means that no HTTP answer arrived. A 403 also sets an error on the reply, but it
    // has a status and is reported by the next check as "status 403".
    if (reply->error() != QNetworkReply::NoError && result.httpStatus == 0) {
        result.status = RemoteConfigFetchResult::Status::network;
        result.error = reply->error() == QNetworkReply::OperationCanceledError ? QStringLiteral("time-out")
                                                                               : QStringLiteral("network error");
        co_return result;
    }
    if (result.httpStatus != 200) {
        result.status = RemoteConfigFetchResult::Status::http;
        result.error = QStringLiteral("status %1").arg(result.httpStatus);
        co_return result;
    }
    // The reader's result replaces the whole struct, so the status is kept aside and put back.
    const int status = result.httpStatus;
    result = readRemoteConfigReply(reply->readAll());
    result.httpStatus = status;
    co_return result;
}

RemoteConfigFetchResult readRemoteConfigReply(const QByteArray& data) {
    RemoteConfigFetchResult result;
    result.httpStatus = 200;
    const auto json =
        parseJsonCappedOrDiscarded<nlohmann::ordered_json>(std::string_view(data.constData(), data.size()));
    // A body that cannot be parsed and valid JSON of another kind, such as an array, end in the
    // same failure.
    if (json.is_discarded() || !json.is_object()) {
        result.status = RemoteConfigFetchResult::Status::parse;
        result.error = QStringLiteral("the reply is not a JSON object");
        return result;
    }
    // A null "entries" counts as a missing one: the fetch succeeds with no values.
    if (auto it = json.find("entries"); it != json.end() && !it->is_null()) {
        if (!it->is_object()) {
            result.status = RemoteConfigFetchResult::Status::parse;
            result.error = QStringLiteral("the reply's entries are not an object");
            return result;
        }
        // Values that are not strings are kept as their JSON text, so the number 5 becomes "5" and
        // true becomes "true".
        for (auto e = it->begin(); e != it->end(); ++e)
            result.entries.insert(QString::fromStdString(e.key()),
                                  QString::fromStdString(e->is_string() ? e->get<std::string>() : e->dump()));
    }
    if (auto it = json.find("templateVersion"); it != json.end())
        result.templateVersion = QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
    // A result starts with the status network, so success has to be set explicitly, once no check
    // has returned early.
    result.status = RemoteConfigFetchResult::Status::ok;
    return result;
}

}  // namespace quillon
