/*
 * Turns a live room into a JSON object and builds a room back from such an object. Writing copies
 * the fields as they stand; reading trusts none of them and checks type, length and range before a
 * value reaches the room. Each JSON object is read through its own reader, whose error is passed
 * to one shared check object, so the first problem found is the one reported. Times cross as ages
 * in milliseconds, taken against the caller's clock on the way out and turned back against the
 * caller's clock on the way in. Sockets are not stored, so a restored room has seats but nobody
 * connected.
 */
#include "relay/server/room_snapshot.h"

#include <algorithm>
#include <set>

#include "common/classroom/classroom_limits.h"
#include "relay/server/snapshot_bounds.h"
#include "relay/server/text_checks.h"

namespace quillon::relay {

namespace {

// Inclusive: a plan of 1024 bytes is restored, one of 1025 bytes refuses the whole room.
constexpr std::size_t kMaxStoredPlanBytes = 1024;

// Collects the first problem of a snapshot; every check after it is skipped.
class RoomSnapshotCheck {
public:
    // An empty text stands for "no problem", so each message given to fail() must be non-empty.
    bool ok() const { return error.empty(); }
    // Later calls leave the first message in place, so the order of the checks decides which
    // problem is reported.
    void fail(std::string why) {
        if (error.empty()) error = std::move(why);
    }
    // A text that is set, not too long and free of control characters.
    void label(std::string_view key, const std::optional<std::string>& value, std::size_t maxBytes) {
        // An absent value passes: a missing required field is already reported through take(), and
        // a missing optional one is allowed.
        if (!ok() || !value) return;
        if (value->empty() || value->size() > maxBytes || hasControl(*value)) fail(inQuotes(key) + " is not valid");
    }
    // Length counts code points, not bytes, so a nickname with accented letters gets as many
    // characters as a plain one: "Zoë" counts as 3 although it takes 4 bytes in UTF-8.
    void name(std::string_view key, const std::optional<std::string>& value) {
        if (!ok() || !value) return;
        if (isBlank(*value) || codePoints(*value) > classroom::kMaxNicknameCodePoints || hasControl(*value)) {
            fail(inQuotes(key) + " is not a valid nickname");
        }
    }
    // Both ends are allowed, and scores may be negative.
    void score(std::string_view key, const std::optional<std::int64_t>& value) {
        if (ok() && value && (*value < -kMaxStoredScore || *value > kMaxStoredScore)) fail(inQuotes(key) + " is out of range");
    }
    void avatar(std::string_view key, const std::optional<std::string>& value) {
        if (ok() && value && value->size() > classroom::kMaxAvatarBytes) fail(inQuotes(key) + " is too long");
    }
    // Must run after a reader's fields have been read and before their values are used; WHERE
    // names the part, such as "lead: ", in front of the reader's own error.
    void take(FrameReader& r, std::string_view where) {
        if (ok() && !r.ok()) fail(std::string(where) + r.error());
    }

