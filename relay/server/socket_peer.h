#pragma once
// A relay peer on a Qt WebSocket that lives in one of the socket workers.
// Sends and closes are queued to that worker; once the peer is closing (or
// was dropped for not reading) it ignores sends. The socket is deleted in its
// worker when the peer goes, after everything sent to it before.

#include <QObject>
#include <QWebSocket>

#include "relay/server/relay_peer.h"

namespace quillon::relay {

class SocketWorker;

class SocketPeer : public QObject, public RelayPeer {
    Q_OBJECT
public:
    SocketPeer(std::uint64_t id, QWebSocket* socket, QString address, SocketWorker& worker);
    ~SocketPeer() override;

    void send(const QString& text) override;
    void close(const QString& reason) override;
    QString address() const override { return address_; }
    void allowFrames(std::int64_t bytes) override;

    QWebSocket* socket() const { return socket_; }
    bool closing() const { return closing_; }
    // The worker cut the socket off; nothing more is sent.
    void markDropped() { closing_ = true; }
    std::int64_t lastSeenMs = 0;

private:
    QWebSocket* socket_;
    SocketWorker& worker_;
    QString address_;
    bool closing_ = false;
};

}  // namespace quillon::relay
