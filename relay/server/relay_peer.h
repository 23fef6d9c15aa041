#pragma once
// One connected socket as the relay's services see it: something to send
// text frames to, to close, and to which a membership is bound. Sending and
// closing never call back into the caller: a close takes effect after the
// current frame has been handled, and a peer that was dropped ignores sends.

#include <cstdint>
#include <string>

#include <QString>

namespace quillon::relay {

enum class PeerRole { none, host, pupil, display };

// Where a socket belongs. Written by the service that seats it.
struct PeerMembership {
    std::string roomCode;
    PeerRole role = PeerRole::none;
    std::string nickname;  // a pupil's seat
};

class RelayPeer {
public:
    explicit RelayPeer(std::uint64_t id) : id_(id) {}
    virtual ~RelayPeer() = default;
    RelayPeer(const RelayPeer&) = delete;
    RelayPeer& operator=(const RelayPeer&) = delete;

    virtual void send(const QString& text) = 0;
    virtual void close(const QString& reason) = 0;
    virtual QString address() const = 0;
    // Lets the socket send frames of up to this many bytes from now on (a bound display's slides).
    virtual void allowFrames(std::int64_t bytes) { (void)bytes; }

    std::uint64_t id() const { return id_; }
    PeerMembership membership;

private:
    std::uint64_t id_;
};

}  // namespace quillon::relay
