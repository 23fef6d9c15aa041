#include "relay/server/low_delay_tcp_server.h"

#include <QTcpSocket>

namespace quillon::relay {

void drainWhileReadable(QAbstractSocket* socket) {
    // Qt's WebSocket reads one message per readyRead; frames that arrived
    // together would wait for the next packet. Ask again while bytes remain.
    QObject::connect(
        socket, &QIODevice::readyRead, socket,
        [socket] {
            if (socket->bytesAvailable() > 0) emit socket->readyRead();
        },
        Qt::QueuedConnection);
}

void LowDelayTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kKernelSendBufferBytes);
    drainWhileReadable(socket);
    addPendingConnection(socket);
}

}  // namespace quillon::relay

#include "moc_low_delay_tcp_server.cpp"
