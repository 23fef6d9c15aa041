#pragma once
// A relay peer on a WebSocket that lives in one of the socket workers.
// Sends and closes are queued to that worker; once the peer is closing (or
// was dropped for not reading) it ignores sends. The socket is let go in its
// worker when the peer goes, after everything sent to it before.

#include "relay/server/relay_peer.h"
#include "relay/server/socket_worker.h"

namespace quillon::relay {

class SocketPeer : public RelayPeer {
public:
    SocketPeer(std::uint64_t id, SocketId socket, QString address, SocketWorker& worker, SocketWakeBatch& encoder);
    ~SocketPeer() override;

    void send(const QString& text) override;
    void close(const QString& reason) override;
    QString address() const override { return address_; }
    void allowFrames(std::int64_t bytes) override;

    SocketId socket() const { return socket_; }
    SocketWorker& worker() const { return worker_; }
    bool closing() const { return closing_; }
    // The worker cut the socket off; nothing more is sent.
    void markDropped() { closing_ = true; }
    std::int64_t lastSeenMs = 0;

private:
    SocketId socket_;
    SocketWorker& worker_;
    SocketWakeBatch& encoder_;
    QString address_;
    bool closing_ = false;
};

}  // namespace quillon::relay
