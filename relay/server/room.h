#pragma once
// One room's record: its secrets, its lead, its pupils' seats, the sockets
// of its hosts and displays, the current game and the room settings. It
// builds the room's state push and leaderboard; RoomService changes it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "relay/protocol/frame_reader.h"
#include "relay/server/rate_budget.h"
#include "relay/server/relay_peer.h"

namespace quillon::relay {

// What a seat has earned in the room's current round, and how fast it reports it.
struct SeatPlay {
    std::int64_t roundPoints = 0;
    // The last bunny round in which a correct tap of this seat scored.
    std::optional<std::int64_t> scoredTapRound;
    std::optional<RateBudget> scoreFrames;  // made at the seat's first score frame
};

struct Seat {
    std::string nickname;
    std::string packId = "panda";
    std::optional<std::string> avatarJson;
    std::int64_t score = 0;
    std::string seatToken;      // lets a re-join take the seat back at once
    RelayPeer* peer = nullptr;  // null while the pupil is away
    std::int64_t vacantSinceMs = 0;
    SeatPlay play;
};

struct RoomLead {
    std::string nickname;
    std::string packId = "panda";
    std::optional<std::string> avatarJson;
    std::int64_t score = 0;
    bool isPlayer = false;
};

struct RoomGame {
    std::string type = "idle";
    std::string status = "idle";
    Json config = Json::object();
    Json state = Json::object();
    // The round the lead's last "round_data" named; none before the first.
    std::optional<std::int64_t> round;
    // The last bunny round the lead broadcast in this game; none before the first.
    std::optional<std::int64_t> bunnyRound;
    std::int64_t endedAtMs = 0;  // when the game last ended
};

class Room {
public:
    Room(std::string code, std::string hostToken, std::string displayToken, int maxSeats, std::int64_t nowMs);

    const std::string& code() const { return code_; }
    const std::string& hostToken() const { return hostToken_; }
    const std::string& displayToken() const { return displayToken_; }
    // The presentation add-in's controller code: taken wherever the host
    // token is, by one controller socket at a time. Empty: none issued.
    const std::string& controllerCode() const { return controllerCode_; }
    // Gives a new code; the socket attached with the old one is no longer the controller.
    void setControllerCode(std::string code) {
        controllerCode_ = std::move(code);
        controllerPeer = nullptr;
    }
    // The socket attached with the controller code; null while none is.
    RelayPeer* controllerPeer = nullptr;
    int maxSeats() const { return maxSeats_; }

    Seat* seat(std::string_view nickname);
    // The seat whose name reads as this one (same name key), vacant or not.
    Seat* seatNamed(std::string_view name);
    // The seat the socket sits in.
    Seat* seatOf(const RelayPeer& peer);
    void removeSeat(std::string_view nickname);
    std::vector<Seat>& seats() { return seats_; }
    const std::vector<Seat>& seats() const { return seats_; }

    // Every socket of the room: hosts, seated pupils, displays; each once.
    std::vector<RelayPeer*> members() const;
    std::vector<RelayPeer*>& hosts() { return hosts_; }
    std::vector<RelayPeer*>& displays() { return displays_; }
    bool isHost(const RelayPeer& peer) const;
    // Takes the socket off the room wherever it sat; true when it was on it.
    bool removePeer(const RelayPeer& peer, std::int64_t nowMs);

    // The complete "classroom_state" push.
    Json stateFrame() const;
    // The game's players (the lead when it plays, then the pupils), highest
    // score first; equal scores keep the lead-then-seat order.
    Json leaderboard() const;
    // Every game starts from zero.
    void resetScores();
    // A new round: every seat may earn a round's points again.
    void newRound();

    void touch(std::int64_t nowMs) { lastActivityMs_ = nowMs; }
    std::int64_t lastActivityMs() const { return lastActivityMs_; }
    // Whether a lead's socket (a host) is in the room; since when none is.
    bool leadConnected() const { return !hosts_.empty(); }
    std::int64_t leadAwaySinceMs = 0;

    RoomLead lead;
    RoomGame game;
    std::string syncMode = "passive";
    std::string plan;
    bool pptSession = false;
    Json presentation;  // null until a display reports one

private:
    std::string code_;
    std::string hostToken_;
    std::string displayToken_;
    std::string controllerCode_;
    int maxSeats_;
    std::int64_t lastActivityMs_;
    std::vector<Seat> seats_;
    std::vector<RelayPeer*> hosts_;
    std::vector<RelayPeer*> displays_;
};

}  // namespace quillon::relay
