/*
 * Steps a room game through its rounds by turning the room's event frames and state updates into a
 * phase, a round index and signals. On the lead, a round is asked for through onGenerateRound,
 * sent by pushRound and returned by the relay through onRawEvent to onRoundDataReceived, where
 * play starts. Completion reports or a time limit then lead to broadcastRoundEnd, and a timer
 * leads on to the next round. A pupil starts from the same frame or from the last_round kept in
 * the room's state. While disposed_ is false, session_ is set, so the operations check that flag
 * before they send.
 */
#include "app/custom_code/games/room/round_controller.h"

#include "app/custom_code/games/room/room_game_session.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

const QString kUnknownPlayer = QStringLiteral("Player");

void roundLog(const QString& line) { qDebug().noquote() << QStringLiteral("[RoundController] ") + line; }

}  // namespace

RoundController::RoundController(bool isLead, std::optional<QString> nickname, RoomGameSession& session,
                                 int totalRounds, TimerSource& timers, QObject* parent)
    : QObject(parent),
      session_(&session),
      timers_(timers),
      isLead_(isLead),
      nickname_(std::move(nickname)),
      totalRounds_(std::max(1, totalRounds)) {
    eventsConnection_ = connect(&session, &RoomGameSession::events, this, &RoundController::onRawEvent);
    statesConnection_ = connect(&session, &RoomGameSession::states, this, &RoundController::onClassroomState);
    // A session that goes first leaves the controller inert rather than dangling.
    connect(&session, &QObject::destroyed, this, [this] {
        // When destroyed is emitted only the QObject part of the session is left, so the pointer
        // is cleared first; dispose does not use it.
        session_ = nullptr;
        dispose();
    });
}

RoundController::~RoundController() { dispose(); }

QString RoundController::sender() const { return nickname_.value_or(kUnknownPlayer); }

// The lead's player name as the room lists it: the relay stamps the lead's
// frames with the room's lead nickname.
QString RoundController::leadName() const {
    if (session_ && session_->lastState() && session_->lastState()->lead) return session_->lastState()->lead->nickname;
    return sender();
}

// ---- operations --------------------------------------------------------------

void RoundController::emitEvent(const QString& event, const Json& data) {
    if (disposed_) return;
    session_->sendGameEvent(event, data.is_object() ? data : Json::object());
}

// A change of 250 goes out as 100, 100 and 50, and -250 as -100, -100 and -50. One call is first
// held to 10000 either way, which is 100 frames of 100.
void RoundController::reportScore(qint64 delta) {
    if (disposed_ || delta == 0) return;
    const qint64 bound = kMaxScoreDeltaPerFrame;
    const qint64 cap = bound * kMaxScoreFramesPerReport;
    if (delta > cap || delta < -cap) {
        roundLog(QStringLiteral("score change %1 cut to %2").arg(delta).arg(delta > 0 ? cap : -cap));
        delta = std::clamp(delta, -cap, cap);
    }
    while (delta != 0) {
        const qint64 step = std::clamp(delta, -bound, bound);
        if (!session_->submitScoreDelta(step)) return;  // not in a room: the rest would fail too
        delta -= step;
    }
}

// Sending does not start the round here: phase_ stays as it is until the relay brings the frame
// back. The payload's keys are written after the index, so a game has to leave round_index out of
// its payload.
void RoundController::pushRound(qint64 index, const Json& payload) {
    if (disposed_ || !isLead_) return;
    Json round = Json::object();
    round["round_index"] = index;
    if (payload.is_object())
        for (const auto& [key, value] : payload.items()) round[key] = value;
    session_->sendGameEvent(QStringLiteral("round_data"), round);
    Json state = Json::object();
    state["last_round"] = round;
    session_->pushGameState(state);
}

void RoundController::broadcastProgress(const QString& action, const Json& payload) {
    if (disposed_) return;
    const QString from = sender();
    const Json body = payload.is_object() ? payload : Json::object();
    Json data = Json::object();
    data["action"] = action.toStdString();
    data["payload"] = body;
    data["from"] = from.toStdString();
    session_->sendGameEvent(QStringLiteral("shared_progress"), data);
    emit onProgress(ProgressEvent{action, body, from});
}