    std::string error;
};

}  // namespace

Json roomSnapshot(const Room& room, std::int64_t nowMs) {
    Json lead = Json::object();
    lead["nickname"] = room.lead.nickname;
    lead["pack_id"] = room.lead.packId;
    // Left out when unset, so that reading it back gives an unset avatar again and not an empty
    // one.
    if (room.lead.avatarJson) lead["avatar_json"] = *room.lead.avatarJson;
    lead["score"] = room.lead.score;
    lead["is_player"] = room.lead.isPlayer;

    Json game = Json::object();
    game["type"] = room.game.type;
    game["status"] = room.game.status;
    game["config"] = room.game.config;
    game["state"] = room.game.state;

    Json seats = Json::array();
    for (const Seat& s : room.seats()) {
        Json seat = Json::object();
        seat["nickname"] = s.nickname;
        seat["pack_id"] = s.packId;
        if (s.avatarJson) seat["avatar_json"] = *s.avatarJson;
        seat["score"] = s.score;
        seat["seat_token"] = s.seatToken;
        // An occupied seat is written as 0 whatever its vacantSinceMs holds, since that time has
        // no meaning while a peer sits there.
        seat["vacant_ms"] = s.peer ? 0 : storedAge(s.vacantSinceMs, nowMs);
        seats.push_back(std::move(seat));
    }

    Json out = Json::object();
    out["code"] = room.code();
    out["host_token"] = room.hostToken();
    out["display_token"] = room.displayToken();
    // An empty code has to be left out, because the reading side refuses an empty
    // "controller_code".
    if (!room.controllerCode().empty()) out["controller_code"] = room.controllerCode();
    out["max_seats"] = room.maxSeats();
    out["lead"] = std::move(lead);
    out["game"] = std::move(game);
    out["sync_mode"] = room.syncMode;
    out["plan"] = room.plan;
    out["ppt_session"] = room.pptSession;
    if (!room.presentation.is_null()) out["presentation"] = room.presentation;
    out["seats"] = std::move(seats);
    out["idle_ms"] = storedAge(room.lastActivityMs(), nowMs);
    out["lead_away_ms"] = room.leadConnected() ? 0 : storedAge(room.leadAwaySinceMs, nowMs);
    return out;
}

// Returns null with the reason in *error, which must not be a null pointer; on success *error is
// left as it was. A refusal part way through drops the half-filled room with its unique_ptr, so a
// caller gets a whole room or none.
std::unique_ptr<Room> roomFromSnapshot(const Json& snapshot, std::int64_t nowMs, std::string* error) {
    const auto refused = [&](std::string why) {
        *error = std::move(why);
        return std::unique_ptr<Room>();
    };
    if (!snapshot.is_object()) return refused("a room is not an object");
    RoomSnapshotCheck check;
    FrameReader r(snapshot);
    const auto code = r.text("code", Need::required);
    const auto hostToken = r.text("host_token", Need::required);
    const auto displayToken = r.text("display_token", Need::required);
    const auto controllerCode = r.text("controller_code");
    const auto maxSeats = r.integer("max_seats", Need::required);
    const Json* lead = r.object("lead", Need::required);
    const Json* game = r.object("game", Need::required);
    const auto syncMode = r.text("sync_mode", Need::required);
    const auto plan = r.text("plan");
    const auto pptSession = r.boolean("ppt_session");
    const Json* presentation = r.object("presentation");
    const auto idleMs = r.integer("idle_ms");
    const auto leadAwayMs = r.integer("lead_away_ms");
    check.take(r, "");
    // Looked up directly, because the list is walked entry by entry below, each entry with a
    // reader of its own.
    const auto seats = snapshot.find("seats");
    if (check.ok() && (seats == snapshot.end() || !seats->is_array())) check.fail("\"seats\" must be a list");
    // Has to come before the checks below, which dereference the required values.
    if (!check.ok()) return refused(check.error);

    check.label("code", code, kMaxStoredCodeBytes);
    check.label("host_token", hostToken, kMaxStoredSecretBytes);
    check.label("display_token", displayToken, kMaxStoredSecretBytes);
    check.label("controller_code", controllerCode, kMaxStoredSecretBytes);
    // The ok() test comes first in each of these conditions, so a range is looked at only while
    // nothing has failed.
    if (check.ok() && (*maxSeats < 1 || *maxSeats > kMaxStoredMembers)) check.fail("\"max_seats\" is out of range");
    if (check.ok() && *syncMode != "passive" && *syncMode != "active" && *syncMode != "locked") {
        check.fail("\"sync_mode\" is not a sync mode");
    }
    if (check.ok() && plan && plan->size() > kMaxStoredPlanBytes) check.fail("\"plan\" is too long");
    // A full room passes: with "max_seats" 2, two seats are restored and three are refused.
    if (check.ok() && int(seats->size()) > *maxSeats) check.fail("more seats than the room has");
    if (!check.ok()) return refused(check.error);

    // Built only once the code, tokens and seat count have passed, as the constructor needs them
    // all.
    auto room = std::make_unique<Room>(*code, *hostToken, *displayToken, int(*maxSeats), nowMs);
    if (controllerCode) room->setControllerCode(*controllerCode);

    FrameReader l(*lead);
    const auto leadName = l.text("nickname", Need::required);
    const auto leadPack = l.text("pack_id");
    const auto leadAvatar = l.text("avatar_json");
    const auto leadScore = l.integer("score");
    const auto leadPlays = l.boolean("is_player");
    check.take(l, "lead: ");
    check.name("lead: nickname", leadName);
    check.label("lead: pack_id", leadPack, classroom::kMaxLabelBytes);
    check.avatar("lead: avatar_json", leadAvatar);
    check.score("lead: score", leadScore);
    if (!check.ok()) return refused(check.error);
    room->lead.nickname = *leadName;
    if (leadPack) room->lead.packId = *leadPack;
    // Assigned as an optional, so a missing avatar stays missing.
    room->lead.avatarJson = leadAvatar;
    room->lead.score = leadScore.value_or(0);
    room->lead.isPlayer = leadPlays.value_or(false);

    FrameReader g(*game);
    const auto gameType = g.text("type", Need::required);
    const auto gameStatus = g.text("status", Need::required);
    const Json* config = g.object("config", Need::required);
    const Json* state = g.object("state", Need::required);
    check.take(g, "game: ");
    check.label("game: type", gameType, classroom::kMaxLabelBytes);
    check.label("game: status", gameStatus, classroom::kMaxLabelBytes);
    if (!check.ok()) return refused(check.error);
    room->game.type = *gameType;
    room->game.status = *gameStatus;
    room->game.config = *config;
    room->game.state = *state;

    std::set<std::string> names;
    for (const Json& entry : *seats) {
        if (!entry.is_object()) return refused("a seat is not an object");
        FrameReader s(entry);
        Seat seat;
        const auto nickname = s.text("nickname", Need::required);
        const auto packId = s.text("pack_id");
        seat.avatarJson = s.text("avatar_json");
        const auto score = s.integer("score");
        const auto token = s.text("seat_token", Need::required);
        const auto vacantMs = s.integer("vacant_ms");
        check.take(s, "seat: ");
        check.name("seat: nickname", nickname);
        check.label("seat: pack_id", packId, classroom::kMaxLabelBytes);
        check.avatar("seat: avatar_json", seat.avatarJson);
        check.score("seat: score", score);
        check.label("seat: seat_token", token, kMaxStoredSecretBytes);
        // The insert both tests and records the name: a second "Mia" makes it return false. The
        // lead's nickname is compared separately as it is not in the set, and gets the same
        // message. Names are compared exactly.
        if (check.ok() && (!names.insert(*nickname).second || *nickname == *leadName)) {
            check.fail("two seats share the nickname " + inQuotes(*nickname));
        }
        if (!check.ok()) return refused(check.error);
        seat.nickname = *nickname;
        if (packId) seat.packId = *packId;
        seat.score = score.value_or(0);
        seat.seatToken = *token;
        // Every socket is gone: each seat is held from its own leaving, or from now.
        seat.vacantSinceMs = restoredSince(vacantMs.value_or(0), nowMs);
        // Appended in stored order, so the seats keep the order they had when written.
        room->seats().push_back(std::move(seat));
    }
    room->syncMode = *syncMode;
    room->plan = plan.value_or("");
    room->pptSession = pptSession.value_or(false);
    if (presentation) room->presentation = *presentation;
    // Uses the stored age and not nowMs, so that a restore does not start the room's idle time
    // over; a missing age counts as 0, that is, active just now.
    room->touch(restoredSince(idleMs.value_or(0), nowMs));
    // A lead who was connected was written as 0, so their absence starts at the restore.
    room->leadAwaySinceMs = restoredSince(leadAwayMs.value_or(0), nowMs);
    return room;
}

}  // namespace quillon::relay
