/*
 * Connects with blocking POSIX calls, because the receive buffer has to be set on the descriptor
 * before the connection exists, then hands it to the QTcpSocket for all later writes. A successful
 * open comes before sendText, which writes on that socket without checking it. maskedTextFrame
 * only builds bytes and touches no socket.
 */
#include "tests/relay/stalled_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <QTest>

namespace quillon::relay::test {

bool StalledClient::open(const QString& host, quint16 port, int timeoutMs) {
    // The kernel's receive buffer is made small before connecting, so the
    // window it offers stays small; Qt keeps at most 4 KiB unread on top.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    int size = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1 ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    socket_.setReadBufferSize(4096);
    // Until this succeeds the descriptor is closed by hand on failure; afterwards socket_ owns it
    // and closes it.
    if (!socket_.setSocketDescriptor(fd)) {
        ::close(fd);
        return false;
    }
    socket_.write("GET / HTTP/1.1\r\nHost: " + host.toUtf8() + ":" + QByteArray::number(port) +
                  "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                  "Sec-WebSocket-Version: 13\r\n\r\n");
    // The handshake's answer has arrived once anything is readable; it stays unread.
    return QTest::qWaitFor([this] { return socket_.bytesAvailable() > 0; }, timeoutMs);
}

void StalledClient::sendText(const std::string& text) {
    socket_.write(maskedTextFrame(text));
    socket_.flush();
}

QByteArray maskedTextFrame(const std::string& text) {
    QByteArray frame;
    frame.append(char(0x81));  // final frame, text
    const quint64 n = text.size();
    // Lengths up to 125 sit in the second byte itself; 126 and 127 announce two or eight length
    // bytes, highest first. For 300 bytes the header is 0x81, 0xFE, 0x01, 0x2C.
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
    // The key is sent in the same order as the XOR uses it, so the relay can undo the masking:
    // payload byte 5 goes with key[1].
    const quint32 mask = QRandomGenerator::global()->generate();
    const char key[4] = {char(mask >> 24), char(mask >> 16), char(mask >> 8), char(mask)};
    frame.append(key, 4);
    for (quint64 i = 0; i < n; ++i) frame.append(char(text[i] ^ key[i % 4]));
    return frame;
}

}  // namespace quillon::relay::test
