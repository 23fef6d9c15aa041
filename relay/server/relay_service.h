#pragma once
// A part of the relay that answers some actions (the rooms; later the room
// quiz). The server routes each decoded frame by its "action" to the service
// that registered it, and tells every service when a socket is gone.

#include <functional>
#include <map>
#include <string>

#include "relay/protocol/frame_reader.h"
#include "relay/server/relay_peer.h"

namespace quillon::relay {

using ActionHandler = std::function<void(RelayPeer&, const Json&)>;
using ActionTable = std::map<std::string, ActionHandler, std::less<>>;

class RelayService {
public:
    virtual ~RelayService() = default;
    virtual void registerActions(ActionTable& table) = 0;
    // The socket has left or is being dropped; may come twice for one socket.
    virtual void peerGone(RelayPeer& peer) = 0;
    // Once per clock tick: time-outs and expiry.
    virtual void tick() {}
};

}  // namespace quillon::relay
