#pragma once
// A room client that stops reading: it opens a WebSocket by hand on a plain
// IPv4 TCP socket with tiny receive buffers, sends its frames, and then never
// reads again, so everything the relay sends it piles up on the relay's side.
// Used by the relay tests and by its load test.

#include <string>

#include <QByteArray>
#include <QTcpSocket>

namespace quillon::relay::test {

// One masked client-to-relay text frame.
QByteArray maskedTextFrame(const std::string& text);

class StalledClient {
public:
    // Connects and completes the opening handshake (its reply is left unread).
    bool open(const QString& host, quint16 port, int timeoutMs = 5000);
    // Sends one masked text frame.
    void sendText(const std::string& text);
    QTcpSocket& socket() { return socket_; }

private:
    QTcpSocket socket_;
};

}  // namespace quillon::relay::test
