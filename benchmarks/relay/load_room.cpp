/*
 * Drives one classroom from creation to close on a single event loop, with timers in place of
 * waits. The lead's socket opens first, and the code it gets back lets the pupils join; once the
 * last has joined, ready goes out and beginPlay may follow. From then on startGame, sendRound,
 * endRound, awaitDone and endGame hand over to each other through single-shot timers until
 * closing_ is set, which each of them tests on entry. Beside that loop each member's own timer
 * sends score deltas and adds them to expected, and onFrame compares that sum with the figures the
 * relay reports.
 */
#include "benchmarks/relay/load_room.h"

#include <algorithm>
#include <chrono>

#include "relay/protocol/frame_writer.h"

namespace quillon::relay::load {

// Microseconds on the monotonic clock, so a change of wall time can't bend a latency. Stamps
// travel inside frames and are subtracted on arrival, which works only because sender and receiver
// read the same machine's clock.
std::int64_t nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {
// Pads to at least two digits without cutting: 7 gives "07", 12 gives "12", 100 gives "100".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
}  // namespace

// Keeps references to the plan and the stats, so both must outlive the room. The seed fixes the
// sequence that timer offsets, drops and deltas are drawn from.
LoadRoom::LoadRoom(const LoadPlan& plan, int index, LoadStats& stats, std::uint32_t seed)
    : plan_(plan), index_(index), stats_(stats), rng_(seed) {}

LoadRoom::~LoadRoom() = default;

// Runs in the room's thread so that the timers made here belong to it. With three relays, room 1
// puts its lead on relay 1, member 1 on relay 2 and member 2 on relay 0. Pupils stay without a
// socket for now, since joining needs the code that the lead's classroom_created brings.
void LoadRoom::start() {
    for (int i = 0; i < plan_.members; ++i) {
        auto m = std::make_unique<Member>();
        m->index = i;
        // The lead on the room's relay, its pupils over all of them.
        m->relay = (index_ + i) % plan_.relayCount();
        m->nickname = i == 0 ? "Lead r" + twoDigits(index_) : "r" + twoDigits(index_) + "-p" + twoDigits(i);
        m->progress.setInterval(500);
        m->progress.setTimerType(Qt::PreciseTimer);
        // The raw pointer stays good for the room's life: members_ holds pointers, so growing the
        // vector doesn't move a Member, and none is removed.
        Member* raw = m.get();
        connect(&m->progress, &QTimer::timeout, this, [this, raw] { sendProgress(*raw); });
        members_.push_back(std::move(m));
    }
    openSocket(*members_[0]);
}

// Serves first connections and returns alike. Each handler compares its socket with the member's
// present one, so a late signal from a replaced socket is ignored instead of being taken for the
// new connection.
void LoadRoom::openSocket(Member& m) {
    if (plan_.killed(m.relay)) {
        // Away when its relay was killed: the device comes back through another
        // (in a room that lived there, it finds nothing to come back to).
        if (plan_.killed(ownerRelay())) return;
        ++stats_.movedMembers;
        m.moved = true;
        m.relay = plan_.liveRelay(m.relay);
    }
    // The old socket may still have events or a handler under way, so it is handed to the event
    // loop for deletion rather than destroyed on the spot.
    if (m.socket) m.socket.release()->deleteLater();
    m.socket = std::make_unique<LoadSocket>();
    LoadSocket* socket = m.socket.get();
    Member* member = &m;
    connect(socket, &LoadSocket::textReceived, this, [this, member, socket](const QByteArray& utf8) {
        if (member->socket.get() == socket) onFrame(*member, utf8);
    });
    connect(socket, &LoadSocket::disconnected, this, [this, member, socket] {
        if (member->socket.get() == socket) onDisconnected(*member);
    });
    connect(socket, &LoadSocket::connected, this, [this, member, socket] {
        if (member->socket.get() != socket) return;
        if (member->index == 0) {
            send(*member, {{"action", "create_classroom"},
                           {"host_name", member->nickname},
                           {"plan", "load"},
                           {"lead_is_player", true},
                           {"lead_pack_id", "panda"}});
            return;
        }
        Json join = {{"action", "join_classroom"},
                     {"classroom_code", code_},
                     {"nickname", member->nickname},
                     {"mascot_pack_id", "fox"}};
        // Empty on a first join; a returning pupil shows the token from its last classroom_joined.
        if (!member->seatToken.empty()) join["seat_token"] = member->seatToken;
        send(*member, join);
    });
    const QUrl& url = plan_.urlOf(m.relay);
    socket->open(url.host(), quint16(url.port()));
}

// Frames for a member that is away or has no socket are dropped and not counted as sent. Callers
// that also keep a score must test away themselves, as sendProgress does.
void LoadRoom::send(Member& m, const Json& frame) {
    if (!m.socket || m.away) return;
    m.socket->sendText(encodeFrame(frame));
    ++stats_.framesSent;
}

Json LoadRoom::leadFrame(Json frame) const {
    frame["classroom_code"] = code_;
    frame["host_token"] = hostToken_;
    return frame;
}

// Parses a member's frame and acts on its type. The early return for room states matches only text
// that begins with exactly that type key; a state laid out otherwise is parsed and handled below.
void LoadRoom::onFrame(Member& m, const QByteArray& utf8) {
    ++stats_.framesReceived;
    if (plan_.phaseNow() == kSteady) ++stats_.steadyFramesReceived;
    // Room states are the bulk of the traffic; only a pupil back from a drop reads one.
    if (!m.awaitingState && utf8.startsWith(R"({"type":"classroom_state")")) return;
    auto decoded = decodeFrame(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!decoded.object) return;
    const Json& f = *decoded.object;
    const std::string type = f.value("type", "");
    // A frame without "ok" counts as accepted; an explicit false is recorded as a refusal and has
    // no other effect.
    if (f.value("ok", true) == false) {
        stats_.refused(m.nickname, f.dump());
        return;
    }
    if (type == "classroom_created") {
        code_ = f.value("classroom_code", "");
        hostToken_ = f.value("host_token", "");
        m.joined = true;
        m.connectedSinceUs = nowUs();
        for (std::size_t i = 1; i < members_.size(); ++i) openSocket(*members_[i]);
    } else if (type == "classroom_joined") {
        m.seatToken = f.value("seat_token", "");
        m.connectedSinceUs = nowUs();
        // joined is never reset, so a second classroom_joined marks a return. It must not raise
        // joinedCount_, which counts first joins of pupils: with 31 members, ready is emitted at
        // the 30th.
        if (m.joined) {  // back after a drop
            m.awaitingState = true;
            ++stats_.rejoins;
        } else {
            m.joined = true;
            if (++joinedCount_ == plan_.members - 1) emit ready(index_, QString::fromStdString(code_));
        }
    } else if (type == "classroom_state") {
        m.awaitingState = false;
        const Json& game = f["current_game"];
        const int gameNo = game["config"].value("game_no", 0);
        // The member missed game_started, so its sum still belongs to the earlier game and has to
        // restart at zero before the comparison below.
        if (gameNo != m.game) {  // a game started while the pupil was away
            m.game = gameNo;
            m.expected = 0;
        }
        if (m.moved) {
            // Deltas in flight through the killed relay may or may not have
            // arrived: the relay's count is where this member goes on from.
            m.moved = false;
            m.expected = f["student_scores"].value(m.nickname, std::int64_t(0));
            return;
        }
        ++stats_.rejoinChecks;
        // A nickname missing from the scores reads as -1, not 0, so it can't pass for a pupil that
        // simply has no points yet.
        if (f["student_scores"].value(m.nickname, std::int64_t(-1)) != m.expected) ++stats_.rejoinMismatches;
    } else if (type == "game_started") {
        m.game = f["config"].value("game_no", 0);
        m.expected = 0;
        m.inRound = false;
    } else if (type == "game_ended") {
        // Every member gets this frame, so only the lead counts the game. Each member then checks
        // its own row; one without a row adds neither a check nor a mismatch.
        if (m.index == 0) ++stats_.gamesEnded;
        for (const auto& row : f["leaderboard"]) {
            if (row.value("nickname", "") != m.nickname) continue;
            ++stats_.scoreChecks;
            if (row.value("score", std::int64_t(-1)) != m.expected) ++stats_.scoreMismatches;
        }
    } else if (type == "classroom_game_event") {
        onEvent(m, f);
    } else if (type == "classroom_closed") {
        // gotClosed is set below, so a repeated notice doesn't count the same member twice.
        if (!m.gotClosed && index_ == plan_.closingRoom) ++stats_.closedRoomNotified;
        if (!m.gotClosed && ownerRelay() == plan_.killedRelay && plan_.killed(ownerRelay())) {
            ++stats_.killedRoomTold;
            stats_.killedRoomToldMaxUs = std::max(stats_.killedRoomToldMaxUs, nowUs() - plan_.killedAtUs->load());
        }
        m.gotClosed = true;
        m.inRound = false;
        m.progress.stop();
    }
}

// Data without a room number reads as -1 and so counts as cross-room too. Latency is taken for
// every event but round_done, and sorted by the receiver's relay alone: local if it is the room's
// own, linked otherwise.
void LoadRoom::onEvent(Member& m, const Json& f) {
    const Json& data = f["data"];
    if (data.value("room", -1) != index_) {
        ++stats_.crossRoom;
        return;
    }
    const std::string event = f.value("event", "");
    if (event != "round_done") {
        const auto latency = std::int32_t(nowUs() - data.value("t_us", std::int64_t(0)));
        const bool failover = plan_.phaseNow() == kFailover;
        if (m.relay == ownerRelay()) {
            (failover ? stats_.failoverLatencyUs : stats_.latencyUs).push_back(latency);
        } else {
            (failover ? stats_.failoverLinkedLatencyUs : stats_.linkedLatencyUs).push_back(latency);
        }
        if (index_ == plan_.stalledRoom) stats_.stalledRoomLatencyUs.push_back(latency);
    }
    const std::string lead = members_[0]->nickname;
    // Game 3, round 1 gives 3001. Keys stay distinct as long as a game has no more than 1000
    // rounds.
    const int key = data.value("game", 0) * 1000 + data.value("round_index", 0);
    if (event == "round_data") {
        if (f.value("from", "") != lead || f.value("from_host", false) != true) ++stats_.wrongFrom;
        if (!m.rounds.insert(key).second) {
            ++stats_.roundDuplicates;
        } else {
            ++stats_.roundReceived;
        }
        // Only round_data opens the sending of progress, so a member that comes back mid-round
        // stays silent until the next one.
        m.inRound = true;
    } else if (event == "round_end") {
        if (f.value("from", "") != lead || f.value("from_host", false) != true) ++stats_.wrongFrom;
        // Seated before the round went out, so its frame was due here.
        if (!m.rounds.count(key) && m.connectedSinceUs < data.value("round_sent_at", std::int64_t(0))) {
            ++stats_.roundMissing;
        }
        m.inRound = false;
        // Every member answers the round's end once its last delta is out;
        // the relay keeps one socket's frames in order, so the lead seeing
        // the answer means the relay has counted that member's deltas.
        send(m, {{"action", "classroom_game_event"},
                 {"classroom_code", code_},
                 {"event", "round_done"},
                 {"data", {{"room", index_}, {"game", data.value("game", 0)}, {"t_us", nowUs()}}},
                 {"to", "host"}});
    } else if (event == "round_done") {
        // The game number keeps out late answers to an earlier game, and the set counts a name
        // once however often it answers.
        if (m.index == 0 && data.value("game", 0) == game_) doneFrom_.insert(f.value("from", ""));
    } else if (event == "shared_progress") {
        ++stats_.progressReceived;
        const std::string sender = data["payload"].value("sender", "");
        // The sender's name appears three times: set on the frame, in the data and in the payload.
        // All must agree, and from_host must be true exactly when that name is the lead's.
        if (f.value("from", "") != sender || data.value("from", "") != sender ||
            f.value("from_host", false) != (sender == lead)) {
            ++stats_.wrongFrom;
        }
    }
}

// The timer keeps ticking between rounds; this test is what limits deltas to a round. Sending and
// adding to expected must stay together, or the final score check fails.
void LoadRoom::sendProgress(Member& m) {
    if (!m.inRound || m.away || closing_ || !m.joined) return;
    Json note = {{"action", "classroom_game_event"},
                 {"classroom_code", code_},
                 {"event", "shared_progress"},
                 {"data",
                  {{"action", "find"},
                   {"payload", {{"n", ++m.notes}, {"sender", m.nickname}}},
                   {"from", m.nickname},
                   {"room", index_},
                   {"t_us", nowUs()}}},
                 {"to", "all"}};
    if (m.index == 0) note["host_token"] = hostToken_;
    send(m, note);
    // Deltas beyond the bound both ways, so the relay's clamping shows in the sums.
    const int delta = std::uniform_int_distribution<int>(-150, 250)(rng_);
    // The raw delta is sent but the clamped one is booked: with a bound of 100, 180 adds 100 and
    // -150 takes off 100.
    m.expected += std::clamp(delta, -plan_.maxScoreDelta, plan_.maxScoreDelta);
    if (m.index == 0) {
        send(m, leadFrame({{"action", "classroom_lead_score"}, {"delta", delta}}));
    } else {
        send(m, {{"action", "classroom_score_update"},
                 {"classroom_code", code_},
                 {"nickname", m.nickname},
                 {"delta", delta}});
    }
}

void LoadRoom::beginPlay() {
    playing_ = true;
    for (auto& m : members_) {
        Member* raw = m.get();
        // Random offsets within one 500 ms period spread the members' ticks, so the room doesn't
        // send in bursts.
        QTimer::singleShot(std::uniform_int_distribution<int>(0, 499)(rng_), this, [raw] { raw->progress.start(); });
    }
    // This room's share of the pupils that drop once and come back.
    const double perRoom = plan_.dropShare * (plan_.members - 1);
    // Differences of a running total carry the fractions over. At 1.5 drops a room, room 0 gets 1
    // and room 1 gets 3 - 1 = 2, and 40 rooms come to 60.
    const int drops = int(perRoom * (index_ + 1)) - int(perRoom * index_);
    // Drops come back a second later; in the room that closes half-way, before it closes.
    const int latest = std::max(600, (index_ == plan_.closingRoom ? plan_.seconds * 500 : plan_.seconds * 800) - 1500);
    std::vector<int> pupils(plan_.members - 1);
    for (int i = 0; i < plan_.members - 1; ++i) pupils[i] = i + 1;
    // Shuffling the indices from 1 up picks no pupil twice and leaves the lead out, whose socket
    // drives the game.
    std::shuffle(pupils.begin(), pupils.end(), rng_);
    for (int d = 0; d < drops && d < int(pupils.size()); ++d) {
        Member* raw = members_[pupils[d]].get();
        QTimer::singleShot(std::uniform_int_distribution<int>(latest / 2, latest)(rng_), this,
                           [this, raw] { dropAndRejoin(*raw); });
    }
    startGame();
}

void LoadRoom::dropAndRejoin(Member& m) {
    if (closing_ || m.away || plan_.killed(ownerRelay()) || plan_.killed(m.relay)) return;
    ++stats_.drops;
    // Stops deltas until the next round_data, so the sum tends to stand still while the pupil
    // returns and is checked.
    m.inRound = false;
    m.socket->close();
    m.away = true;
    QTimer::singleShot(1000, this, [this, member = &m] {
        if (closing_) return;
        member->away = false;
        openSocket(*member);
    });
}

// Acts only when the member's relay was killed; planned drops and closing are handled elsewhere.
// Losing the lead sets closing_, which ends the game loop at its next timer.
void LoadRoom::onDisconnected(Member& m) {
    if (closing_ || m.away || !plan_.killed(m.relay)) return;
    if (m.relay == ownerRelay()) {
        // The room's own relay is gone (the lead sat there): the room is over;
        // its members elsewhere are told by their relays.
        if (m.index == 0) closing_ = true;
        m.progress.stop();
        return;
    }
    if (ownerRelay() == plan_.killedRelay) return;
    // A live room's member whose relay died: its device re-joins through another.
    ++stats_.movedMembers;
    m.inRound = false;
    m.away = true;
    m.moved = true;
    // Moving to the live relay before openSocket keeps that method from counting the same move
    // again.
    m.relay = plan_.liveRelay(m.relay);
    QTimer::singleShot(1000, this, [this, member = &m] {
        if (closing_) return;
        member->away = false;
        openSocket(*member);
    });
}

void LoadRoom::startGame() {
    if (closing_) return;
    ++game_;
    round_ = 0;
    send(*members_[0], leadFrame({{"action", "classroom_start_game"},
                                  {"game_type", "flip_game"},
                                  {"config", {{"game_no", game_}, {"room", index_}}}}));
    QTimer::singleShot(300, this, [this] { sendRound(); });
}

void LoadRoom::sendRound() {
    if (closing_) return;
    // round_end repeats this stamp, so a member can tell whether it was seated before the round
    // went out. Its own t_us is fresh, for the latency.
    roundSentAtUs_ = nowUs();
    const Json round = {{"round_index", round_},
                        {"game", game_},
                        {"room", index_},
                        {"t_us", roundSentAtUs_},
                        {"round_sent_at", roundSentAtUs_}};
    send(*members_[0],
         leadFrame({{"action", "classroom_game_event"}, {"event", "round_data"}, {"data", round}, {"to", "all"}}));
    send(*members_[0], leadFrame({{"action", "classroom_game_state"}, {"state", {{"last_round", round}}}}));
    QTimer::singleShot(plan_.roundMs, this, [this] { endRound(); });
}

void LoadRoom::endRound() {
    if (closing_) return;
    const Json end = {{"round_index", round_},
                      {"game", game_},
                      {"room", index_},
                      {"t_us", nowUs()},
                      {"round_sent_at", roundSentAtUs_}};
    send(*members_[0],
         leadFrame({{"action", "classroom_game_event"}, {"event", "round_end"}, {"data", end}, {"to", "all"}}));
    // With two rounds a game, round 0 leads to another round and round 1 to awaitDone. Answers to
    // the round_end just sent can arrive only through the event loop, so clearing the set here
    // loses none of them.
    if (++round_ < plan_.roundsPerGame) {
        doneFrom_.clear();
        QTimer::singleShot(500, this, [this] { sendRound(); });
    } else {
        doneFrom_.clear();
        awaitDone(nowUs());
    }
}

// Ending earlier could leave deltas uncounted in the leaderboard. The number present is taken anew
// at each 20 ms poll, so a member that drops meanwhile isn't waited for, while sinceUs is passed
// on unchanged to keep one deadline.
void LoadRoom::awaitDone(std::int64_t sinceUs) {
    if (closing_) return;
    std::size_t present = 0;
    for (const auto& m : members_) present += m->joined && !m->away && !m->gotClosed;
    // The game ends once every member present has answered, or after 5 s.
    if (doneFrom_.size() >= present || nowUs() - sinceUs > 5'000'000) {
        endGame();
    } else {
        QTimer::singleShot(20, this, [this, sinceUs] { awaitDone(sinceUs); });
    }
}

void LoadRoom::endGame() {
    if (closing_) return;
    send(*members_[0], leadFrame({{"action", "classroom_end_game"}}));
    QTimer::singleShot(500, this, [this] { startGame(); });
}

// Works once; later calls return at once. closing_ stops the timers' work but not send, so the
// close frame still goes out.
void LoadRoom::closeNow() {
    if (closing_) return;
    closing_ = true;
    if (ownerRelay() == plan_.killedRelay) return;  // its relay is gone
    if (index_ == plan_.closingRoom) stats_.closedRoomMembers += members_.size();
    send(*members_[0], leadFrame({{"action", "close_classroom"}}));
    emit closed(index_);
}

// Closing the room first sets closing_, so the disconnects that follow don't start a re-join.
void LoadRoom::shutDown() {
    closeNow();
    for (auto& m : members_) {
        m->progress.stop();
        if (m->socket) m->socket->close();
    }
}

}  // namespace quillon::relay::load

#include "moc_load_room.cpp"
