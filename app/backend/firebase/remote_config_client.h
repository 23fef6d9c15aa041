#pragma once
// A client of the backend's remote-configuration fetch protocol:
//
//   POST <host>/v1/projects/<projectId>/namespaces/firebase:fetch
//   X-Goog-Api-Key: <apiKey>            (a header, so the key is in no URL)
//   {"app_instance_id": ..., "app_id": ..., "sdk_version": ..., "language_code": ...}
//
// answered with {"entries": {key: text, ...}, "state": ..., "templateVersion": ...}.
// Status 200 with a JSON object is a success (no "entries" = no values);
// anything else, a reply that is not JSON included, is a failure.

#include "app/backend/firebase/backend_options.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace quillon {

struct RemoteConfigFetchResult {
    enum class Status { ok, notConfigured, network, http, parse } status = Status::network;
    int httpStatus = 0;
    QHash<QString, QString> entries;
    QString templateVersion;
    QString error;  // a description without keys or URLs
    bool ok() const { return status == Status::ok; }
};

// The body of a status-200 reply read: ok with its entries, or a parse failure.
RemoteConfigFetchResult readRemoteConfigReply(const QByteArray& body);

class RemoteConfigClient {
public:
    RemoteConfigClient(QNetworkAccessManager* network, QUrl host);

    QCoro::Task<RemoteConfigFetchResult> fetch(const BackendOptions& options, int timeoutMs, QString appInstanceId);

private:
    QNetworkAccessManager* network_;
    QUrl host_;
};

}  // namespace quillon
