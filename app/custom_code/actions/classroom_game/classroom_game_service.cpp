/*
 * Runs the live quiz over one relay connection, for the host or for a pupil. Coroutine calls build
 * a JSON frame, pass it through request() and awaitAck() to link_, and turn the matching reply
 * into a result; host commands such as reveal are queued with no reply awaited. Incoming frames
 * are offered to the pending wait first, and state frames it does not claim are published. The
 * held code, name and tokens decide whether a lost connection is restored and what rejoin()
 * announces, so a create, a join or startPolling() has to come first. stopped_ bars reconnecting
 * once the quiz is over.
 */
#include "app/custom_code/actions/classroom_game/classroom_game_service.h"

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/real_timer_source.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/room_text_limits.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFuture>
#include <QPromise>

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

const QString& kNotSetUp = RelayLink::kNotSetUp;
const QString kSuperseded = QStringLiteral("Superseded by new request");
const QString kClosed = QStringLiteral("WebSocket closed unexpectedly");
const QString kGone = QStringLiteral("The quiz client has closed");
// How the relay begins its refusal of too many attempts from one address.
const QString kRelayBusy = QStringLiteral("Too many attempts");
// How the relay refuses a quiz it does not hold: another relay of the list may hold it.
const QString kNoSuchQuiz = QStringLiteral("No quiz with this code");

void logLine(const QString& line) { qDebug().noquote() << QStringLiteral("ClassroomGameService ") + line; }

// A missing key, null or a value of another kind gives the fallback, but an empty string present
// in the frame is returned as it is. Callers that need a non-empty value check for that
// themselves.
QString textOr(const Json& frame, const char* key, const QString& fallback = {}) {
    const auto it = frame.find(key);
    return it != frame.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : fallback;
}

int intOr(const Json& frame, const char* key, int fallback) {
    const auto it = frame.find(key);
    if (it == frame.end() || !it->is_number_integer()) return fallback;
    const auto value = it->get<std::int64_t>();
    // The value is read as 64 bits and range-checked before narrowing, so 3000000000 gives the
    // fallback rather than a wrapped negative number.
    return value >= INT32_MIN && value <= INT32_MAX ? int(value) : fallback;
}

