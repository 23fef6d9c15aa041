#include "relay/server/socket_peer.h"

#include <QMetaObject>
#include <QTimer>

namespace quillon::relay {

SocketPeer::SocketPeer(std::uint64_t id, std::unique_ptr<QWebSocket> socket, qint64 maxSendBuffer)
    : RelayPeer(id), socket_(std::move(socket)), maxSendBuffer_(maxSendBuffer) {
    QHostAddress peer = socket_->peerAddress();
    // An IPv4 peer on a dual-stack listener shows as ::ffff:a.b.c.d; count it by its IPv4 address.
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    address_ = isV4 ? QHostAddress(v4).toString() : peer.toString();
}

SocketPeer::~SocketPeer() = default;

void SocketPeer::send(const QString& text) {
    if (closing_) return;
    socket_->sendTextMessage(text);
    if (socket_->bytesToWrite() > maxSendBuffer_) {
        closing_ = true;
        // Told from the event loop: this send may be one of a room's fan-out.
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit overflowed();
                socket_->abort();
            },
            Qt::QueuedConnection);
    }
}

void SocketPeer::close(const QString& reason) {
    if (closing_) return;
    closing_ = true;
    QMetaObject::invokeMethod(
        this, [this, reason] { socket_->close(QWebSocketProtocol::CloseCodeNormal, reason); }, Qt::QueuedConnection);
    // A peer that does not answer the closing handshake is cut off.
    QTimer::singleShot(5000, this, [this] { socket_->abort(); });
}

}  // namespace quillon::relay