void RoundController::reportRoundComplete(bool cleared) {
    if (disposed_ || phase_ != RoundPhase::playing) return;
    if (!isLead_) {
        Json data = Json::object();
        data["nickname"] = sender().toStdString();
        data["round_index"] = roundIndex_;
        data["cleared"] = cleared;
        session_->sendGameEvent(QStringLiteral("player_round_done"), data);
        return;
    }
    if (roundEndSent_) return;
    if (rule_.kind == RoundEndRule::Kind::firstReport) {
        broadcastRoundEnd();
        return;
    }
    // Set before markReported, because everyPlayerReported judges the lead by this flag and not by
    // name.
    leadReported_ = true;
    markReported(leadName(), cleared);
}

void RoundController::onCountdownDone() {
    if (disposed_) return;
    if (isLead_) {
        if (onGenerateRound) onGenerateRound(roundIndex_);
    } else {
        checkCachedRound();
    }
}

// Keeps the rule, the leaderboard and the connections. Dropping both timers keeps a gap or a time
// limit of the old game from acting on the new one.
void RoundController::reset() {
    nextRoundTimer_.reset();
    timeLimitTimer_.reset();
    phase_ = RoundPhase::waiting;
    roundIndex_ = 0;
    roundEndSent_ = false;
    currentRound_.reset();
    reported_.clear();
    leadReported_ = false;
}

void RoundController::dispose() {
    if (disposed_) return;
    disposed_ = true;
    nextRoundTimer_.reset();
    timeLimitTimer_.reset();
    disconnect(eventsConnection_);
    disconnect(statesConnection_);
    onGenerateRound = nullptr;
}

// ---- incoming ----------------------------------------------------------------

void RoundController::onRawEvent(const Json& frame) {
    if (disposed_) return;
    auto game = readRoomGameFrame(frame);
    if (!game) return;
    const std::string& event = game->event;
    if (event == "round_data") {
        if (!game->fromHost) return;
        onRoundDataReceived(game->data);
    } else if (event == "round_end") {
        if (!game->fromHost) return;
        // On the lead this is the echo of its own round_end. The round has already stopped there,
        // so the phase check keeps the 3 s gap from starting a second time.
        if (phase_ == RoundPhase::playing) stopRound();
    } else if (event == "player_round_done") {
        onPlayerRoundDone(*game);
    } else if (event == "shared_progress") {
        const QString from = game->from ? *game->from : readText(game->data, "from").value_or(kUnknownPlayer);
        if (from == sender()) return;  // the echo of an own note, already published
        const auto payload = game->data.find("payload");
        ProgressEvent progress;
        progress.action = readText(game->data, "action").value_or(QString());
        if (payload != game->data.end() && payload->is_object()) progress.payload = *payload;
        progress.from = from;
        emit onProgress(progress);
    } else {
        GameEvent out;
        out.event = QString::fromStdString(event);
        out.data = std::move(game->data);
        out.from = game->from;
        out.fromHost = game->fromHost;
        emit gameEvents(out);
    }
}

void RoundController::onClassroomState(const ClassroomState& state) {
    if (disposed_) return;
    QList<PlayerScore> rows;
    for (const RoomPlayer& p : state.gamePlayers()) rows.append(PlayerScore{p.nickname, p.score, p.isLead});
    std::stable_sort(rows.begin(), rows.end(), [](const PlayerScore& a, const PlayerScore& b) {
        return a.score > b.score;
    });
    // Setting the leaderboard can run listeners that delete or dispose the controller, so both
    // cases are checked before a member is used again.
    const QPointer<RoundController> self(this);
    leaderboard.setValue(rows);
    if (!self || disposed_) return;
    // A player who left counts as done.
    if (isLead_ && rule_.kind == RoundEndRule::Kind::allReported && phase_ == RoundPhase::playing &&
        !roundEndSent_ && everyPlayerReported()) {
        broadcastRoundEnd();
        return;
    }
    if (!isLead_ && phase_ == RoundPhase::waiting) checkCachedRound();
}

void RoundController::onRoundDataReceived(const Json& round) {
    if (disposed_) return;
    // A round without a usable index counts as the current one. With round 2 in play, another
    // frame for 2 is dropped, while one for 3 starts at once even if no round_end came in between.
    const qint64 index = readRoundIndex(round).value_or(roundIndex_);
    if (phase_ == RoundPhase::playing && index == roundIndex_) return;  // a repeat
    roundIndex_ = index;
    phase_ = RoundPhase::playing;
    roundEndSent_ = false;
    reported_.clear();
    leadReported_ = false;
    currentRound_ = RoundStartEvent{round.is_object() ? round : Json::object()};
    timeLimitTimer_.reset();
    if (isLead_ && rule_.timeLimit) {
        timeLimitTimer_ = timers_.startSingleShot(*rule_.timeLimit, [this, index] { onTimeLimit(index); });
    }
    // A copy, because a listener may call reset during the signal and so clear currentRound_.
    const RoundStartEvent started = *currentRound_;
    emit onRoundStart(started);
}

