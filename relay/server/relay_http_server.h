#pragma once
// The relay's HTTP side on its one port: WebSocket upgrades go on to the
// sockets, GET "/marnik-game/status" answers {"active": true}, anything
// else is 404.

#include <QAbstractHttpServer>

namespace quillon::relay {

class RelayHttpServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    using QAbstractHttpServer::QAbstractHttpServer;

protected:
    // True on a WebSocket upgrade hands the socket over to the WebSocket side
    // (that is how this Qt version asks for it), answering nothing itself.
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;
};

}  // namespace quillon::relay
