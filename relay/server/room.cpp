/*
 * Keeps one room's seats and socket lists in plain vectors, searched in order, and builds the JSON
 * pushed to clients from them. Sockets are held as bare pointers that the room does not own, so a
 * socket must go through removePeer before it is destroyed. A seat outlives its socket: removePeer
 * only empties it, and removeSeat is what drops the pupil with the score.
 */
#include "relay/server/room.h"

#include <algorithm>

#include "relay/server/text_checks.h"

namespace quillon::relay {

Room::Room(std::string code, std::string hostToken, std::string displayToken, int maxSeats, std::int64_t nowMs)
    : code_(std::move(code)),
      hostToken_(std::move(hostToken)),
      displayToken_(std::move(displayToken)),
      maxSeats_(maxSeats),
      lastActivityMs_(nowMs) {}

// Exact match on the nickname. The pointer leads into the seats vector, so adding or removing a
// seat may leave it dangling; look the seat up again afterwards.
Seat* Room::seat(std::string_view nickname) {
    for (auto& s : seats_) {
        if (s.nickname == nickname) return &s;
    }
    return nullptr;
}

Seat* Room::seatNamed(std::string_view name) { return entryNamed(seats_, name); }

Seat* Room::seatOf(const RelayPeer& peer) {
    for (auto& s : seats_) {
        if (s.peer == &peer) return &s;
    }
    return nullptr;
}

void Room::removeSeat(std::string_view nickname) {
    std::erase_if(seats_, [&](const Seat& s) { return s.nickname == nickname; });
}

std::vector<RelayPeer*> Room::members() const {
    std::vector<RelayPeer*> out;
    out.reserve(hosts_.size() + seats_.size() + displays_.size());
    out.insert(out.end(), hosts_.begin(), hosts_.end());
    for (const auto& s : seats_) {
        // A vacant seat has no socket, so callers can send to each pointer returned without a null
        // check.
        if (s.peer) out.push_back(s.peer);
    }
    out.insert(out.end(), displays_.begin(), displays_.end());
    return out;
}

bool Room::isHost(const RelayPeer& peer) const {
    return std::find(hosts_.begin(), hosts_.end(), &peer) != hosts_.end();
}

// A seat emptied here keeps its nickname, token and score. Clearing the controller alone does not
// count as found.
bool Room::removePeer(const RelayPeer& peer, std::int64_t nowMs) {
    if (controllerPeer == &peer) controllerPeer = nullptr;
    bool found = std::erase(hosts_, &peer) > 0;
    // The erase stands before "|| found" on purpose: the other way round, a socket found among the
    // hosts would short-circuit and stay in the displays.
    found = std::erase(displays_, &peer) > 0 || found;
    for (auto& s : seats_) {
        if (s.peer == &peer) {
            s.peer = nullptr;
            s.vacantSinceMs = nowMs;
            found = true;
        }
    }
    return found;
}

// Vacant seats are listed too. The tokens and the controller code stay out, since this is pushed
// to clients.
Json Room::stateFrame() const {
    Json names = Json::array();
    Json packs = Json::object();
    Json avatars = Json::object();
    Json scores = Json::object();
    for (const auto& s : seats_) {
        names.push_back(s.nickname);
        packs[s.nickname] = s.packId;
        if (s.avatarJson) avatars[s.nickname] = *s.avatarJson;
        scores[s.nickname] = s.score;
    }
    Json leadObject = Json::object();
    leadObject["nickname"] = lead.nickname;
    leadObject["pack_id"] = lead.packId;
    if (lead.avatarJson) leadObject["avatar_json"] = *lead.avatarJson;
    leadObject["score"] = lead.score;

    Json current = Json::object();
    current["type"] = game.type;
    current["status"] = game.status;
    current["config"] = game.config;
    current["state"] = game.state;

    Json out = Json::object();
    out["type"] = "classroom_state";
    out["classroom_code"] = code_;
    out["student_names"] = std::move(names);
    out["player_pack_ids"] = std::move(packs);
    out["player_avatars"] = std::move(avatars);
    out["student_scores"] = std::move(scores);
    out["lead"] = std::move(leadObject);
    out["lead_is_player"] = lead.isPlayer;
    out["lead_connected"] = leadConnected();
    out["current_game"] = std::move(current);
    out["sync_mode"] = syncMode;
    out["max_seats"] = maxSeats_;
    out["display_bound"] = !displays_.empty();
    // The key is absent, not null, until there is a presentation.
    if (!presentation.is_null()) out["presentation"] = presentation;
    out["is_ppt_session"] = pptSession;
    return out;
}

Json Room::leaderboard() const {
    struct Entry {
        std::string nickname;
        std::int64_t score;
        bool isLead;
    };
    std::vector<Entry> entries;
    if (lead.isPlayer && !lead.nickname.empty()) entries.push_back({lead.nickname, lead.score, true});
    for (const auto& s : seats_) entries.push_back({s.nickname, s.score, false});
    // With the lead at 5 and seats at 7 and 5, the order is the first seat, the lead, the second
    // seat.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    Json out = Json::array();
    for (const auto& e : entries) {
        Json row = Json::object();
        row["nickname"] = e.nickname;
        row["score"] = e.score;
        row["is_lead"] = e.isLead;
        out.push_back(std::move(row));
    }
    return out;
}

void Room::resetScores() {
    lead.score = 0;
    for (auto& s : seats_) s.score = 0;
}

// Total scores stay, and so does each seat's scoreFrames budget, so a new round does not refill
// it.
void Room::newRound() {
    for (auto& s : seats_) {
        s.play.roundPoints = 0;
        s.play.scoredTapRound.reset();
    }
}

}  // namespace quillon::relay