void RoundController::onPlayerRoundDone(const RoomGameFrame& frame) {
    if (!isLead_ || roundEndSent_ || phase_ != RoundPhase::playing) return;
    // A late report of an earlier round neither ends this one nor marks anybody done in it.
    if (readRoundIndex(frame.data).value_or(roundIndex_) != roundIndex_) return;
    if (rule_.kind == RoundEndRule::Kind::firstReport) {
        broadcastRoundEnd();
        return;
    }
    const QString player = frame.from ? *frame.from : readText(frame.data, "nickname").value_or(kUnknownPlayer);
    const auto cleared = frame.data.find("cleared");
    markReported(player, cleared != frame.data.end() && cleared->is_boolean() && cleared->get<bool>());
}

// With allReported(false), a lead and pupils A and B, the report of A leaves two players open and
// the round ends with the last of the three. A repeated report changes nothing in the set.
void RoundController::markReported(const QString& player, bool cleared) {
    reported_.insert(player);
    if ((rule_.endOnCleared && cleared) || everyPlayerReported()) broadcastRoundEnd();
}

bool RoundController::everyPlayerReported() const {
    // Without a room state nobody can be counted, so the round goes on; a state with no players in
    // the game gives true.
    if (!session_ || !session_->lastState()) return false;
    for (const RoomPlayer& p : session_->lastState()->gamePlayers()) {
        const bool done = p.isLead ? leadReported_ : reported_.contains(p.nickname);
        if (!done) return false;
    }
    return true;
}

// ---- ending ------------------------------------------------------------------

void RoundController::broadcastRoundEnd() {
    // The flag goes up before the send, so that nothing handled during it ends the round again.
    // The lead then stops at once instead of waiting for its echo.
    roundEndSent_ = true;
    Json data = Json::object();
    data["round_index"] = roundIndex_;
    session_->sendGameEvent(QStringLiteral("round_end"), data);
    stopRound();
}

void RoundController::stopRound() {
    phase_ = RoundPhase::roundEnd;
    timeLimitTimer_.reset();
    if (isLead_) nextRoundTimer_ = timers_.startSingleShot(kNextRoundGap, [this] { onNextRoundDue(); });
    emit onRoundStop();
}

void RoundController::onNextRoundDue() {
    // This runs in the timer's own callback, so the timer is left to deleteLater rather than
    // destroyed while it is still in use.
    nextRoundTimer_.release()->deleteLater();
    if (disposed_) return;
    // Indexes count from 0: with totalRounds_ 3, round 0 leads to 1 and 1 to 2, and after round 2
    // the test 3 < 3 fails and the game ends. The phase stays roundEnd until the new round comes
    // back, so its frame is not taken for a repeat.
    if (roundIndex_ + 1 < totalRounds_) {
        ++roundIndex_;
        if (onGenerateRound) onGenerateRound(roundIndex_);
        return;
    }
    phase_ = RoundPhase::gameOver;
    session_->endGame();
}

void RoundController::onTimeLimit(qint64 index) {
    timeLimitTimer_.release()->deleteLater();
    // The index is that of the round the timer was started for, so a late timer cannot end a later
    // round.
    if (disposed_ || phase_ != RoundPhase::playing || roundEndSent_ || index != roundIndex_) return;
    broadcastRoundEnd();
}

void RoundController::checkCachedRound() {
    // Only a waiting device joins. A round that has stopped here would otherwise start again from
    // the same last_round.
    if (disposed_ || phase_ != RoundPhase::waiting || !session_ || !session_->lastState()) return;
    // An ended game's last round is not one to join.
    if (!session_->lastState()->currentGame.isActive()) return;
    const Json& shared = session_->lastState()->currentGame.state;
    const auto last = shared.find("last_round");
    if (last == shared.end() || !last->is_object()) return;
    const Json round = *last;  // a copy: starting the round may bring a new state
    onRoundDataReceived(round);
}

}  // namespace quillon

#include "moc_round_controller.cpp"
