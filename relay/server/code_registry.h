#pragma once
// Where room and quiz codes are claimed when several relays share one
// namespace of codes. A relay that runs alone has none: its services draw
// codes themselves and check them against their own rooms.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "relay/server/relay_peer.h"

namespace quillon::relay {

// What a client is told while the registry cannot be reached.
inline constexpr std::string_view kUnreachableRegistry =
    "The relay cannot reach its registry of room codes; try again in a moment";

class CodeRegistry {
public:
    // A code, or why none could be claimed (a text the client is shown).
    using Claimed = std::function<void(std::optional<std::string> code, const std::string& error)>;

    virtual ~CodeRegistry() = default;
    // Claims a new code of the kind ("room", "quiz") for this relay on behalf
    // of the peer. DRAW gives a code that is free on this relay (empty: none
    // is). DONE runs later, and not at all once the peer is gone.
    virtual void claim(RelayPeer& peer, std::string_view kind, std::function<std::string()> draw, Claimed done) = 0;
    // Gives the code up, as long as the registry still names this relay for it.
    virtual void release(std::string_view kind, const std::string& code) = 0;
    // Whether the registry can say where a code lives now. While it cannot,
    // a code that is not here may live on another relay: a request for it
    // is answered with kUnreachableRegistry, never as if it named nothing.
    virtual bool reachable() const = 0;
};

}  // namespace quillon::relay
