#include "tests/relay/stalled_client.h"

#include <QRandomGenerator>
#include <QTest>

namespace quillon::relay::test {

bool StalledClient::open(const QString& host, quint16 port, int timeoutMs) {
    // Qt keeps at most this much unread; the kernel's buffer stays small too.
    socket_.setReadBufferSize(4096);
    socket_.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    socket_.connectToHost(host, port);
    if (!QTest::qWaitFor([this] { return socket_.state() == QAbstractSocket::ConnectedState; }, timeoutMs)) {
        return false;
    }
    socket_.write("GET / HTTP/1.1\r\nHost: " + host.toUtf8() + ":" + QByteArray::number(port) +
                  "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                  "Sec-WebSocket-Version: 13\r\n\r\n");
    // The handshake's answer has arrived once anything is readable; it stays unread.
    return QTest::qWaitFor([this] { return socket_.bytesAvailable() > 0; }, timeoutMs);
}

void StalledClient::sendText(const std::string& text) {
    QByteArray frame;
    frame.append(char(0x81));  // final frame, text
    const quint64 n = text.size();
    if (n < 126) {
        frame.append(char(0x80 | n));
    } else if (n < 65536) {
        frame.append(char(0x80 | 126));
        frame.append(char(n >> 8));
        frame.append(char(n & 0xFF));
    } else {
        frame.append(char(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8) frame.append(char((n >> shift) & 0xFF));
    }
    const quint32 mask = QRandomGenerator::global()->generate();
    const char key[4] = {char(mask >> 24), char(mask >> 16), char(mask >> 8), char(mask)};
    frame.append(key, 4);
    for (quint64 i = 0; i < n; ++i) frame.append(char(text[i] ^ key[i % 4]));
    socket_.write(frame);
    socket_.flush();
}

}  // namespace quillon::relay::test
