/*
 * Passes a peer's sends, frame limits and close on to the socket's worker, until the closing flag
 * stops them.
 */
#include "relay/server/socket_peer.h"

namespace quillon::relay {

SocketPeer::SocketPeer(std::uint64_t id, SocketId socket, QString address, SocketWorker& worker,
                       SocketWakeBatch& encoder)
    : RelayPeer(id), socket_(socket), worker_(worker), encoder_(encoder), address_(std::move(address)) {}

SocketPeer::~SocketPeer() { worker_.destroy(socket_); }

void SocketPeer::send(const QString& text) {
    if (!closing_) worker_.send(socket_, encoder_.encoded(text));
}

void SocketPeer::allowFrames(std::int64_t bytes) {
    if (!closing_) worker_.allowFrames(socket_, bytes);
}

void SocketPeer::close(const QString& reason) {
    if (closing_) return;
    // Set here as well as by markDropped(), so a second close queues nothing.
    closing_ = true;
    worker_.close(socket_, reason);
}

}  // namespace quillon::relay