qint64 int64Or(const Json& frame, const char* key, qint64 fallback) {
    const auto it = frame.find(key);
    return it != frame.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

bool boolOr(const Json& frame, const char* key, bool fallback) {
    const auto it = frame.find(key);
    return it != frame.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Only an explicit "ok": false is a refusal; a frame without the key counts as accepted.
bool isRefusal(const Json& frame) { return !boolOr(frame, "ok", true); }

// Timers are dropped from inside their own callbacks, so they go after it.
void dropTimer(std::unique_ptr<QObject>& timer) {
    // release() empties the owner at once, so a test such as the one on endTimer_ sees no timer
    // although the object is deleted later.
    if (QObject* t = timer.release()) t->deleteLater();
}

}  // namespace

std::optional<std::chrono::milliseconds> ClassroomGameService::reconnectDelay(int attempt) {
    if (attempt < 1) return std::nullopt;
    // Attempts count from 1 and table entries from 0. Attempts beyond the table stay on its last
    // entry: with n entries, attempt n + 3 still uses index n - 1, so the delays do not run out.
    const int step = std::min(attempt, int(std::size(kBackOffSeconds))) - 1;
    return std::chrono::seconds(kBackOffSeconds[step]);
}

ClassroomGameService& ClassroomGameService::instance() {
    static RealTimerSource timers;
    // Owned by the application object, so it goes with it and never outlives it.
    static QPointer<ClassroomGameService> service;
    // The QPointer turns null when the application object deletes the service, so the static does
    // not keep a dangling pointer.
    if (!service)
        service = new ClassroomGameService(timers, config::DeploymentSettings::instance(), QCoreApplication::instance());
    return *service;
}

ClassroomGameService::ClassroomGameService(TimerSource& timers, const config::DeploymentSettings& deployment,
                                           QObject* parent)
    : QObject(parent),
      timers_(timers),
      deployment_(deployment),
      link_(timers, deployment,
            RelayLinkSettings{kMaxIncomingFrameBytes, ClassroomSessionService::kPingPeriod,
                              ClassroomSessionService::kReconnectStep, &reconnectDelay},
            this) {
    RelayLink::Handlers handlers;
    // A socket opened for a new request lifts the stop left by an earlier quiz, so that losing
    // this one leads to a reconnect again.
    handlers.opening = [this] { stopped_ = false; };
    handlers.frame = [this](const Json& frame) { onFrame(frame); };
    handlers.lost = [this](bool reachedRelay) { onSocketLost(reachedRelay); };
    handlers.log = [](const QString& line) { logLine(line); };
    handlers.sending = [this](const Json& frame) {
        // Logs the action name alone, which keeps host and seat tokens in the frame out of the
        // log.
        if (ClassroomSessionService::relayDebug(deployment_)) logLine(QStringLiteral("→ ") + textOr(frame, "action"));
    };
    link_.setHandlers(std::move(handlers));
}

ClassroomGameService::~ClassroomGameService() {
    // Set before the link is released, so that a loss reported during the release does not start a
    // reconnect. The waits are failed last, which gives each waiting caller an answer instead of
    // leaving it suspended.
    stopped_ = true;
    link_.release();
    link_.failWaits(kGone);
}

bool ClassroomGameService::isConnected() const { return link_.isConnected(); }

// ---- the socket ----------------------------------------------------------------

void ClassroomGameService::onSocketLost(bool reachedRelay) {
    // A create or join whose socket was cut before it opened never reached a
    // relay: it goes out on the next socket while its time limit runs.
    if (!reachedRelay && link_.retryUnsentRequests()) return;
    // Waits fail before the reconnect is planned. For a rejoin, onRejoinOutcome() only logs this
    // failure, so the next attempt is scheduled once, by onConnectionLost().
    link_.failWaits(kClosed);
    if (!stopped_) onConnectionLost();
}

bool ClassroomGameService::send(const Json& frame) { return link_.queue(frame); }

// ---- the pending request ---------------------------------------------------------

void ClassroomGameService::awaitAck(const char* replyType, const char* action, std::chrono::milliseconds timeout,
                                    RelayLink::WaitRole role, Json frame, Done done) {
    // One request is pending at a time, and a newer one ends the older with an error. This has to
    // come before link_.await(), or the new wait would be failed along with the old.
    failPending(kSuperseded);
    const std::string type = replyType;
    const std::string refused = action;
    // Only the reply the request awaits, or the relay's refusal of that very request, completes it.
    auto match = [type, refused](const Json& f) -> std::optional<RelayReply> {
        const std::string got = textOr(f, "type").toStdString();
        // While a join is pending, an error frame with "ok": false and action "join" completes it.
        // The same frame with action "answer" does not, and ends up in the log through onFrame().
        const bool awaited =
            got == type || (got == "error" && isRefusal(f) && textOr(f, "action").toStdString() == refused);
        if (!awaited) return std::nullopt;
        RelayReply reply;
        reply.kind = RelayReply::Kind::replied;
        reply.frame = f;
        return reply;
    };
    link_.await(role, std::vector<Json>(1, std::move(frame)), timeout, std::move(match), std::move(done));
}

void ClassroomGameService::failPending(const QString& error) { link_.failWaits(error); }

// Bridges the callback of awaitAck() to a coroutine. The callback fills the promise and the
// coroutine waits on its future; no member is touched after the wait, so it may resume when the
// service is already gone.
QCoro::Task<RelayReply> ClassroomGameService::request(const char* replyType, const char* action,
                                                      std::chrono::milliseconds timeout, Json frame) {
    // QPromise can only be moved, so sharing it by pointer keeps the callback copyable and the
    // promise alive until the reply comes.
    auto promise = std::make_shared<QPromise<RelayReply>>();
    promise->start();
    QFuture<RelayReply> future = promise->future();
    // Only a request that makes or joins a quiz may go out on a later socket:
    // the others belong to a seat that a reconnect announces first.
    const std::string name = action;
    const auto role = name == "create" || name == "join" ? RelayLink::WaitRole::request : RelayLink::WaitRole::reply;
    awaitAck(replyType, action, timeout, role, std::move(frame), [promise](const RelayReply& o) {
        promise->addResult(o);
        promise->finish();
    });
    co_return co_await future;
}

// ---- incoming frames ---------------------------------------------------------------

void ClassroomGameService::onFrame(const Json& frame) {
    // A frame that completes a wait stops here, so a reply is not handled a second time as a
    // pushed frame.
    if (link_.settleWaits(frame)) return;
    const std::string type = textOr(frame, "type").toStdString();
    if (type == "state") {
        // With no code held there is no quiz to show, so late states after a disconnect are
        // dropped.
        if (!sessionCode_) return;
        auto state = ClassroomSessionState::fromJson(frame, *sessionCode_);
        if (!state) return;  // a key of the wrong kind: the frame is dropped whole
        // Read before the state is moved into the published copy.
        const bool ended = state->status == ClassroomGameStatus::ended;
        // A receiver of the signal may delete this service, so the pointer is tested before any
        // member is used again.
        const QPointer<ClassroomGameService> self(this);
        publish(std::make_shared<const ClassroomSessionState>(std::move(*state)));
        if (self && ended) disconnectAfterEnd();
        return;
    }
    if (isRefusal(frame)) logLine(QStringLiteral("server error: ") + textOr(frame, "error"));
}

// The state travels by shared pointer, so a ClassroomSessionReconnecting keeps its type and its
// isReconnecting() answer; copying it as the base class would lose both.
void ClassroomGameService::publish(StatePointer state) { emit sessionStateStream(state); }

// ---- reconnecting -------------------------------------------------------------------

void ClassroomGameService::onConnectionLost() {
    // Without a code there is nothing to announce on a new socket, so the connection stays down.
    if (!sessionCode_ || stopped_) return;
    const QPointer<ClassroomGameService> self(this);
    // Published before the retry is scheduled, so the receivers learn of the loss first. The
    // service may be deleted while they handle it, hence the test that follows.
    publish(std::make_shared<const ClassroomSessionReconnecting>(*sessionCode_));
    if (self) scheduleReconnect();
}

void ClassroomGameService::scheduleReconnect() {
    // An attempt whose connection was lost before it announced itself gives way to the next.
    dropTimer(settleTimer_);
    const auto delay = link_.scheduleReconnect([this] { doReconnect(); });
    // Used for the log line only: link_ has already set its own delay, and a missing one is shown
    // as 0.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(delay.value_or(std::chrono::seconds(0)));
    logLine(QStringLiteral("reconnecting in %1s (attempt %2)").arg(seconds.count()).arg(link_.reconnectAttempts()));
}

void ClassroomGameService::doReconnect() {
    // Tested again because the quiz may have ended, or been given up, while the back-off delay
    // ran.
    if (!sessionCode_ || stopped_) return;
    // The old socket goes before a new one is opened, so one connection at most serves the seat.
    link_.release();
    if (!link_.open()) return;
    dropTimer(settleTimer_);
    // The announcement waits kRejoinSettle after opening. If the socket is lost in that time,
    // scheduleReconnect() drops this timer, so a stale attempt cannot announce itself on a later
    // socket.
    settleTimer_ = timers_.startSingleShot(kRejoinSettle, [this] {
        dropTimer(settleTimer_);
        rejoin();
    });
}

void ClassroomGameService::rejoin() {
    if (!sessionCode_) return;
    // A host needs the token as proof. endSession() clears it, so a host who has ended the quiz
    // announces nothing when the socket comes back.
    if (isHost_ && hostToken_) {
        Json frame = Json::object();
        frame["action"] = "rejoin_host";
        frame["session_code"] = sessionCode_->toStdString();
        frame["host_token"] = hostToken_->toStdString();
        // Goes straight to awaitAck() with the announcement role, since request() would give this
        // "join" or "rejoin_host" one of its two ordinary roles.
        awaitAck("host_rejoined", "rejoin_host", kRejoinTimeout, RelayLink::WaitRole::announcement, std::move(frame),
                 [this](const RelayReply& o) { onRejoinOutcome(true, o); });
    } else if (!isHost_ && nickname_) {
        Json frame = Json::object();
        frame["action"] = "join";
        frame["session_code"] = sessionCode_->toStdString();
        frame["nickname"] = nickname_->toStdString();
        if (avatarJson_) frame["avatar_json"] = avatarJson_->toStdString();
        // The seat token from the earlier join goes along when there is one; otherwise the pupil
        // is announced by code and name alone.
        if (seatToken_) frame["seat_token"] = seatToken_->toStdString();
        awaitAck("joined", "join", kRejoinTimeout, RelayLink::WaitRole::announcement, std::move(frame),
                 [this](const RelayReply& o) { onRejoinOutcome(false, o); });
    }
}

// Sorts the answer to an announcement. Acceptance resets the back-off, an unknown quiz moves on to
// another relay, a busy relay means waiting, and any other refusal ends the attempts with
// notFound.
void ClassroomGameService::onRejoinOutcome(bool host, const RelayReply& o) {
    if (!o.ok()) {
        // A socket that closed has already started the next attempt.
        logLine((host ? QStringLiteral("host rejoin error: ") : QStringLiteral("re-join error: ")) + o.error);
        return;
    }
    const QString code = sessionCode_.value_or(QString());
    if (!isRefusal(o.frame)) {
        if (host) {
            logLine(QStringLiteral("host re-joined session ") + code);
        } else {
            logLine(QStringLiteral("student re-joined ") + code + QStringLiteral(" as ") + nickname_.value_or(QString()));
            // A reply without a token leaves the held one in place, so the next reconnect can
            // still present it.
            if (const QString token = textOr(o.frame, "seat_token"); !token.isEmpty()) seatToken_ = token;
        }
        // The counter is reset on acceptance and not on opening a socket. A relay that connects
        // but keeps refusing therefore still meets growing delays.
        link_.resetReconnectAttempts();
        link_.forgetRelaysWithoutRoom();
        return;
    }
    const QString error = textOr(o.frame, "error");
    // leaveRelayWithoutRoom() is called for this refusal only. When it returns false, the text
    // does not match the busy prefix either, so control falls through to notFound.
    if (error == kNoSuchQuiz && link_.leaveRelayWithoutRoom()) {
        // This relay does not hold the quiz; another one of the list may.
        logLine((host ? QStringLiteral("host rejoin error: ") : QStringLiteral("re-join error: ")) + error);
        link_.release();
        scheduleReconnect();
        return;
    }
    // Only the beginning is compared, so the relay may add details after it. The attempt counter
    // is not reset, and the next delay follows the back-off table.
    if (error.startsWith(kRelayBusy)) {
        // The quiz is still there: the relay only asks this address to wait.
        logLine((host ? QStringLiteral("host rejoin error: ") : QStringLiteral("re-join error: ")) + error);
        scheduleReconnect();
        return;
    }
    logLine((host ? QStringLiteral("host rejoin failed: ") : QStringLiteral("re-join failed: ")) + error);
    // The code is left empty in this state. The service keeps its own sessionCode_, so it is
    // stopped_ that keeps onConnectionLost() and doReconnect() from trying again.
    auto notFound = std::make_shared<ClassroomSessionState>();
    notFound->status = ClassroomGameStatus::notFound;
    const QPointer<ClassroomGameService> self(this);
    publish(notFound);
    if (self) stopped_ = true;
}

void ClassroomGameService::disconnectAfterEnd() {
    // A repeated "ended" state finds the timer running and does not restart it, so the close comes
    // kCloseAfterEnd after the first one.
    if (endTimer_ || !sessionCode_) return;
    // Copied into the callback, because sessionCode_ may hold another quiz, or nothing, when the
    // timer fires; either one differs from the copy and ends the callback early.
    const QString code = *sessionCode_;
    endTimer_ = timers_.startSingleShot(kCloseAfterEnd, [this, code] {
        dropTimer(endTimer_);
        // A quiz created or joined in the meantime is left alone.
        if (sessionCode_ != code) return;
        // Set before the socket is released, so that closing it is not taken for a lost
        // connection. Pending reconnect and settle timers are cancelled for the same reason.
        stopped_ = true;
        link_.cancelReconnect();
        dropTimer(settleTimer_);
        link_.resetReconnectAttempts();
        link_.release();
        sessionCode_.reset();
        nickname_.reset();
        avatarJson_.reset();
        seatToken_.reset();
        isHost_ = false;
    });
}

// ---- host requests ------------------------------------------------------------------

QCoro::Task<RoomResult<QString>> ClassroomGameService::createSession(QString hostName,
                                                                     std::vector<ClassroomQuestionPayload> questions,
                                                                     QString title) {
    // Fails at once when no relay is configured, before any frame is built or any held state
    // changes.
    if (!ClassroomSessionService::isRelayConfigured(deployment_)) co_return RoomResult<QString>::failure(kNotSetUp);
    Json list = Json::array();
    for (const auto& q : questions) list.push_back(q.toJson());
    Json frame = Json::object();
    frame["action"] = "create";
    frame["title"] = title.toStdString();
    frame["host_name"] = cutNickname(hostName).toStdString();
    frame["questions"] = std::move(list);
    if (ClassroomSessionService::relayDebug(deployment_)) frame["debug"] = true;
    // Taken before the wait, because the service can be destroyed while the coroutine is
    // suspended; finishCreate() writes members and must not run then.
    const QPointer<ClassroomGameService> self(this);
    const RelayReply o = co_await request("created", "create", kRequestTimeout, frame);
    if (!self) co_return RoomResult<QString>::failure(kGone);
    co_return finishCreate(o);
}

RoomResult<QString> ClassroomGameService::finishCreate(const RelayReply& o) {
    const QString failed = QStringLiteral("Failed to create session");
    if (!o.ok()) return RoomResult<QString>::failure(o.error);
    if (isRefusal(o.frame)) return RoomResult<QString>::failure(textOr(o.frame, "error", failed));
    const QString code = textOr(o.frame, "session_code");
    const QString token = textOr(o.frame, "host_token");
    // Both are required: the code names the quiz and the token goes into each later host frame.
    // Members are written only below this test, so a failed create leaves the held session as it
    // was.
    if (code.isEmpty() || token.isEmpty()) return RoomResult<QString>::failure(failed);
    hostToken_ = token;
    sessionCode_ = code;
    // The pupil's name and seat belong to an earlier role; with isHost_ set, rejoin() takes the
    // host branch.
    nickname_.reset();
    seatToken_.reset();
    isHost_ = true;
    link_.resetReconnectAttempts();
    link_.forgetRelaysWithoutRoom();
    return RoomResult<QString>::success(code);
}

Json ClassroomGameService::hostFrame(const char* action, const QString& sessionCode) const {
    Json frame = Json::object();
    frame["action"] = action;
    frame["session_code"] = sessionCode.toStdString();
    // Without a held token an empty string is sent, so the key is present either way.
    frame["host_token"] = hostToken_.value_or(QString()).toStdString();
    return frame;
}

void ClassroomGameService::pushQuestion(const QString& sessionCode, int questionIndex) {
    Json frame = hostFrame("push_q", sessionCode);
    frame["question_index"] = questionIndex;
    // No reply is awaited. A refusal from the relay reaches only the log, through onFrame().
    send(frame);
}

void ClassroomGameService::revealAnswer(const QString& sessionCode) { send(hostFrame("reveal", sessionCode)); }

void ClassroomGameService::endSession(const QString& sessionCode) {
    // The frame takes its copy of the token here, so the reset has to follow; the other way round,
    // "end" would go out with an empty token.
    send(hostFrame("end", sessionCode));
    hostToken_.reset();
}

// ---- pupil requests -----------------------------------------------------------------

QCoro::Task<RoomResult<ClassroomSessionState>> ClassroomGameService::joinSession(QString sessionCode,
                                                                                 QString nickname,
                                                                                 std::optional<QString> avatarJson,
                                                                                 std::optional<QString> mascotPackId) {
    using Result = RoomResult<ClassroomSessionState>;
    if (!ClassroomSessionService::isRelayConfigured(deployment_)) co_return Result::failure(kNotSetUp);
    const QString code = sessionCode.trimmed();
    // Set before the reply, unlike in createSession(), because onFrame() drops state frames while
    // no code is held and some may arrive early. It also lets a lost connection be restored during
    // the join.
    sessionCode_ = code;
    nickname_ = cutNickname(nickname);  // the name the relay seats
    avatarJson_ = avatarJson;
    // A seat token from an earlier join must not be presented for this new seat.
    seatToken_.reset();
    isHost_ = false;
    link_.resetReconnectAttempts();
    link_.forgetRelaysWithoutRoom();
    Json frame = Json::object();
    frame["action"] = "join";
    frame["session_code"] = code.toStdString();
    frame["nickname"] = nickname_->toStdString();
    if (avatarJson) frame["avatar_json"] = avatarJson->toStdString();
    // This key is sent as null when there is no pack, whereas "avatar_json" is left out
    // altogether.
    frame["mascot_pack_id"] = mascotPackId ? Json(mascotPackId->toStdString()) : Json(nullptr);
    const QPointer<ClassroomGameService> self(this);
    const RelayReply o = co_await request("joined", "join", kRequestTimeout, frame);
    if (!self) co_return Result::failure(kGone);
    co_return finishJoin(o, code);
}

RoomResult<ClassroomSessionState> ClassroomGameService::finishJoin(const RelayReply& o, const QString& code) {
    using Result = RoomResult<ClassroomSessionState>;
    // With no reply the code and name stay held, so a later reconnect can still announce this
    // pupil.
    if (!o.ok()) return Result::failure(o.error);
    if (isRefusal(o.frame)) {
        // Another join or create may have replaced the code during the wait; its session must not
        // be cleared by this older refusal.
        if (sessionCode_ == code) {
            sessionCode_.reset();
            nickname_.reset();
        }
        return Result::failure(textOr(o.frame, "error", QStringLiteral("Failed to join session")));
    }
    if (const QString token = textOr(o.frame, "seat_token"); !token.isEmpty()) seatToken_ = token;
    ClassroomSessionState state;
    // The reply's own status is not read. The state starts as waiting, and later state frames
    // bring the real one.
    state.status = ClassroomGameStatus::waiting;
    state.sessionCode = code;
    state.title = textOr(o.frame, "title");
    // Missing numbers get defaults that suit a fresh seat: -1 for no question yet, and 1 player.
    state.questionIndex = intOr(o.frame, "question_index", -1);
    state.playerCount = intOr(o.frame, "player_count", 1);
    return Result::success(std::move(state));
}

QCoro::Task<RoomResult<QVariantMap>> ClassroomGameService::submitAnswer(QString sessionCode, QString nickname,
                                                                        int answerIndex) {
    using Result = RoomResult<QVariantMap>;
    if (!ClassroomSessionService::isRelayConfigured(deployment_)) co_return Result::failure(kNotSetUp);
    Json frame = Json::object();
    frame["action"] = "answer";
    frame["session_code"] = sessionCode.toStdString();
    frame["nickname"] = cutNickname(nickname).toStdString();
    frame["answer_index"] = answerIndex;
    // Nothing below uses a member, only the reply and free functions, so no QPointer is needed
    // across this wait.
    const RelayReply o = co_await request("answer_ack", "answer", kRequestTimeout, frame);
    if (!o.ok()) co_return Result::failure(o.error);
    // A refused answer is no wrong answer: the pupil hears why.
    if (isRefusal(o.frame)) {
        co_return Result::failure(textOr(o.frame, "error", QStringLiteral("The answer was not accepted")));
    }
    QVariantMap ack;
    ack.insert(QStringLiteral("correct"), boolOr(o.frame, "correct", false));
    ack.insert(QStringLiteral("correct_index"), intOr(o.frame, "correct_index", -1));
    ack.insert(QStringLiteral("already_answered"), boolOr(o.frame, "already_answered", false));
    const QString card = textOr(o.frame, "earned_card");
    // The key is present either way; an invalid QVariant stands for no card, so callers need not
    // compare with an empty string.
    ack.insert(QStringLiteral("earned_card"), card.isEmpty() ? QVariant() : QVariant(card));
    ack.insert(QStringLiteral("swap_cards"), intOr(o.frame, "swap_cards", 0));
    co_return Result::success(ack);
}

QCoro::Task<RoomResult<QVariantMap>> ClassroomGameService::useSwapCard(QString sessionCode, QString nickname) {
    using Result = RoomResult<QVariantMap>;
    if (!ClassroomSessionService::isRelayConfigured(deployment_)) co_return Result::failure(kNotSetUp);
    Json frame = Json::object();
    frame["action"] = "use_card";
    frame["session_code"] = sessionCode.toStdString();
    frame["nickname"] = cutNickname(nickname).toStdString();
    frame["card_type"] = "swap";
    const RelayReply o = co_await request("card_used", "use_card", kCardTimeout, frame);
    if (!o.ok()) co_return Result::failure(o.error);
    QVariantMap used;
    // A refusal arrives here as a successful result whose "ok" is false, so the caller has to read
    // this entry. A reply without the key counts as false too.
    used.insert(QStringLiteral("ok"), boolOr(o.frame, "ok", false));
    used.insert(QStringLiteral("swapped_with"), textOr(o.frame, "swapped_with"));
    // Read as 64 bits to match the score of a LeaderboardEntry.
    used.insert(QStringLiteral("my_new_score"), int64Or(o.frame, "my_new_score", 0));
    used.insert(QStringLiteral("swap_cards_remaining"), intOr(o.frame, "swap_cards_remaining", 0));
    co_return Result::success(used);
}

// Opens no socket and sends nothing. It sets the code that lets onFrame() publish states, and the
// name rejoin() needs for a pupil.
void ClassroomGameService::startPolling(const QString& sessionCode, const std::optional<QString>& nickname) {
    sessionCode_ = sessionCode.toUpper();
    // Passing no name clears the held one, and a pupil without a name is not announced after a
    // reconnect.
    nickname_ = nickname ? std::optional<QString>(cutNickname(*nickname)) : std::nullopt;
}

}  // namespace quillon
