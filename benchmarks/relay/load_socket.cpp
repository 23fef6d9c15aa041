/*
 * Opens a WebSocket connection by hand: once TCP connects, the upgrade request goes out, and
 * readable bytes gather in one buffer until the HTTP reply ends. A 101 reply marks the socket
 * open; any other aborts it. From then on each read drains every whole frame from that buffer and
 * emits each finished text message. The open flag gates both sending and closing.
 */
#include "benchmarks/relay/load_socket.h"

#include "tests/relay/stalled_client.h"

namespace quillon::relay::load {

LoadSocket::LoadSocket(QObject* parent) : QObject(parent) {
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket_.write(QByteArrayLiteral("GET / HTTP/1.1\r\nHost: ") + socket_.peerName().toLatin1() + ':' +
                      QByteArray::number(socket_.peerPort()) +
                      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
                      "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    });
    connect(&socket_, &QTcpSocket::readyRead, this, &LoadSocket::onReadable);
    connect(&socket_, &QTcpSocket::disconnected, this, [this] {
        open_ = false;
        emit disconnected();
    });
}

void LoadSocket::open(const QString& host, quint16 port) { socket_.connectToHost(host, port); }

void LoadSocket::sendText(const std::string& text) {
    if (open_) socket_.write(test::maskedTextFrame(text));
}

void LoadSocket::close() {
    if (!open_) return;
    // Cleared before the close frame is written, so a later sendText() or second close() writes
    // nothing after it.
    open_ = false;
    socket_.write(QByteArray::fromRawData("\x88\x80\0\0\0\0", 6));  // close, empty, zero mask
    socket_.disconnectFromHost();
}

void LoadSocket::onReadable() {
    buffer_ += socket_.readAll();
    if (!upgraded_) {
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0) return;
        if (!buffer_.startsWith("HTTP/1.1 101")) {
            socket_.abort();
            return;
        }
        // Frames that arrived together with the 101 reply stay in the buffer and are parsed right
        // below.
        buffer_.remove(0, end + 4);
        upgraded_ = true;
        open_ = true;
        emit connected();
    }
    qsizetype at = 0;
    for (;;) {
        if (buffer_.size() - at < 2) break;
        const auto b0 = quint8(buffer_[at]), b1 = quint8(buffer_[at + 1]);
        quint64 length = b1 & 0x7F;
        qsizetype header = 2;
        if (length == 126) {
            if (buffer_.size() - at < 4) break;
            length = (quint64(quint8(buffer_[at + 2])) << 8) | quint8(buffer_[at + 3]);
            header = 4;
        } else if (length == 127) {
            if (buffer_.size() - at < 10) break;
            length = 0;
            for (int i = 0; i < 8; ++i) length = (length << 8) | quint8(buffer_[at + 2 + i]);
            header = 10;
        }
        // Compared unsigned, so a huge 64-bit length waits instead of turning negative. Bytes 81
        // 7E 01 00 give length 256 and header 4, so 260 bytes must be there.
        if (quint64(buffer_.size() - at - header) < length) break;
        const QByteArray payload = buffer_.mid(at + header, qsizetype(length));
        at += header + qsizetype(length);
        const int opcode = b0 & 0x0F;
        const bool final = b0 & 0x80;
        if (opcode == 0x1 || opcode == 0x0) {
            message_ += payload;
            if (final) {
                emit textReceived(message_);
                message_.clear();
            }
        } else if (opcode == 0x8) {
            open_ = false;
            socket_.disconnectFromHost();
            break;
        }
    }
    // Drops the parsed frames in one go; a partial frame stays for the next read.
    buffer_.remove(0, at);
}

}  // namespace quillon::relay::load

#include "moc_load_socket.cpp"
