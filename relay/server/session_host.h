#pragma once
// What a relay session needs of its server: the settings, the time, and a
// place to report what happens on its socket. All calls come from the
// server's one network thread.

#include <cstdint>
#include <memory>
#include <string>

#include "relay/server/relay_peer.h"
#include "relay/server/relay_settings.h"

namespace quillon::relay {

class SessionHost {
public:
    virtual ~SessionHost() = default;
    virtual const RelaySettings& settings() const = 0;
    virtual std::int64_t nowMs() const = 0;
    virtual void sessionOpened(std::shared_ptr<RelayPeer> peer) = 0;
    virtual void sessionText(RelayPeer& peer, std::string text) = 0;
    virtual void sessionBinary(RelayPeer& peer) = 0;
    // The peer let its unsent frames pass the bound; it is being dropped.
    virtual void sessionOverflowed(RelayPeer& peer) = 0;
    virtual void sessionGone(RelayPeer& peer) = 0;
};

}  // namespace quillon::relay
