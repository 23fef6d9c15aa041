/*
 * Accepts clients in two stages: tcp_ listens and counts raw connections, then passes each to ws_
 * for the WebSocket handshake, or keeps it unanswered while stalling. ws_ never listens itself.
 * Once a handshake is done the client becomes client_, the target of the send and close calls, and
 * its frames are recorded, signalled and passed to the virtual hooks, in that order.
 */
#include "tests/support/fakes/fake_speech_socket_server.h"

#include <QHostAddress>

namespace quillon::test {

FakeSpeechSocketServer::FakeSpeechSocketServer(QObject* parent)
    : QObject(parent), ws_(QStringLiteral("fake speech service"), QWebSocketServer::NonSecureMode) {
    connect(&tcp_, &QTcpServer::newConnection, this, &FakeSpeechSocketServer::acceptTcp);
    connect(&ws_, &QWebSocketServer::newConnection, this, &FakeSpeechSocketServer::acceptWebSocket);
}

FakeSpeechSocketServer::~FakeSpeechSocketServer() {
    // Guarded pointers, since a stalled socket may already have been deleted.
    for (const auto& socket : stalled_)
        if (socket) socket->abort();
    if (client_) client_->abort();
}

// Port 0 takes any free port; port() and url() give it afterwards.
bool FakeSpeechSocketServer::listen() { return tcp_.listen(QHostAddress::LocalHost, 0); }

QString FakeSpeechSocketServer::url(const QString& pathAndQuery) const {
    return QStringLiteral("ws://127.0.0.1:%1").arg(port()) + pathAndQuery;
}

QByteArray FakeSpeechSocketServer::binaryBytes() const {
    QByteArray all;
    for (const QByteArray& frame : binaryFrames_) all.append(frame);
    return all;
}

bool FakeSpeechSocketServer::hasOpenClient() const {
    // A client that is closing still exists, so the state is checked as well as the pointer.
    return client_ && client_->state() == QAbstractSocket::ConnectedState;
}

void FakeSpeechSocketServer::sendText(const QString& text) {
    if (hasOpenClient()) client_->sendTextMessage(text);
}

void FakeSpeechSocketServer::sendBinary(const QByteArray& bytes) {
    if (hasOpenClient()) client_->sendBinaryMessage(bytes);
}

void FakeSpeechSocketServer::closeClient() {
    if (client_) client_->close();
}

void FakeSpeechSocketServer::acceptTcp() {
    // One newConnection signal may stand for several waiting sockets, so the queue is emptied.
    while (QTcpSocket* socket = tcp_.nextPendingConnection()) {
        ++tcpConnections_;
        if (stall_) {
            socket->setParent(this);
            stalled_.append(socket);
        } else {
            ws_.handleConnection(socket);
        }
    }
}

void FakeSpeechSocketServer::acceptWebSocket() {
    while (QWebSocket* client = ws_.nextPendingConnection()) {
        client->setParent(this);
        // A newer client takes over as the target; an earlier one stays connected and its frames
        // are still recorded.
        client_ = client;
        requestUrls_.append(client->requestUrl());
        // Captures its own client, so the hook gets the socket that sent the frame even after a
        // newer one has connected.
        connect(client, &QWebSocket::textMessageReceived, this, [this, client](const QString& text) {
            textFrames_.append(text);
            Q_EMIT textReceived(text);
            onText(client, text);
        });
        connect(client, &QWebSocket::binaryMessageReceived, this, [this, client](const QByteArray& bytes) {
            binaryFrames_.append(bytes);
            Q_EMIT binaryReceived(bytes);
            onBinary(client, bytes);
        });
        connect(client, &QWebSocket::disconnected, this, [this, client] {
            ++closed_;
            Q_EMIT clientClosed();
            // Deleted later because this runs inside the socket's own signal; client_ then clears
            // itself.
            client->deleteLater();
        });
        // Emitted before the hook, so a test learns of the client before a vendor fake greets or
        // refuses it.
        Q_EMIT clientConnected();
        onClientConnected(client);
    }
}

}  // namespace quillon::test

#include "moc_fake_speech_socket_server.cpp"
