#pragma once
// A WebSocket client written out byte by byte on a QTcpSocket, for the
// tests of what the relay does with connections as they arrive: it can come
// from a local address of its choice (127.0.0.2 beside the others' 127.0.0.1),
// send anything (half a request, unmasked frames), and it reads the relay's
// frames, close frames with their codes included.

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>

#include "relay/protocol/frame_reader.h"

namespace quillon::relay::test {

class RawClient {
public:
    // Connects from LOCAL (any address when null); false when the relay did not take the connection.
    bool connect(quint16 port, const QHostAddress& local = QHostAddress(), int timeoutMs = 5000);
    // Connects and completes the opening handshake.
    bool open(quint16 port, const QHostAddress& local = QHostAddress(), int timeoutMs = 5000);
    void write(const QByteArray& bytes);
    void sendText(const std::string& text, bool masked = true);
    void send(const Json& frame) { sendText(frame.dump()); }

    // The next text frame of the type; nothing after the time-out.
    std::optional<Json> waitFor(const std::string& type, int timeoutMs = 5000);
    // Waits until the relay closes the TCP connection.
    bool waitClosed(int timeoutMs = 5000);
    // The code of the relay's close frame, when one came.
    std::optional<int> closeCode() const { return closeCode_; }
    // What came before the upgrade, or instead of it (an HTTP answer).
    const QByteArray& head() const { return head_; }
    QTcpSocket& socket() { return socket_; }

private:
    void read();

    QTcpSocket socket_;
    QByteArray buffer_;
    QByteArray head_;
    bool upgrading_ = false;
    bool upgraded_ = false;
    std::vector<Json> frames_;
    std::size_t cursor_ = 0;
    std::optional<int> closeCode_;
};

}  // namespace quillon::relay::test
