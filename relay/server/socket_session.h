#pragma once
// One connection of a socket thread, from its first byte to its close: the
// TLS handshake when the relay speaks wss, the HTTP request (the status path
// answered, a WebSocket upgrade taken on), then the WebSocket's frames both
// ways. Lives in its worker's thread; only the counting of frames the main
// thread has not handled yet is shared with it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>

#include "relay/server/socket_worker.h"

namespace quillon::relay {

class SocketConnection : public std::enable_shared_from_this<SocketConnection> {
public:
    SocketConnection(SocketWorker& worker, SocketId id, std::string address);
    // Gives the connection's place back to the gate.
    virtual ~SocketConnection();
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // The worker's thread.
    virtual void begin() = 0;
    virtual void send(EncodedText text) = 0;
    virtual void close(const std::string& reason) = 0;
    virtual void allowFrames(std::int64_t bytes) = 0;
    virtual void resume() = 0;
    // Writes what send() queued (the worker calls it once per pass, after its jobs).
    virtual void flush() {}
    bool flushQueued = false;
    // The main thread let the socket go: the TCP connection ends now, and nothing more is told.
    virtual void drop() = 0;

    // The main thread handled a frame of BYTES; true when the socket paused
    // for it and should read again (the caller queues that to the worker).
    bool handled(std::int64_t bytes);

    SocketId id() const { return id_; }

protected:
    // The worker's thread: counts a frame handed over; true when reading
    // pauses until the main thread has caught up.
    bool pausesAfter(std::int64_t bytes);
    void setUnhandledBound(std::int64_t bytes) { unhandledBound_.store(bytes); }

    SocketWorker& worker_;
    const SocketId id_;
    const std::string address_;

private:
    std::atomic<std::int64_t> unhandled_{0};
    std::atomic<std::int64_t> unhandledBound_{0};
    std::atomic<bool> paused_{false};
};

// A session for a connection just accepted and counted by the gate, on the
// worker's loop; speaks TLS when the worker's setup has a context.
std::shared_ptr<SocketConnection> makeSocketSession(SocketWorker& worker, SocketId id, std::string address,
                                                    boost::asio::ip::tcp::socket socket);

}  // namespace quillon::relay
