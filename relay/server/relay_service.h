#pragma once
// A part of the relay that answers some actions (the rooms; later the room
// quiz). The server routes each decoded frame by its "action" to the service
// that registered it, and tells every service when a socket is gone.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "relay/protocol/frame_reader.h"
#include "relay/server/code_registry.h"
#include "relay/server/relay_peer.h"

namespace quillon::relay {

// Why members linked from another relay lose their room there.
enum class OwnerLoss {
    relayStopped,  // the relay that holds it is gone
    registryLost,  // this relay lost Redis, and with it every link
};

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

    // Codes shared with other relays. The key under which this service's
    // frames name a code ("classroom_code"), and the kind of code ("room");
    // both empty for a service whose frames name none.
    virtual std::string_view codeKey() const { return {}; }
    virtual std::string_view codeKind() const { return {}; }
    virtual bool holdsCode(const std::string& code) const { (void)code; return false; }
    virtual std::vector<std::string> codes() const { return {}; }
    // Another relay holds the code now: what lives here under it closes.
    virtual void codeTaken(const std::string& code) { (void)code; }
    // What a member linked from another relay is told when its link to
    // this code's relay is lost.
    virtual Json ownerLostFrame(const std::string& code, OwnerLoss why) const {
        (void)code;
        (void)why;
        return Json();
    }
    // From now on codes are claimed there; null: this relay runs alone.
    void setRegistry(CodeRegistry* registry) { registry_ = registry; }

    // Keeping what lives here through a restart (under codeKind()). The
    // codes whose room or quiz opened, changed or closed since the last
    // call; the snapshot the store keeps of one (null once it is gone); and
    // taking one back at start, before any socket is served.
    std::vector<std::string> takeUnsaved() {
        std::vector<std::string> out(unsaved_.begin(), unsaved_.end());
        unsaved_.clear();
        return out;
    }
    virtual Json snapshot(const std::string& code) const {
        (void)code;
        return Json();
    }
    virtual bool restore(const Json& snapshot, std::string* error) {
        (void)snapshot;
        *error = "this part of the relay keeps nothing";
        return false;
    }
    // What the store has not seen yet: each code opened, changed, closed or taken over.
    void unsaved(const std::string& code) { unsaved_.insert(code); }

protected:
    // The refusal of a request whose code this relay holds nothing under:
    // NOWHERE when the code names nothing, the registry's message while the
    // registry cannot say where it lives.
    std::string missing(std::string_view nowhere) const {
        if (registry_ && !registry_->reachable()) return std::string(kUnreachableRegistry);
        return std::string(nowhere);
    }

    CodeRegistry* registry_ = nullptr;

private:
    std::set<std::string> unsaved_;
};

}  // namespace quillon::relay
