/*
 * Answers plain HTTP requests on the relay's port and leaves WebSocket upgrades unanswered for the
 * sockets.
 */
#include "relay/server/relay_http_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillon::relay {

bool RelayHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    // Tested before method and path, so an upgrade passes on any path. The header value is
    // compared without regard to case.
    if (request.value(QByteArrayLiteral("upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) == 0) {
        return true;  // taken on by the WebSocket side
    }
    if (request.method() == QHttpServerRequest::Method::Get &&
        request.url().path() == QLatin1String("/marnik-game/status")) {
        makeResponder(request, socket).write(QJsonDocument(QJsonObject{{QStringLiteral("active"), true}}));
        return true;
    }
    // The 404 is written here, so the request counts as handled.
    missingHandler(request, socket);
    return true;
}

void RelayHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

}  // namespace quillon::relay

#include "moc_relay_http_server.cpp"
