#pragma once
// The room part of the relay: every room action, the rooms they act on, and
// the rules that keep one client from acting for another.
//
// Guarantees: lead actions need the room's host token; a pupil acts only
// under the nickname its socket is seated with; "from" and "from_host" on
// relayed frames are the relay's own; a held seat, vacant or not, comes back
// only with its seat token, which no one but its holder is ever sent, and no
// one joins under a name that reads as a member's or the lead's; a pupil's
// score moves only while a game runs, by at most the configured bound a
// frame, what a round of that game can give and a bounded number of frames;
// what a pupil's socket has the room pass on is bounded in frames and bytes,
// and a socket over it is closed; after every change each member gets a complete
// room state (changes made while handling one batch of frames share one
// push). A refused request gets an "ok": false reply and changes nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include <QObject>

#include "relay/server/join_rate_limiter.h"
#include "relay/server/rate_budget.h"
#include "relay/server/relay_clock.h"
#include "relay/server/relay_service.h"
#include "relay/server/relay_settings.h"
#include "relay/server/room.h"
#include "relay/server/secret_source.h"

namespace quillon::relay {

class RoomService : public RelayService {
public:
    RoomService(const RelaySettings& settings, const RelayClock& clock, SecretSource& secrets);
    // With a limiter that other services share, so that one address has one
    // budget of attempts across rooms and quizzes. It must outlive the service.
    RoomService(const RelaySettings& settings, const RelayClock& clock, SecretSource& secrets,
                JoinRateLimiter& limiter);
    ~RoomService() override;

    void registerActions(ActionTable& table) override;
    void peerGone(RelayPeer& peer) override;
    // Closes idle rooms and gives up long-vacant seats.
    void tick() override;
    std::string_view codeKey() const override { return "classroom_code"; }
    std::string_view codeKind() const override { return "room"; }
    bool holdsCode(const std::string& code) const override { return rooms_.count(code) != 0; }
    std::vector<std::string> codes() const override;
    void codeTaken(const std::string& code) override;
    Json ownerLostFrame(const std::string& code, OwnerLoss why) const override;
    Json snapshot(const std::string& code) const override;
    bool restore(const Json& snapshot, std::string* error) override;

    std::size_t roomCount() const { return rooms_.size(); }
    const Room* room(const std::string& code) const;

private:
    RoomService(const RelaySettings& settings, const RelayClock& clock, SecretSource& secrets,
                JoinRateLimiter* shared);
    struct NewRoom {
        std::string leadName;
        std::optional<std::string> packId;
        std::optional<std::string> avatar;
        bool leadPlays = false;
        std::string plan;
        bool presentationRoom = false;
    };
    void onCreate(RelayPeer& peer, const Json& frame);
    void openRoom(RelayPeer& peer, const std::string& code, const NewRoom& made);
    std::string drawCode();
    void onJoin(RelayPeer& peer, const Json& frame);
    void onRejoin(RelayPeer& peer, const Json& frame);
    void onBindDisplay(RelayPeer& peer, const Json& frame);
    void onClose(RelayPeer& peer, const Json& frame);
    void onSetSyncMode(RelayPeer& peer, const Json& frame);
    void onSetLeadPlayer(RelayPeer& peer, const Json& frame);
    void onStartGame(RelayPeer& peer, const Json& frame, bool restart);
    void onEndGame(RelayPeer& peer, const Json& frame);
    void onGameState(RelayPeer& peer, const Json& frame);
    void onGameEvent(RelayPeer& peer, const Json& frame);
    void onScoreUpdate(RelayPeer& peer, const Json& frame);
    void onLeadScore(RelayPeer& peer, const Json& frame);
    void onBunnyTap(RelayPeer& peer, const Json& frame);
    void onBunnyRound(RelayPeer& peer, const Json& frame);
    void onDisplayCommand(RelayPeer& peer, const Json& frame);
    void onSetPresentation(RelayPeer& peer, const Json& frame);
    void onRenewControllerCode(RelayPeer& peer, const Json& frame);

    // The room of a lead action, after checking the host token; null (and
    // refused) otherwise.
    Room* leadRoom(RelayPeer& peer, const Json& frame, std::string_view action);
    Room* findRoom(const std::string& code);
    bool allowAttempt(RelayPeer& peer, std::string_view replyType, std::string_view action);
    void leaveCurrent(RelayPeer& peer);
    // Tells the pupils and displays when the room's last lead socket left or
    // one came back (WAS: whether one was there before the change).
    void leadPresence(Room& room, bool was);
    void sendLeadNotice(const std::vector<RelayPeer*>& peers, const Room& room);
    // REASON_CODE is the stable code of common/classroom/room_notices.h, REASON its English text.
    void closeRoom(Room& room, std::string_view reasonCode, std::string_view reason);
    void changed(Room& room);
    void flushStates();
    std::int64_t clampDelta(std::int64_t delta) const;

    void reply(RelayPeer& peer, const Json& frame);
    void refuse(RelayPeer& peer, std::string_view type, std::string_view error, std::string_view action);
    void broadcast(std::vector<RelayPeer*> peers, const Json& frame);
    // Counts what the sender has the room pass on; false, and the sender's
    // socket closed, once it is over its budget.
    bool spend(RelayPeer& peer, const Room& room, double frames, double bytes);
    // Sends a frame on the sender's behalf, counting its bytes when `counted`.
    void passOn(RelayPeer& sender, const Room& room, bool counted, const std::vector<RelayPeer*>& peers,
                const Json& frame);

    const RelaySettings& settings_;
    const RelayClock& clock_;
    SecretSource& secrets_;
    std::unique_ptr<JoinRateLimiter> ownLimiter_;
    JoinRateLimiter& limiter_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    struct Outflow {
        RateBudget frames;
        RateBudget bytes;
        bool cut = false;  // over its budget: closed, and nothing more of it is passed on
    };
    std::unordered_map<const RelayPeer*, Outflow> outflow_;
    std::set<std::string> dirty_;
    bool flushQueued_ = false;
    QObject flushContext_;
};

}  // namespace quillon::relay
