/*
 * Runs the rooms of one relay. Each handler reads a JSON frame, checks it and the sender's right
 * to send it, changes the Room and answers, so a refused frame gets an error reply and the room's
 * game data stays as it was. Clients get results two ways: direct replies and broadcasts go out at
 * once, while changed() marks the room and flushStates() later pushes its whole state to the
 * members. A socket's membership and the room's own lists describe the same fact and are updated
 * together, mostly through leaveCurrent. Rooms live in rooms_ until closeRoom destroys them, so no
 * Room pointer may be used after that call; tick() must run regularly for idle rooms, absent leads
 * and vacant seats to expire.
 */
#include "relay/server/room_service.h"

#include <algorithm>

#include <QTimer>

#include "common/classroom/classroom_limits.h"
#include "common/classroom/room_notices.h"
#include "relay/protocol/frame_writer.h"
#include "relay/server/relay_log.h"
#include "relay/server/room_snapshot.h"
#include "relay/server/room_play_bounds.h"
#include "relay/server/text_checks.h"

namespace quillon::relay {

namespace {

// Scores stay within what every JSON reader holds exactly.
constexpr std::int64_t kMaxScore = 9007199254740991;
using classroom::kMaxAvatarBytes;
using classroom::kMaxNicknameCodePoints;
constexpr std::size_t kMaxShortText = classroom::kMaxLabelBytes;  // pack ids, game types, event names
// Bounds the plan text a creator may attach; onCreate counts its bytes, not its characters.
constexpr std::size_t kMaxPlanBytes = 1024;

// Events that steer every device's game: only the room's host may send them.
const std::set<std::string, std::less<>> kHostOnlyEvents = {"round_data", "round_end", "lesson_sync"};
// The presentation's own events: only a bound display or the room's host may send them.
const std::set<std::string, std::less<>> kDisplayEvents = {"presentation_slide", "presentation_activity",
                                                           "presentation_activity_closed"};
// Compared with the encoded JSON of the presentation object, so keys, quotes and escapes count
// towards the 8192 bytes as well as the values.
constexpr std::size_t kMaxPresentationBytes = 8192;
// A pupil's answer to the presentation's multiple-choice activity: it goes to
// the room's hosts and its bound displays (the add-in that asked, also when
// it only displays a room the app made), whatever the sender addressed, and
// never to another pupil.
constexpr std::string_view kAnswerEvent = "presentation_mcq_answer";

// The room's hosts and displays, each socket once.
std::vector<RelayPeer*> hostsAndDisplays(Room& room) {
    // The creator of a presentation room stands in both lists. Without the search below it would
    // get each answer twice.
    std::vector<RelayPeer*> out = room.hosts();
    for (RelayPeer* d : room.displays())
        if (std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
    return out;
}

// Looks in the room's own list instead of at the peer's role: the socket that creates a
// presentation room has the host role and is a display as well.
bool isDisplayOf(Room& room, const RelayPeer& peer) {
    const auto& displays = room.displays();
    return std::find(displays.begin(), displays.end(), &peer) != displays.end();
}

// Whether the token is the room's host token, or its controller code used on
// the one socket that attached with it.
bool holdsLeadKey(const Room& room, const RelayPeer& peer, const std::string& token) {
    // The host token is accepted from any socket, attached or not. The controller code counts just
    // on the socket that onRejoin recorded as controllerPeer, so a copy of the code sent from
    // another socket opens nothing here.
    if (sameSecret(token, room.hostToken())) return true;
    return !room.controllerCode().empty() && room.controllerPeer == &peer && sameSecret(token, room.controllerCode());
}

// Empty when the (trimmed) text may be used as a nickname, else why not.
std::string nameProblem(std::string_view name) { return nicknameProblem(name, kMaxNicknameCodePoints); }

// A game runs in the room, or has just ended and its players' last reports
// are still on their way.
bool scoresOpen(const Room& room, std::int64_t nowMs) {
    // An "idle" game type means there is nothing to score, whatever the status says.
    if (room.game.type == "idle") return false;
    if (room.game.status == "active") return true;
    // The limit is inclusive: for a game ended at 10,000 ms, a report handled at 15,000 ms still
    // counts and one at 15,001 ms does not. Taps do not use this window; onBunnyTap asks for an
    // active game.
    return room.game.status == "ended" && nowMs - room.game.endedAtMs <= kLateScoreMs;
}

// Empty when a short label (pack id, game type, event name) is acceptable.
std::string labelProblem(std::string_view key, std::string_view value) {
    if (value.empty()) return "\"" + std::string(key) + "\" must not be empty";
    // The length is in bytes, unlike nicknames, which are limited in code points.
    if (value.size() > kMaxShortText || hasControl(value)) return "\"" + std::string(key) + "\" is not a valid name";
    return {};
}

}  // namespace

RoomService::RoomService(const RelaySettings& settings, const RelayClock& clock, SecretSource& secrets)
    : RoomService(settings, clock, secrets, nullptr) {}

// Shares the caller's limiter, so attempts are counted together with those of whoever else uses
// it. The service keeps a reference, so the limiter must outlive it.
RoomService::RoomService(const RelaySettings& settings, const RelayClock& clock, SecretSource& secrets,
                         JoinRateLimiter& limiter)
    : RoomService(settings, clock, secrets, &limiter) {}

// Both public constructors end here. A null pointer makes the service build its own limiter.
// limiter_ may refer to *ownLimiter_, so ownLimiter_ has to be declared before it in the class:
// members are initialized in declaration order, not in the order of this list.
RoomService::RoomService(const RelaySettings& settings, const RelayClock& clock, SecretSource& secrets,
                         JoinRateLimiter* shared)
    : settings_(settings),
      clock_(clock),
      secrets_(secrets),
      ownLimiter_(shared ? nullptr : std::make_unique<JoinRateLimiter>(settings.joinsPerWindow, settings.joinWindowMs)),
      limiter_(shared ? *shared : *ownLimiter_) {}

RoomService::~RoomService() = default;

// Fills the table with callbacks that hold this service's address, so the service must live as
// long as the table is used. Start and restart share one handler and differ by its last argument.
void RoomService::registerActions(ActionTable& table) {
    auto bind = [this](void (RoomService::*handler)(RelayPeer&, const Json&)) {
        return [this, handler](RelayPeer& peer, const Json& frame) { (this->*handler)(peer, frame); };
    };
    table["create_classroom"] = bind(&RoomService::onCreate);
    table["join_classroom"] = bind(&RoomService::onJoin);
    table["rejoin_classroom"] = bind(&RoomService::onRejoin);
    table["bind_display"] = bind(&RoomService::onBindDisplay);
    table["close_classroom"] = bind(&RoomService::onClose);
    table["set_sync_mode"] = bind(&RoomService::onSetSyncMode);
    table["set_lead_player"] = bind(&RoomService::onSetLeadPlayer);
    table["classroom_start_game"] = [this](RelayPeer& p, const Json& f) { onStartGame(p, f, false); };
    table["classroom_restart_game"] = [this](RelayPeer& p, const Json& f) { onStartGame(p, f, true); };
    table["classroom_end_game"] = bind(&RoomService::onEndGame);
    table["classroom_game_state"] = bind(&RoomService::onGameState);
    table["classroom_game_event"] = bind(&RoomService::onGameEvent);
    table["classroom_score_update"] = bind(&RoomService::onScoreUpdate);
    table["classroom_lead_score"] = bind(&RoomService::onLeadScore);
    table["classroom_bunny_tap"] = bind(&RoomService::onBunnyTap);
    table["classroom_bunny_round"] = bind(&RoomService::onBunnyRound);
    table["display_command"] = bind(&RoomService::onDisplayCommand);
    table["set_presentation"] = bind(&RoomService::onSetPresentation);
    table["renew_controller_code"] = bind(&RoomService::onRenewControllerCode);
}

const Room* RoomService::room(const std::string& code) const {
    const auto it = rooms_.find(code);
    return it == rooms_.end() ? nullptr : it->second.get();
}

// The pointer stays good while the room is in rooms_, as the map owns each Room through a
// unique_ptr. closeRoom ends its life, so a caller must not use it afterwards.
Room* RoomService::findRoom(const std::string& code) {
    const auto it = rooms_.find(code);
    return it == rooms_.end() ? nullptr : it->second.get();
}

// ---- membership -----------------------------------------------------------

void RoomService::onCreate(RelayPeer& peer, const Json& frame) {
    // Creation has two stages: this handler checks the request, and openRoom builds the room once
    // a free code is known. The attempt is counted before the frame is read, so malformed requests
    // use up the allowance too.
    constexpr std::string_view type = "classroom_created";
    if (!allowAttempt(peer, type, "create_classroom")) return;
    FrameReader r(frame);
    const auto hostName = r.text("host_name");
    const auto plan = r.text("plan");
    const auto leadPlays = r.boolean("lead_is_player");
    const auto packId = r.text("lead_pack_id");
    const auto avatar = r.text("lead_avatar_json");
    r.boolean("debug");
    const bool presentationRoom = r.boolean("is_ppt_session").value_or(false);
    if (!r.ok()) return refuse(peer, type, r.error(), "create_classroom");

    // An absent, empty or blank name becomes "Lead", which then passes the same check as a typed
    // one. `given` is a view into the frame's text, hence the copy into `name`.
    const std::string_view given = hostName ? trimmed(*hostName) : std::string_view();
    const std::string name = given.empty() ? std::string("Lead") : std::string(given);
    std::string problem = nameProblem(name);
    // Each check runs just while no problem has been found, so the client hears of the first one.
    if (problem.empty() && packId) problem = labelProblem("lead_pack_id", *packId);
    if (problem.empty() && avatar && avatar->size() > kMaxAvatarBytes) problem = "\"lead_avatar_json\" is too long";
    if (problem.empty() && plan && plan->size() > kMaxPlanBytes) problem = "\"plan\" is too long";
    if (!problem.empty()) return refuse(peer, type, problem, "create_classroom");

    // Gathers the checked values in an object of its own, because the registry's answer may come
    // after this handler has returned and its frame is gone. The callback captures a copy.
    NewRoom made{name, packId, avatar, leadPlays.value_or(false), plan.value_or(""), presentationRoom};
    if (registry_) {
        // The code must be free on every relay: the registry claims it first.
        registry_->claim(peer, codeKind(), [this] { return drawCode(); },
                         [this, &peer, made, type](std::optional<std::string> code, const std::string& error) {
                             if (!code) return refuse(peer, type, error, "create_classroom");
                             openRoom(peer, *code, made);
                         });
        return;
    }
    // Without a registry a code needs to be free on this relay alone, so the room opens within
    // this call.
    const std::string code = drawCode();
    if (code.empty()) return refuse(peer, type, "The relay has no free room code; try again later", {});
    openRoom(peer, code, made);
}

// Draws until a code is free among this relay's rooms, at most 64 times. The result is empty when
// the last draw is still taken or the source gave nothing, so a caller must check for that. The
// registry gets this function as its source of candidates, which keeps codes already used here out
// of its claims.
std::string RoomService::drawCode() {
    std::string code;
    for (int attempt = 0; attempt < 64 && (code.empty() || rooms_.count(code)); ++attempt) code = secrets_.roomCode();
    return rooms_.count(code) ? std::string() : code;
}

void RoomService::openRoom(RelayPeer& peer, const std::string& code, const NewRoom& made) {
    constexpr std::string_view type = "classroom_created";
    const std::string& name = made.leadName;
    const auto& packId = made.packId;
    const bool presentationRoom = made.presentationRoom;
    // The socket leaves its former room first. The membership assigned below overwrites the old
    // room code, after which leaveCurrent could no longer find that room and the socket would stay
    // in its lists.
    leaveCurrent(peer);
    auto room = std::make_unique<Room>(code, secrets_.token(), secrets_.pin(), settings_.maxSeats, clock_.nowMs());
    room->lead.nickname = name;
    if (packId) room->lead.packId = *packId;
    room->lead.avatarJson = made.avatar;
    room->lead.isPlayer = made.leadPlays;
    room->plan = made.plan;
    room->hosts().push_back(&peer);
    peer.membership = {code, PeerRole::host, {}};
    if (presentationRoom) {
        // The add-in opens its room as its host and its bound display, and
        // hands a controller code (never its host token) to the lead.
        room->pptSession = true;
        // The creator is added to the displays without the PIN exchange, and below gets the same
        // frame allowance that onBindDisplay gives.
        room->displays().push_back(&peer);
        room->setControllerCode(secrets_.token());
        peer.allowFrames(settings_.maxSlideFrameBytes);
    }

    Json out = okReply(type);
    out["classroom_code"] = code;
    out["host_token"] = room->hostToken();
    out["display_token"] = room->displayToken();
    if (presentationRoom) out["controller_code"] = room->controllerCode();
    // Taken before the unique_ptr is moved into the map. The move hands over ownership and leaves
    // the Room where it is, so the reference still holds for changed() below.
    Room& created = *room;
    rooms_.emplace(code, std::move(room));
    // The tokens go to the creator's socket alone. As changed() just queues a push, this reply is
    // sent before the room's first state frame.
    reply(peer, out);
    logRoomEvent(code, "created by lead " + inQuotes(name) + " from " + peer.address().toStdString());
    changed(created);
}

// Seats a pupil. The nickname decides the case: an unknown name gets a new seat, a held one is
// taken back with its seat token, and a socket that joins again under the name it already holds
// needs no token and just refreshes its pack and avatar. All refusals come before the socket
// leaves its present room, so a failed join costs it nothing there.
void RoomService::onJoin(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view type = "classroom_joined";
    if (!allowAttempt(peer, type, "join_classroom")) return;
    FrameReader r(frame);
    const auto code = r.text("classroom_code", Need::required);
    const auto typed = r.text("nickname", Need::required);
    const auto packId = r.text("mascot_pack_id");
    const auto avatar = r.text("avatar_json");
    const auto seatToken = r.text("seat_token");
    if (!r.ok()) return refuse(peer, type, r.error(), "join_classroom");
    Room* room = findRoom(*code);
    if (!room) return refuse(peer, type, missing("No room with this code"), "join_classroom");

    const std::string nickname(trimmed(*typed));
    std::string problem = nameProblem(nickname);
    // The lead has no seat, so seatNamed() would not find this clash. onSetLeadPlayer makes the
    // opposite check, and together they keep the lead's name apart from the pupils' names.
    if (problem.empty() && nameKey(nickname) == nameKey(room->lead.nickname)) problem = "Nickname already taken";
    if (problem.empty() && packId) problem = labelProblem("mascot_pack_id", *packId);
    if (problem.empty() && avatar && avatar->size() > kMaxAvatarBytes) problem = "\"avatar_json\" is too long";
    if (!problem.empty()) return refuse(peer, type, problem, "join_classroom");

    Seat* seat = room->seatNamed(nickname);
    const bool rejoin = seat != nullptr;
    if (seat && seat->peer != &peer) {
        // A seat is its pupil's for as long as it is held, vacant or not:
        // only its token takes it back, so no one takes a name and a score
        // by typing them.
        if (!seatToken || !sameSecret(*seatToken, seat->seatToken)) {
            logRoomEvent(*code, "refused a join as " + inQuotes(seat->nickname) + " from " +
                                    peer.address().toStdString() + ": the seat is held for its pupil");
            return refuse(peer, type, "Nickname already taken", "join_classroom");
        }
        if (seat->peer) {
            // The seat's owner is back on a new socket; the old one may not
            // be known dead yet. It loses the seat and is closed.
            RelayPeer* old = seat->peer;
            // removePeer has to vacate the seat and not erase it, because `seat` is used further
            // down. The old socket's membership is cleared before it is closed, so that its later
            // peerGone finds no room to leave and cannot disturb the new holder.
            room->removePeer(*old, clock_.nowMs());
            old->membership = {};
            old->close(QStringLiteral("Seat taken over by a new connection"));
        }
    }
    // Just a new seat needs room. Vacant seats count as taken: with 30 seats, 28 pupils connected
    // and 2 away, a new name is refused while the two absent pupils can still come back.
    if (!seat && static_cast<int>(room->seats().size()) >= room->maxSeats()) {
        return refuse(peer, type, "Room is full", "join_classroom");
    }
    // Must come before seat->peer is set below, or removing the socket from this same room would
    // also undo the seat it is about to take. A socket that already holds this seat skips the
    // step.
    if (!seat || seat->peer != &peer) leaveCurrent(peer);
    if (!seat) {
        room->seats().push_back(Seat{nickname, "panda", std::nullopt, 0, secrets_.token(), nullptr, 0, {}});
        // The pointer is taken after push_back, since growing the list may move the seats already
        // in it.
        seat = &room->seats().back();
    }
    seat->peer = &peer;
    if (packId) seat->packId = *packId;
    if (avatar) seat->avatarJson = *avatar;
    peer.membership = {*code, PeerRole::pupil, seat->nickname};
    room->touch(clock_.nowMs());

    // The seat token goes to this socket alone: it is the seat's holder now.
    Json out = okReply(type);
    out["classroom_code"] = *code;
    out["nickname"] = seat->nickname;
    out["seat_token"] = seat->seatToken;
    out["rejoined"] = rejoin;
    // Sent before the lead notice and the queued state push, so the client knows its seat before
    // it hears about the room.
    reply(peer, out);
    // A pupil who comes into a room whose lead is away hears so at once, as those already there did.
    if (!room->leadConnected()) sendLeadNotice({&peer}, *room);
    logRoomEvent(*code, (rejoin ? "pupil " + inQuotes(seat->nickname) + " took their seat back from "
                                : "pupil " + inQuotes(seat->nickname) + " joined from ") +
                            peer.address().toStdString());
    changed(*room);
}

// Attaches a socket as a host, by the host token or by the controller code. Several sockets may be
// attached with the host token at once; the code works for one at a time.
void RoomService::onRejoin(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view type = "classroom_rejoined";
    if (!allowAttempt(peer, type, "rejoin_classroom")) return;
    FrameReader r(frame);
    const auto code = r.text("classroom_code", Need::required);
    const auto token = r.text("host_token", Need::required);
    if (!r.ok()) return refuse(peer, type, r.error(), "rejoin_classroom");
    Room* room = findRoom(*code);
    if (!room) return refuse(peer, type, missing("No room with this code"), "rejoin_classroom");
    // The host token is tried first, so a socket that presents it is not recorded as the
    // controller and is not removed when the controller code is renewed.
    const bool withHostToken = sameSecret(*token, room->hostToken());
    const bool withControllerCode = !withHostToken && !room->controllerCode().empty() &&
                                    sameSecret(*token, room->controllerCode());
    if (!withHostToken && !withControllerCode) {
        logRoomEvent(*code, "refused a host attach from " + peer.address().toStdString() + ": wrong host token");
        return refuse(peer, type, "Wrong host token", "rejoin_classroom");
    }
    if (withControllerCode) {
        // One controller at a time: the code attaches again once its socket is gone.
        if (room->controllerPeer && room->controllerPeer != &peer) {
            logRoomEvent(*code, "refused a controller attach from " + peer.address().toStdString() +
                                    ": the controller code is in use");
            return refuse(peer, type, "This controller code is in use on another device", "rejoin_classroom");
        }
    }
    // Read before the lists change: leadPresence compares it with the situation afterwards to
    // decide whether the members must be told.
    const bool leadWasThere = room->leadConnected();
    // A host that attaches again keeps its place. Adding it a second time would put a duplicate in
    // the list of hosts, and it would then receive frames twice.
    if (!room->isHost(peer)) {
        leaveCurrent(peer);
        room->hosts().push_back(&peer);
        peer.membership = {*code, PeerRole::host, {}};
    }
    // From here on holdsLeadKey accepts the controller code in this socket's frames.
    if (withControllerCode) room->controllerPeer = &peer;
    room->touch(clock_.nowMs());
    Json out = okReply(type);
    out["classroom_code"] = *code;
    reply(peer, out);
    logRoomEvent(*code, std::string(withControllerCode ? "controller" : "host") + " attached from " +
                            peer.address().toStdString());
    leadPresence(*room, leadWasThere);
    changed(*room);
}

// Binds a socket as a display by the room's PIN. A right PIN counts as room activity and is
// answered with "display_bound" even when the sender is the room's host, which keeps its role and
// is not added to the displays.
void RoomService::onBindDisplay(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view type = "display_bound";
    if (!allowAttempt(peer, type, "bind_display")) return;
    FrameReader r(frame);
    const auto code = r.text("classroom_code", Need::required);
    const auto pin = r.text("display_token", Need::required);
    if (!r.ok()) return refuse(peer, type, r.error(), "bind_display");
    Room* room = findRoom(*code);
    if (!room) return refuse(peer, type, missing("No room with this code"), "bind_display");
    if (!sameSecret(*pin, room->displayToken())) return refuse(peer, type, "Wrong display PIN", "bind_display");
    room->touch(clock_.nowMs());
    // A lead's device re-sends the PIN after a reconnect; it stays the host.
    if (!room->isHost(peer) && peer.membership.role != PeerRole::display) {
        leaveCurrent(peer);
        room->displays().push_back(&peer);
        peer.membership = {*code, PeerRole::display, {}};
        peer.allowFrames(settings_.maxSlideFrameBytes);
        logRoomEvent(*code, "display bound from " + peer.address().toStdString());
        changed(*room);
    }
    reply(peer, okReply(type));
}

void RoomService::onClose(RelayPeer& peer, const Json& frame) {
    Room* room = leadRoom(peer, frame, "close_classroom");
    if (!room) return;
    closeRoom(*room, classroom::kClosedByTeacher, "The teacher closed the room");
}

// To be called when a socket is gone, while the peer object still exists. Its budget is dropped
// first because outflow_ is keyed by address: a later peer created at the same address would
// otherwise inherit the spent budget and the cut mark.
void RoomService::peerGone(RelayPeer& peer) {
    outflow_.erase(&peer);
    // A copy, because leaveCurrent clears the membership and the log lines below still need the
    // role, the code and the nickname.
    const PeerMembership was = peer.membership;
    if (was.role == PeerRole::none) return;
    leaveCurrent(peer);
    if (was.role == PeerRole::pupil) logRoomEvent(was.roomCode, "pupil " + inQuotes(was.nickname) + " disconnected");
    if (was.role == PeerRole::host) logRoomEvent(was.roomCode, "host disconnected");
    if (was.role == PeerRole::display) logRoomEvent(was.roomCode, "display disconnected");
}

// Takes the socket out of its room, if it has one, and clears its membership. A pupil's seat is
// held for a return; tick() gives it up later. If the lead's presence changed by this, the
// remaining members are told.
void RoomService::leaveCurrent(RelayPeer& peer) {
    if (Room* room = findRoom(peer.membership.roomCode)) {
        const bool wasDisplay = peer.membership.role == PeerRole::display;
        const bool leadWasThere = room->leadConnected();
        room->removePeer(peer, clock_.nowMs());
        if (wasDisplay) changed(*room);  // "display_bound" may have changed
        leadPresence(*room, leadWasThere);
    }
    peer.membership = {};
}

// Acts just when leadConnected() differs from `was`, so the caller must read that value before it
// touches the lists. If one of two hosts goes and the lead still counts as connected, no one is
// told and the hold time does not start.
void RoomService::leadPresence(Room& room, bool was) {
    const bool now = room.leadConnected();
    if (now == was) return;
    // Starts the wait after which tick() closes the room, unless the lead is back by then.
    if (!now) room.leadAwaySinceMs = clock_.nowMs();
    std::vector<RelayPeer*> told;
    for (RelayPeer* member : room.members()) {
        if (!room.isHost(*member)) told.push_back(member);
    }
    sendLeadNotice(told, room);
    logRoomEvent(room.code(), now ? "the lead is back" : "the lead left; the room waits for it");
    changed(room);
}

// Words the notice from the room's present state, so it must be called after the lists have
// changed. onJoin uses it for a single newcomer, leadPresence for all members who are not hosts.
void RoomService::sendLeadNotice(const std::vector<RelayPeer*>& peers, const Room& room) {
    const bool back = room.leadConnected();
    Json out = Json::object();
    out["type"] = "classroom_notice";
    out["classroom_code"] = room.code();
    out["code"] = back ? classroom::kNoticeLeadBack : classroom::kNoticeLeadLeft;
    out["message"] = back ? "The teacher is back" : "The teacher has left the room";
    broadcast(peers, out);
}

// Ends a room in a fixed order: tell the members, clear their memberships, then destroy the Room
// and give its code back to the registry. The sockets stay open and can create or join another
// room.
void RoomService::closeRoom(Room& room, std::string_view reasonCode, std::string_view reason) {
    // A copy, since the Room and its own string are gone after rooms_.erase while the registry and
    // the log still need the code.
    const std::string code = room.code();
    Json out = Json::object();
    out["type"] = "classroom_closed";
    out["classroom_code"] = code;
    out["reason"] = reason;
    out["reason_code"] = reasonCode;
    const auto members = room.members();
    broadcast(members, out);
    // Cleared while the list is at hand. A membership left behind would point to a code that a
    // later room may carry.
    for (RelayPeer* p : members) p->membership = {};
    dirty_.erase(code);
    unsaved(code);
    rooms_.erase(code);
    if (registry_) registry_->release(codeKind(), code);
    logRoomEvent(code, "closed: " + std::string(reason));
}

std::vector<std::string> RoomService::codes() const {
    std::vector<std::string> out;
    for (const auto& [code, room] : rooms_) out.push_back(code);
    return out;
}

// Closes the local room that lost its code, with a reason code that tells clients why. A code this
// relay does not hold is ignored.
void RoomService::codeTaken(const std::string& code) {
    if (Room* room = findRoom(code)) {
        closeRoom(*room, classroom::kClosedCodeTaken,
                  "The room was closed: another relay took its code while this relay could not reach the registry");
    }
}

// Builds the same kind of "classroom_closed" frame as closeRoom, with the same fields, but for a
// room held by another relay: it needs no Room here and changes nothing. Sending it is up to the
// caller.
Json RoomService::ownerLostFrame(const std::string& code, OwnerLoss why) const {
    Json out = Json::object();
    out["type"] = "classroom_closed";
    out["classroom_code"] = code;
    if (why == OwnerLoss::relayStopped) {
        out["reason"] = "The relay that held this room stopped";
        out["reason_code"] = classroom::kClosedRelayStopped;
    } else {
        out["reason"] = "This relay lost its link to the relay that holds this room";
        out["reason_code"] = classroom::kClosedRegistryLost;
    }
    return out;
}

// An unknown code gives a default Json value in place of a snapshot, which the caller has to tell
// apart.
Json RoomService::snapshot(const std::string& code) const {
    const Room* r = room(code);
    return r ? roomSnapshot(*r, clock_.nowMs()) : Json();
}

// Adds one saved room. If its code is already in use here, the room that is present stays and the
// restored one is dropped. `error` is written through without a check, so it must not be null.
bool RoomService::restore(const Json& snapshot, std::string* error) {
    std::unique_ptr<Room> restored = roomFromSnapshot(snapshot, clock_.nowMs(), error);
    if (!restored) return false;
    const std::string code = restored->code();
    if (rooms_.count(code)) {
        *error = "two rooms share the code " + code;
        return false;
    }
    logRoomEvent(code, "restored with " + std::to_string(restored->seats().size()) +
                           " seats; its members and lead take their places back with their tokens");
    rooms_.emplace(code, std::move(restored));
    return true;
}

// Applies the three time limits: idle rooms close, rooms whose lead stayed away too long close,
// and in the others seats left vacant too long are given up. The waits have no timers of their
// own, so each ends at the first tick at or after its limit.
void RoomService::tick() {
    const std::int64_t now = clock_.nowMs();
    // Rooms to close are collected first, because closeRoom erases from rooms_ and would upset the
    // loop over it. Each `continue` below keeps a room out of the second list; a room in both
    // would be closed again after it was destroyed.
    std::vector<Room*> idle;
    std::vector<Room*> leadGone;
    for (auto& [code, room] : rooms_) {
        if (now - room->lastActivityMs() >= settings_.idleRoomMs) {
            idle.push_back(room.get());
            continue;
        }
        if (!room->leadConnected() && now - room->leadAwaySinceMs >= settings_.leadHoldMs) {
            leadGone.push_back(room.get());
            continue;
        }
        // Names are gathered before any seat is removed, since removeSeat changes the list being
        // walked.
        std::vector<std::string> givenUp;
        for (const auto& s : room->seats()) {
            if (!s.peer && now - s.vacantSinceMs >= settings_.vacantSeatMs) givenUp.push_back(s.nickname);
        }
        for (const auto& name : givenUp) {
            room->removeSeat(name);
            logRoomEvent(code, "seat of " + inQuotes(name) + " given up after the pupil stayed away");
        }
        // One call per room is enough, however many seats were given up.
        if (!givenUp.empty()) changed(*room);
    }
    for (Room* room : idle) closeRoom(*room, classroom::kClosedIdle, "The room closed after a long time without activity");
    for (Room* room : leadGone) closeRoom(*room, classroom::kClosedLeadGone, "The teacher did not come back to the room");
    limiter_.prune(now);
}

// ---- lead actions -----------------------------------------------------------

Room* RoomService::leadRoom(RelayPeer& peer, const Json& frame, std::string_view action) {
    // The common gate of the lead's actions: it finds the room and checks the key sent in the
    // frame. The key decides, not the socket's membership. On failure the refusal has already been
    // sent, so a caller that gets null just returns.
    FrameReader r(frame);
    const auto code = r.text("classroom_code", Need::required);
    const auto token = r.text("host_token", Need::required);
    if (!r.ok()) {
        refuse(peer, "error", r.error(), action);
        return nullptr;
    }
    Room* room = findRoom(*code);
    if (!room) {
        refuse(peer, "error", missing("No room with this code"), action);
        return nullptr;
    }
    if (!holdsLeadKey(*room, peer, *token)) {
        logRoomEvent(*code,
                     "refused " + std::string(action) + " from " + peer.address().toStdString() + ": wrong host token");
        refuse(peer, "error", "Wrong host token", action);
        return nullptr;
    }
    // A frame with a right key counts as activity and puts off the idle close, even if the action
    // itself is refused afterwards.
    room->touch(clock_.nowMs());
    return room;
}

void RoomService::onSetSyncMode(RelayPeer& peer, const Json& frame) {
    Room* room = leadRoom(peer, frame, "set_sync_mode");
    if (!room) return;
    FrameReader r(frame);
    const auto mode = r.text("sync_mode", Need::required);
    if (!r.ok()) return refuse(peer, "error", r.error(), "set_sync_mode");
    if (*mode != "passive" && *mode != "active" && *mode != "locked") {
        return refuse(peer, "error", "\"sync_mode\" must be \"passive\", \"active\" or \"locked\"", "set_sync_mode");
    }
    room->syncMode = *mode;
    logRoomEvent(room->code(), "sync mode " + *mode);
    changed(*room);
}

// Checks all fields before it assigns the first, so a refused frame leaves the lead's details
// whole. Optional fields that are absent keep their present values.
void RoomService::onSetLeadPlayer(RelayPeer& peer, const Json& frame) {
    Room* room = leadRoom(peer, frame, "set_lead_player");
    if (!room) return;
    FrameReader r(frame);
    const auto plays = r.boolean("lead_is_player", Need::required);
    const auto packId = r.text("lead_pack_id");
    const auto avatar = r.text("lead_avatar_json");
    const auto typed = r.text("lead_nickname");
    if (!r.ok()) return refuse(peer, "error", r.error(), "set_lead_player");
    const auto nickname = typed ? std::optional<std::string>(trimmed(*typed)) : std::nullopt;
    std::string problem;
    if (nickname) problem = nameProblem(*nickname);
    // Counts vacant seats too: a pupil who is away still owns the name.
    if (problem.empty() && nickname && room->seatNamed(*nickname)) problem = "Nickname already taken";
    if (problem.empty() && packId) problem = labelProblem("lead_pack_id", *packId);
    if (problem.empty() && avatar && avatar->size() > kMaxAvatarBytes) problem = "\"lead_avatar_json\" is too long";
    if (!problem.empty()) return refuse(peer, "error", problem, "set_lead_player");
    room->lead.isPlayer = *plays;
    if (packId) room->lead.packId = *packId;
    if (avatar) room->lead.avatarJson = *avatar;
    if (nickname) room->lead.nickname = *nickname;
    logRoomEvent(room->code(),
                 std::string("lead ") + (*plays ? "plays" : "watches") + " as " + inQuotes(room->lead.nickname));
    changed(*room);
}

void RoomService::onStartGame(RelayPeer& peer, const Json& frame, bool restart) {
    const std::string_view action = restart ? "classroom_restart_game" : "classroom_start_game";
    Room* room = leadRoom(peer, frame, action);
    if (!room) return;
    FrameReader r(frame);
    const auto gameType = r.text("game_type", Need::required);
    // A config sent with a restart is not read. Restarting the running game type keeps the stored
    // config, while a restart that names another type begins with an empty object.
    const Json* config = restart ? nullptr : r.object("config");
    if (!r.ok()) return refuse(peer, "error", r.error(), action);
    if (const auto problem = labelProblem("game_type", *gameType); !problem.empty()) {
        return refuse(peer, "error", problem, action);
    }
    // A restart plays the same configuration again; another game starts without one.
    if (!restart || room->game.type != *gameType) room->game.config = config ? *config : Json::object();
    // Assigned after the comparison above, which needs the previous game's type.
    room->game.type = *gameType;
    room->game.status = "active";
    room->game.state = Json::object();
    // With no round recorded, the first "round_data" of the new game counts as a new round
    // whatever its index, even if the last game ended on the same number. Clearing bunnyRound
    // likewise makes taps wait for the lead's first bunny round.
    room->game.round.reset();
    room->game.bunnyRound.reset();
    room->resetScores();
    room->newRound();

    Json out = Json::object();
    out["type"] = "game_started";
    out["game_type"] = *gameType;
    out["config"] = room->game.config;
    // Goes out at once, while the state push that changed() queues follows later, so clients hear
    // of the start before they see the reset scores.
    broadcast(room->members(), out);
    logRoomEvent(room->code(), std::string(restart ? "game restarted: " : "game started: ") + *gameType);
    changed(*room);
}

void RoomService::onEndGame(RelayPeer& peer, const Json& frame) {
    Room* room = leadRoom(peer, frame, "classroom_end_game");
    if (!room) return;
    room->game.status = "ended";
    // Opens the window in which scoresOpen still takes reports. The leaderboard sent below is
    // therefore the standing at this moment; points that arrive late reach the members with the
    // next state push.
    room->game.endedAtMs = clock_.nowMs();
    Json out = Json::object();
    out["type"] = "game_ended";
    out["game_type"] = room->game.type;
    out["leaderboard"] = room->leaderboard();
    broadcast(room->members(), out);
    logRoomEvent(room->code(), "game ended: " + room->game.type);
    changed(*room);
}

void RoomService::onGameState(RelayPeer& peer, const Json& frame) {
    Room* room = leadRoom(peer, frame, "classroom_game_state");
    if (!room) return;
    FrameReader r(frame);
    const Json* state = r.object("state", Need::required);
    if (!r.ok()) return refuse(peer, "error", r.error(), "classroom_game_state");
    // Replaces the stored state as a whole; keys missing from the new object are not carried over.
    room->game.state = *state;
    changed(*room);
}

void RoomService::onLeadScore(RelayPeer& peer, const Json& frame) {
    Room* room = leadRoom(peer, frame, "classroom_lead_score");
    if (!room) return;
    FrameReader r(frame);
    const auto delta = r.integer("delta", Need::required);
    if (!r.ok()) return refuse(peer, "error", r.error(), "classroom_lead_score");
    // The step is bounded first and the total afterwards, so the sum starts from two limited
    // numbers. A lead already at kMaxScore who gets 10 more stays at kMaxScore.
    room->lead.score = std::clamp(room->lead.score + clampDelta(*delta), -kMaxScore, kMaxScore);
    changed(*room);
}

void RoomService::onBunnyRound(RelayPeer& peer, const Json& frame) {
    Room* room = leadRoom(peer, frame, "classroom_bunny_round");
    if (!room) return;
    // Taps count against the lead's latest bunny round.
    if (const auto index = frame.find("round_index"); index != frame.end() && index->is_number_integer()) {
        // A frame without an integer index is still passed on below, but leaves the recorded round
        // as it was.
        room->game.bunnyRound = index->get<std::int64_t>();
    }
    Json out = Json::object();
    out["type"] = "bunny_round";
    // Copies the lead's own fields and leaves out the listed ones. host_token must not reach the
    // pupils, and type, from and from_host are set by the relay, so values in the frame cannot
    // replace them.
    for (const auto& [key, value] : frame.items()) {
        if (key == "action" || key == "classroom_code" || key == "host_token" || key == "type" || key == "from" ||
            key == "from_host") {
            continue;
        }
        out[key] = value;
    }
    out["from"] = room->lead.nickname;
    out["from_host"] = true;
    broadcast(room->members(), out);
}

void RoomService::onDisplayCommand(RelayPeer& peer, const Json& frame) {
    Room* room = leadRoom(peer, frame, "display_command");
    if (!room) return;
    FrameReader r(frame);
    const Json* command = r.object("command", Need::required);
    if (!r.ok()) return refuse(peer, "error", r.error(), "display_command");
    // A second reader for the nested object; its errors get the prefix "command: " so the sender
    // can tell which level was wrong.
    FrameReader c(*command);
    const auto commandType = c.text("type", Need::required);
    const Json* data = c.object("data");
    if (!c.ok()) return refuse(peer, "error", "command: " + c.error(), "display_command");
    // Refused with a message, because a broadcast to an empty list would do nothing and the lead
    // would not learn that no screen is showing the command.
    if (room->displays().empty()) return refuse(peer, "error", "No display is bound to this room", "display_command");
    // Rebuilt from type and data alone, so anything else inside the command stops here.
    Json forwarded = Json::object();
    forwarded["type"] = *commandType;
    if (data) forwarded["data"] = *data;
    Json out = Json::object();
    out["type"] = "display_command";
    out["command"] = std::move(forwarded);
    broadcast(room->displays(), out);
}

void RoomService::onSetPresentation(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view action = "set_presentation";
    FrameReader r(frame);
    const auto code = r.text("classroom_code", Need::required);
    const Json* presentation = r.object("presentation", Need::required);
    if (!r.ok()) return refuse(peer, "error", r.error(), action);
    Room* room = findRoom(*code);
    if (!room) return refuse(peer, "error", missing("No room with this code"), action);
    // No token is asked for: the socket's place in the room is what counts. The host test admits a
    // lead's device that is not in the list of displays.
    if (!isDisplayOf(*room, peer) && !room->isHost(peer))
        return refuse(peer, "error", "Only the room's display may report its presentation", action);
    if (encodeFrame(*presentation).size() > kMaxPresentationBytes)
        return refuse(peer, "error", "\"presentation\" is too long", action);
    room->presentation = *presentation;
    room->touch(clock_.nowMs());
    changed(*room);
}

void RoomService::onRenewControllerCode(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view action = "renew_controller_code";
    FrameReader r(frame);
    const auto code = r.text("classroom_code", Need::required);
    const auto token = r.text("host_token", Need::required);
    if (!r.ok()) return refuse(peer, "error", r.error(), action);
    Room* room = findRoom(*code);
    if (!room) return refuse(peer, "error", missing("No room with this code"), action);
    // Only the room's own host token renews it: a controller cannot keep itself in.
    if (!sameSecret(*token, room->hostToken())) return refuse(peer, "error", "Wrong host token", action);
    // Order matters: presence is read, the old controller is removed, then the others are told if
    // the lead is now away. The old socket gets its own closing frame last and stays open, without
    // a room.
    if (RelayPeer* old = room->controllerPeer) {
        // The revoked controller leaves the room as if it had closed for it.
        const bool leadWasThere = room->leadConnected();
        room->removePeer(*old, clock_.nowMs());
        leadPresence(*room, leadWasThere);
        old->membership = {};
        Json closed = Json::object();
        closed["type"] = "classroom_closed";
        closed["classroom_code"] = room->code();
        closed["reason"] = "The presentation gave a new controller code";
        closed["reason_code"] = classroom::kClosedControllerReplaced;
        reply(*old, closed);
    }
    room->setControllerCode(secrets_.token());
    room->touch(clock_.nowMs());
    // Unlike most changes this one does not go through changed(), so no state is pushed to the
    // members. The new code is sent in the reply to the socket that asked.
    unsaved(room->code());
    Json out = okReply("controller_code_renewed");
    out["classroom_code"] = room->code();
    out["controller_code"] = room->controllerCode();
    reply(peer, out);
    logRoomEvent(room->code(), "controller code renewed");
}

// ---- member actions ---------------------------------------------------------

void RoomService::onGameEvent(RelayPeer& peer, const Json& frame) {
    // Passes one event on to the room, after settling who sent it. The sender is a host by its
    // place in the room or by a key in the frame, a bound display, or a pupil; that decides which
    // events it may send, how large they may be and whether they are charged to its budget.
    constexpr std::string_view action = "classroom_game_event";
    FrameReader r(frame);
    const auto code = r.text("classroom_code", Need::required);
    const auto token = r.text("host_token");
    const auto event = r.text("event", Need::required);
    const Json* data = r.object("data");
    const auto to = r.text("to");
    if (!r.ok()) return refuse(peer, "error", r.error(), action);
    Room* room = findRoom(*code);
    if (!room) return refuse(peer, "error", missing("No room with this code"), action);
    bool fromHost = room->isHost(peer);
    // A key is optional, but one that is sent must be right: a wrong one is refused even from a
    // socket that is already a host.
    if (token) {
        if (!holdsLeadKey(*room, peer, *token)) return refuse(peer, "error", "Wrong host token", action);
        fromHost = true;
    }
    if (!fromHost && peer.membership.roomCode != *code)
        return refuse(peer, "error", "Not a member of this room", action);
    // Every event a pupil sends counts, passed on or not. The lead and the
    // displays hold the room's secrets and send its rounds and slides: the
    // frame and send-buffer bounds are theirs.
    const bool counted = !fromHost && !isDisplayOf(*room, peer);
    // Charges one frame and no bytes; passOn charges the bytes once the outgoing text is known.
    // There is no reply on failure because spend has already closed the socket or had done so
    // before.
    if (counted && !spend(peer, *room, 1, 0)) return;
    if (const auto problem = labelProblem("event", *event); !problem.empty())
        return refuse(peer, "error", problem, action);
    const std::string target = to.value_or("all");
    if (target != "all" && target != "host") return refuse(peer, "error", "\"to\" must be \"all\" or \"host\"", action);
    if (!fromHost && kHostOnlyEvents.count(*event)) {
        return refuse(peer, "error", "Only the room's host may send " + inQuotes(*event), action);
    }
    if (!fromHost && kDisplayEvents.count(*event) && !isDisplayOf(*room, peer)) {
        return refuse(peer, "error", "Only the room's display or host may send " + inQuotes(*event), action);
    }
    // The lead's rounds may fill a frame; what a pupil or a display has
    // every member receive stays small.
    if (!fromHost && data && std::int64_t(encodeFrame(*data).size()) > settings_.maxEventDataBytes) {
        return refuse(peer, "error",
                      "\"data\" is too long (at most " + std::to_string(settings_.maxEventDataBytes / 1024) +
                          " KiB)",
                      action);
    }
    room->touch(clock_.nowMs());
    if (fromHost && *event == "round_data" && data) {
        // A new round: every seat may earn that round's points.
        if (const auto index = data->find("round_index"); index != data->end() && index->is_number_integer()) {
            const auto round = index->get<std::int64_t>();
            // Just a changed index refreshes the points. If the lead sends round 3 twice, the
            // second frame is passed on but does not let seats earn round 3's points again.
            if (room->game.round != round) {
                room->game.round = round;
                room->newRound();
            }
        }
    }

    std::string sender;
    // The name comes from the room or the membership, which the relay wrote itself; the frame has
    // no say in it. A display has no nickname and gets a fixed one.
    if (fromHost) {
        sender = room->lead.nickname;
    } else if (peer.membership.role == PeerRole::pupil) {
        sender = peer.membership.nickname;
    } else {
        sender = "Display";
    }
    Json payload = data ? *data : Json::object();
    // Progress notes name their sender inside the data too; that name is
    // the relay's as well.
    if (payload.contains("from")) payload["from"] = sender;
    const bool answer = *event == kAnswerEvent;
    // An answer names the pupil who gave it: the relay's name for the sender, not one the data claims.
    if (answer && peer.membership.role == PeerRole::pupil) payload["nickname"] = sender;
    Json out = Json::object();
    out["type"] = "classroom_game_event";
    out["event"] = *event;
    out["data"] = std::move(payload);
    out["from"] = sender;
    out["from_host"] = fromHost;
    // An answer is marked for the host whatever the sender asked for, in line with the recipients
    // chosen below.
    out["to"] = answer ? std::string("host") : target;
    if (answer) passOn(peer, *room, counted, hostsAndDisplays(*room), out);
    else passOn(peer, *room, counted, target == "all" ? room->members() : room->hosts(), out);
}

void RoomService::onScoreUpdate(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view action = "classroom_score_update";
    FrameReader r(frame);
    const auto code = r.text("classroom_code", Need::required);
    const auto nickname = r.text("nickname", Need::required);
    const auto delta = r.integer("delta", Need::required);
    if (!r.ok()) return refuse(peer, "error", r.error(), action);
    Room* room = findRoom(*code);
    if (!room) return refuse(peer, "error", missing("No room with this code"), action);
    // The seat is found from the socket, not from the nickname. The name in the frame must then
    // match it, which catches a client that believes it sits elsewhere.
    Seat* seat = room->seatOf(peer);
    if (!seat || !sameName(*nickname, seat->nickname))
        return refuse(peer, "error", "This connection is not seated as that nickname", action);
    const std::int64_t now = clock_.nowMs();
    if (!scoresOpen(*room, now)) return refuse(peer, "error", "No game is running in this room", action);
    // The seat's budget is made at its first score frame. It belongs to the seat and not to the
    // socket, and an excess here just refuses the update, while an excess in spend costs the
    // socket.
    if (!seat->play.scoreFrames) seat->play.scoreFrames.emplace(settings_.scoreFrames, settings_.scoreFramesRefillMs, now);
    if (!seat->play.scoreFrames->take(now))
        return refuse(peer, "error", "Too many score updates; wait a moment", action);
    std::int64_t change = clampDelta(*delta);
    // Deductions skip the round bound and do not give points back to it: a pupil who earns 50 and
    // loses 20 has still used 50 of the round.
    if (change > 0) {
        // In "whack_bunny", with a bound of 200 and 190 already earned, a change of 50 is cut to
        // 10 and roundPoints becomes 200. The next positive change finds nothing left and is
        // refused.
        const std::int64_t left = roundPointsBound(room->game.type) - seat->play.roundPoints;
        if (left <= 0) return refuse(peer, "error", "This round has given all the points it can", action);
        change = std::min(change, left);
        seat->play.roundPoints += change;
    }
    room->touch(now);
    seat->score = std::clamp(seat->score + change, -kMaxScore, kMaxScore);
    changed(*room);
}

void RoomService::onBunnyTap(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view action = "classroom_bunny_tap";
    FrameReader r(frame);
    const auto code = r.text("classroom_code", Need::required);
    const auto nickname = r.text("nickname");
    const auto correct = r.boolean("is_correct", Need::required);
    const auto roundIndex = r.integer("round_index");
    const auto points = r.integer("points");
    if (!r.ok()) return refuse(peer, "error", r.error(), action);
    Room* room = findRoom(*code);
    if (!room) return refuse(peer, "error", missing("No room with this code"), action);
    const bool byLead = room->isHost(peer);
    // Null for the lead, who has no seat, and for a socket that is not in this room. Later code
    // relies on a null seat here meaning the lead, since the next line refuses the other case.
    Seat* seat = byLead || peer.membership.roomCode != *code ? nullptr : room->seatOf(peer);
    if (!byLead && !seat) return refuse(peer, "error", "Not a player of this room", action);
    const std::string tapper = byLead ? room->lead.nickname : seat->nickname;
    // The nickname is optional, and an empty one is treated as absent; the tapper is known from
    // the socket either way.
    if (nickname && !nickname->empty() && !sameName(*nickname, tapper)) {
        return refuse(peer, "error", "This connection is not seated as that nickname", action);
    }
    const RoomGame& game = room->game;
    if (game.type != "whack_bunny" || game.status != "active" || !game.bunnyRound)
        return refuse(peer, "error", "No bunny round is running in this room", action);
    if (!byLead && !spend(peer, *room, 1, 0)) return;
    // A tap answers the lead's latest round, or the one before it when the
    // next came out while the tap was on its way.
    const std::int64_t latest = *game.bunnyRound;
    // A tap without an index counts for the latest round. If that is 5, indexes 5 and 4 pass while
    // 6 and 3 are refused.
    const std::int64_t round = roundIndex.value_or(latest);
    if (round > latest || round < latest - 1)
        return refuse(peer, "error", "No bunny round with this index is running", action);
    // The client's points are held between 0 and 10: 50 becomes 10, a negative number becomes 0,
    // and a missing value gives the full 10. A wrong tap gives 0 whatever it claims.
    std::int64_t gained = *correct ? std::clamp<std::int64_t>(points.value_or(kBunnyTapPoints), 0, kBunnyTapPoints) : 0;
    if (*correct && seat) {
        // One correct tap scores in each bunny round, as long as the game's round has points left.
        if (seat->play.scoredTapRound && round <= *seat->play.scoredTapRound)
            return refuse(peer, "error", "This bunny round was already counted", action);
        // Taps and score updates draw on the same roundPoints, so using both ways does not double
        // a round. With 195 of 200 earned, a tap worth 10 gives 5.
        const std::int64_t left = roundPointsBound(game.type) - seat->play.roundPoints;
        if (left <= 0) return refuse(peer, "error", "This round has given all the points it can", action);
        gained = std::min(gained, left);
        // The mark just moves forward. Once round 5 has scored, a late tap for round 4 is refused
        // too, as 4 is not above 5.
        seat->play.scoredTapRound = round;
        seat->play.roundPoints += gained;
    }
    room->touch(clock_.nowMs());
    // A reference, so that the line below writes to the lead's score or the seat's without a
    // branch for each.
    std::int64_t& score = byLead ? room->lead.score : seat->score;
    score = std::clamp(score + gained, -kMaxScore, kMaxScore);

    Json out = Json::object();
    out["type"] = "classroom_bunny_tap";
    out["nickname"] = tapper;
    out["is_correct"] = *correct;
    out["round_index"] = round;
    // Carries the points really given, after the bounds, not those the client asked for. Wrong
    // taps have no such field.
    if (*correct) out["points"] = gained;
    out["leaderboard"] = room->leaderboard();
    // The score is already booked by now. If the tap's bytes exceed the sender's budget, the
    // members miss this frame, but the points stay and reach them with the state push.
    passOn(peer, *room, !byLead, room->members(), out);
    if (gained != 0) changed(*room);
}

// ---- helpers ------------------------------------------------------------------

bool RoomService::allowAttempt(RelayPeer& peer, std::string_view replyType, std::string_view action) {
    // The refusal uses the reply type of the request, so the client sees it as the answer to its
    // own create, join, rejoin or bind.
    if (limiter_.allow(peer.address().toStdString(), peer.id(), clock_.nowMs())) return true;
    refuse(peer, replyType, "Too many attempts from this address; wait a moment and try again", action);
    return false;
}

std::int64_t RoomService::clampDelta(std::int64_t delta) const {
    const std::int64_t bound = settings_.maxScoreDelta;
    // With a bound of 100, a delta of 250 becomes 100 and -250 becomes -100. The setting must not
    // be negative, as std::clamp needs its lower limit to be no greater than the upper one.
    return std::clamp(delta, -bound, bound);
}

// To be called after any change the members should see. It sends nothing itself: it notes the
// room's code and makes sure that one flush is waiting. Several calls for one room before that
// flush add up to one push, which carries the state as it is by then.
void RoomService::changed(Room& room) {
    unsaved(room.code());
    dirty_.insert(room.code());
    if (flushQueued_) return;
    // Stays set until flushStates runs, so further changes do not start more timers. The timer is
    // tied to flushContext_ and does not fire once that object is destroyed.
    flushQueued_ = true;
    // Runs once the frames that are ready now have all been handled, so a
    // burst of score frames costs one state push per room, not one each.
    QTimer::singleShot(0, &flushContext_, [this] { flushStates(); });
}

void RoomService::flushStates() {
    // Cleared before any sending, so a change made during the flush queues another one and is not
    // lost.
    flushQueued_ = false;
    // The set is taken over as a whole, so codes added meanwhile belong to the next flush. clear()
    // is needed because a moved-from container may hold anything.
    const auto codes = std::move(dirty_);
    dirty_.clear();
    for (const auto& code : codes) {
        // Looked up again by code, since the room may have closed after it was marked.
        if (Room* room = findRoom(code)) broadcast(room->members(), room->stateFrame());
    }
}

void RoomService::reply(RelayPeer& peer, const Json& frame) { peer.send(QString::fromStdString(encodeFrame(frame))); }

void RoomService::refuse(RelayPeer& peer, std::string_view type, std::string_view error, std::string_view action) {
    reply(peer, refusal(type, error, action));
}

// Charges a sender for what it makes the room pass on, in frames and in bytes, each with its own
// budget created on first use. False means the frame must be dropped and no reply sent.
bool RoomService::spend(RelayPeer& peer, const Room& room, double frames, double bytes) {
    const std::int64_t now = clock_.nowMs();
    auto it = outflow_.find(&peer);
    if (it == outflow_.end()) {
        it = outflow_
                 .emplace(&peer, Outflow{RateBudget(settings_.fanOutFrames, settings_.fanOutFramesRefillMs, now),
                                         RateBudget(double(settings_.fanOutBytes), settings_.fanOutBytesRefillMs, now)})
                 .first;
    }
    Outflow& outflow = it->second;
    // Frames that were read before the socket finished closing end here. The mark stays until
    // peerGone erases the entry, so the drop is logged and the socket closed just once.
    if (outflow.cut) return false;
    // Frames are taken first; if they run out, the bytes are not touched. Callers charge one kind
    // at a time and pass 0 for the other.
    if (outflow.frames.take(now, frames) && outflow.bytes.take(now, bytes)) return true;
    // A flood costs the flooder its socket, before the members' buffers fill
    // with it; its seat is held as for any socket that goes.
    outflow.cut = true;
    logRoomEvent(room.code(), "dropped socket " + std::to_string(peer.id()) + " from " + peer.address().toStdString() +
                                  ": it sent more than a room passes on");
    peer.close(QStringLiteral("Too many frames: this device sent more than the room can pass on"));
    return false;
}

void RoomService::passOn(RelayPeer& sender, const Room& room, bool counted, const std::vector<RelayPeer*>& peers,
                         const Json& frame) {
    if (peers.empty()) return;
    // Encoded once for all recipients, and the sender pays for that one text: an event of 2,000
    // bytes costs 2,000 whether it goes to 3 members or 30. With no recipients nothing is charged.
    const std::string text = encodeFrame(frame);
    if (counted && !spend(sender, room, 0, double(text.size()))) return;
    const QString shared = QString::fromStdString(text);
    for (RelayPeer* p : peers) p->send(shared);
}

// Sends the relay's own frames and those of the lead, which are not charged to a budget; what
// pupils send goes through passOn. The list is a copy, so changes to the room's lists during
// sending do not affect the loop.
void RoomService::broadcast(std::vector<RelayPeer*> peers, const Json& frame) {
    if (peers.empty()) return;
    const QString text = QString::fromStdString(encodeFrame(frame));
    for (RelayPeer* p : peers) p->send(text);
}

}  // namespace quillon::relay
