#include "app/custom_code/actions/classroom_game/classroom_game_service.h"

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/real_timer_source.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/room_frame_reader.h"
#include "app/custom_code/games/room/room_requests.h"
#include "app/custom_code/games/room/room_text_limits.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFuture>
#include <QPromise>
#include <QWebSocket>

#include <QCoro/QCoroFuture>

#include <algorithm>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

const QString kNotSetUp = QStringLiteral("The classroom relay is not set up");
const QString kSuperseded = QStringLiteral("Superseded by new request");
const QString kClosed = QStringLiteral("WebSocket closed unexpectedly");
const QString kTimedOut = QStringLiteral("The classroom relay did not answer in time");
const QString kUnreachable = QStringLiteral("The classroom relay could not be reached");
const QString kGone = QStringLiteral("The quiz client has closed");
// How the relay begins its refusal of too many attempts from one address.
const QString kRelayBusy = QStringLiteral("Too many attempts");
// How the relay refuses a quiz it does not hold: another relay of the list may hold it.
const QString kNoSuchQuiz = QStringLiteral("No quiz with this code");

void logLine(const QString& line) { qDebug().noquote() << QStringLiteral("ClassroomGameService ") + line; }

QString textOr(const Json& frame, const char* key, const QString& fallback = {}) {
    const auto it = frame.find(key);
    return it != frame.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : fallback;
}

int intOr(const Json& frame, const char* key, int fallback) {
    const auto it = frame.find(key);
    if (it == frame.end() || !it->is_number_integer()) return fallback;
    const auto value = it->get<std::int64_t>();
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

bool isRefusal(const Json& frame) { return !boolOr(frame, "ok", true); }

// Timers are dropped from inside their own callbacks, so they go after it.
void dropTimer(std::unique_ptr<QObject>& timer) {
    if (QObject* t = timer.release()) t->deleteLater();
}

}  // namespace

// The one request waiting for its reply.
struct ClassroomGameService::Pending {
    quint64 id = 0;
    std::string replyType;
    std::string action;
    std::unique_ptr<QObject> timer;
    Done done;
    bool unsent = false;  // a create or join still in the outbox
};

ClassroomGameService& ClassroomGameService::instance() {
    static RealTimerSource timers;
    // Owned by the application object, so it goes with it and never outlives it.
    static QPointer<ClassroomGameService> service;
    if (!service)
        service = new ClassroomGameService(timers, config::DeploymentSettings::instance(), QCoreApplication::instance());
    return *service;
}

ClassroomGameService::ClassroomGameService(TimerSource& timers, const config::DeploymentSettings& deployment,
                                           QObject* parent)
    : QObject(parent), timers_(timers), deployment_(deployment), relays_(deployment) {}

ClassroomGameService::~ClassroomGameService() {
    stopped_ = true;
    if (socket_) releaseSocket(socket_);
    if (erroredSocket_) releaseSocket(erroredSocket_);
    failPending(kGone);
}

bool ClassroomGameService::isConnected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

// ---- the socket ----------------------------------------------------------------

void ClassroomGameService::connectSocket() {
    if (socket_) return;  // open or opening: what is written waits in the outbox
    const auto url = relays_.current();
    if (!url) return;
    stopped_ = false;
    socketReachedRelay_ = false;
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingMessageSize(quint64(kMaxIncomingFrameBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(kMaxIncomingFrameBytes));
    socket_ = socket;
    connect(socket, &QWebSocket::connected, this, [this, socket] {
        if (socket == socket_) onConnected();
    });
    connect(socket, &QWebSocket::textMessageReceived, this, [this, socket](const QString& text) {
        if (socket == socket_) onText(text);
    });
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError) { onSocketError(socket); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { onSocketClosed(socket); });
    socket->open(*url);
}

void ClassroomGameService::onConnected() {
    socketReachedRelay_ = true;
    if (pending_) pending_->unsent = false;
    const std::vector<QString> waiting = std::move(outbox_);
    outbox_.clear();
    for (const QString& text : waiting) socket_->sendTextMessage(text);
    startPing();
}

// The relay drops a socket that sends nothing for its ping time-out; a
// pupil waiting in the lobby or thinking over a question sends nothing, so
// the connection says it is there as the room client's does.
void ClassroomGameService::startPing() {
    pingTimer_ = timers_.startSingleShot(ClassroomSessionService::kPingPeriod, [this] {
        if (!isConnected()) return;
        socket_->sendTextMessage(QString::fromStdString(room_requests::ping().dump()));
        startPing();
    });
}

void ClassroomGameService::onSocketError(QWebSocket* socket) {
    if (socket != socket_) return;
    logLine(QStringLiteral("WS error: ") + socket->errorString());
    // A relay that could not be reached at all is left for the next one of the list.
    const bool unopened = !socketReachedRelay_;
    if (unopened) relays_.moveOn();
    socketReachedRelay_ = true;  // counted once, whatever follows
    // The socket's close, when it follows, is handled as a loss of its own.
    erroredSocket_ = socket;
    socket_ = nullptr;
    if (unopened && retryUnsentRequest()) return;
    outbox_.clear();
    onConnectionLost();
}

// A caller's request whose socket was cut before it opened (as a relay's
// handshake time-out cuts a device too busy to answer) never reached the
// relay: it goes out on the next socket while its time limit runs.
bool ClassroomGameService::retryUnsentRequest() {
    if (!pending_ || !pending_->unsent || outbox_.empty()) return false;
    dropTimer(requestRetryTimer_);
    requestRetryTimer_ = timers_.startSingleShot(ClassroomSessionService::kReconnectStep, [this] {
        dropTimer(requestRetryTimer_);
        if (pending_ && pending_->unsent && !outbox_.empty()) connectSocket();
    });
    return true;
}

void ClassroomGameService::onSocketClosed(QWebSocket* socket) {
    if (socket != socket_ && socket != erroredSocket_) return;
    if (socket != socket_ && socket_) {
        // An errored socket that ends after a new one was opened: its loss
        // was counted at the error, and what waits now waits on the new one.
        erroredSocket_ = nullptr;
        socket->deleteLater();
        return;
    }
    logLine(QStringLiteral("WS closed"));
    if (socket == socket_) {
        const bool unopened = !socketReachedRelay_;
        if (unopened) relays_.moveOn();
        socket_ = nullptr;
        if (!unopened || !retryUnsentRequest()) outbox_.clear();
    }
    if (socket == erroredSocket_) erroredSocket_ = nullptr;
    socket->deleteLater();
    if (requestRetryTimer_) return;  // the request waits for its next socket
    failPending(kClosed);
    if (!stopped_) onConnectionLost();
}

void ClassroomGameService::releaseSocket(QWebSocket* socket) {
    if (!socket) return;
    if (socket == socket_) {
        socket_ = nullptr;
        pingTimer_.reset();
    }
    if (socket == erroredSocket_) erroredSocket_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

bool ClassroomGameService::send(const Json& frame) {
    connectSocket();
    if (!socket_) return false;
    if (ClassroomSessionService::relayDebug(deployment_)) {
        logLine(QStringLiteral("→ ") + textOr(frame, "action"));
    }
    const QString text = QString::fromStdString(frame.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (isConnected()) {
        socket_->sendTextMessage(text);
    } else {
        outbox_.push_back(text);
    }
    return true;
}

// ---- the pending request ---------------------------------------------------------

void ClassroomGameService::awaitAck(const char* replyType, const char* action, std::chrono::milliseconds timeout,
                                    Done done) {
    failPending(kSuperseded);
    auto pending = std::make_unique<Pending>();
    pending->id = nextPendingId_++;
    pending->replyType = replyType;
    pending->action = action;
    pending->done = std::move(done);
    const quint64 id = pending->id;
    pending->timer = timers_.startSingleShot(timeout, [this, id] {
        if (!pending_ || pending_->id != id) return;
        // A wait that timed out is dropped: a reply after it changes nothing.
        auto expired = std::move(pending_);
        dropTimer(expired->timer);
        Outcome o;
        o.error = kTimedOut;
        if (expired->unsent) {
            // It never went out: it must not go out late on a socket that opens now.
            o.error = kUnreachable;
            dropTimer(requestRetryTimer_);
            if (!isConnected()) outbox_.clear();
        }
        expired->done(o);
    });
    pending_ = std::move(pending);
}

void ClassroomGameService::failPending(const QString& error) {
    if (!pending_) return;
    auto failed = std::move(pending_);
    Outcome o;
    o.error = error;
    failed->done(o);
}

QCoro::Task<ClassroomGameService::Outcome> ClassroomGameService::request(const char* replyType, const char* action,
                                                                         std::chrono::milliseconds timeout,
                                                                         Json frame) {
    auto promise = std::make_shared<QPromise<Outcome>>();
    promise->start();
    QFuture<Outcome> future = promise->future();
    awaitAck(replyType, action, timeout, [promise](const Outcome& o) {
        promise->addResult(o);
        promise->finish();
    });
    if (!send(frame)) {
        failPending(kNotSetUp);
    } else if (pending_ && !isConnected() && (pending_->action == "create" || pending_->action == "join")) {
        // Only a request that makes or joins a quiz is sent again: the others
        // belong to a seat that a reconnect announces first.
        pending_->unsent = true;
    }
    co_return co_await future;
}

// ---- incoming frames ---------------------------------------------------------------

void ClassroomGameService::onText(const QString& text) {
    const auto frame = decodeRoomFrame(text);
    if (!frame) return;  // not a JSON object, or nested too deep
    const std::string type = textOr(*frame, "type").toStdString();
    if (pending_) {
        // Only the reply the request awaits, or the relay's refusal of that
        // very request, completes it.
        const bool awaited = type == pending_->replyType ||
                             (type == "error" && isRefusal(*frame) &&
                              textOr(*frame, "action").toStdString() == pending_->action);
        if (awaited) {
            auto answered = std::move(pending_);
            Outcome o;
            o.ok = true;
            o.frame = *frame;
            answered->done(o);
            return;
        }
    }
    if (type == "state") {
        if (!sessionCode_) return;
        auto state = ClassroomSessionState::fromJson(*frame, *sessionCode_);
        if (!state) return;  // a key of the wrong kind: the frame is dropped whole
        const bool ended = state->status == ClassroomGameStatus::ended;
        const QPointer<ClassroomGameService> self(this);
        publish(std::make_shared<const ClassroomSessionState>(std::move(*state)));
        if (self && ended) disconnectAfterEnd();
        return;
    }
    if (isRefusal(*frame)) logLine(QStringLiteral("server error: ") + textOr(*frame, "error"));
}

void ClassroomGameService::publish(StatePointer state) { emit sessionStateStream(state); }

// ---- reconnecting -------------------------------------------------------------------

void ClassroomGameService::onConnectionLost() {
    if (!sessionCode_ || stopped_) return;
    const QPointer<ClassroomGameService> self(this);
    publish(std::make_shared<const ClassroomSessionReconnecting>(*sessionCode_));
    if (self) scheduleReconnect();
}

void ClassroomGameService::scheduleReconnect() {
    const int step = std::clamp(attempts_, 0, int(std::size(kBackOffSeconds)) - 1);
    const int seconds = kBackOffSeconds[step];
    ++attempts_;
    logLine(QStringLiteral("reconnecting in %1s (attempt %2)").arg(seconds).arg(attempts_));
    // An attempt whose connection was lost before it announced itself gives way to the next.
    dropTimer(settleTimer_);
    dropTimer(reconnectTimer_);
    reconnectTimer_ = timers_.startSingleShot(std::chrono::seconds(seconds), [this] {
        dropTimer(reconnectTimer_);
        doReconnect();
    });
}

void ClassroomGameService::doReconnect() {
    if (!sessionCode_ || stopped_) return;
    if (socket_) releaseSocket(socket_);
    connectSocket();
    if (!socket_) return;
    dropTimer(settleTimer_);
    settleTimer_ = timers_.startSingleShot(kRejoinSettle, [this] {
        dropTimer(settleTimer_);
        rejoin();
    });
}

void ClassroomGameService::rejoin() {
    if (!sessionCode_) return;
    if (isHost_ && hostToken_) {
        awaitAck("host_rejoined", "rejoin_host", kRejoinTimeout, [this](const Outcome& o) { onRejoinOutcome(true, o); });
        Json frame = Json::object();
        frame["action"] = "rejoin_host";
        frame["session_code"] = sessionCode_->toStdString();
        frame["host_token"] = hostToken_->toStdString();
        send(frame);
    } else if (!isHost_ && nickname_) {
        awaitAck("joined", "join", kRejoinTimeout, [this](const Outcome& o) { onRejoinOutcome(false, o); });
        Json frame = Json::object();
        frame["action"] = "join";
        frame["session_code"] = sessionCode_->toStdString();
        frame["nickname"] = nickname_->toStdString();
        if (avatarJson_) frame["avatar_json"] = avatarJson_->toStdString();
        if (seatToken_) frame["seat_token"] = seatToken_->toStdString();
        send(frame);
    }
}

void ClassroomGameService::onRejoinOutcome(bool host, const Outcome& o) {
    if (!o.ok) {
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
            if (const QString token = textOr(o.frame, "seat_token"); !token.isEmpty()) seatToken_ = token;
        }
        attempts_ = 0;
        relaysWithoutQuiz_ = 0;
        return;
    }
    const QString error = textOr(o.frame, "error");
    if (error == kNoSuchQuiz && ++relaysWithoutQuiz_ < relays_.count()) {
        // This relay does not hold the quiz; another one of the list may.
        logLine((host ? QStringLiteral("host rejoin error: ") : QStringLiteral("re-join error: ")) + error);
        relays_.moveOn();
        if (socket_) releaseSocket(socket_);
        scheduleReconnect();
        return;
    }
    if (error.startsWith(kRelayBusy)) {
        // The quiz is still there: the relay only asks this address to wait.
        logLine((host ? QStringLiteral("host rejoin error: ") : QStringLiteral("re-join error: ")) + error);
        scheduleReconnect();
        return;
    }
    logLine((host ? QStringLiteral("host rejoin failed: ") : QStringLiteral("re-join failed: ")) + error);
    auto notFound = std::make_shared<ClassroomSessionState>();
    notFound->status = ClassroomGameStatus::notFound;
    const QPointer<ClassroomGameService> self(this);
    publish(notFound);
    if (self) stopped_ = true;
}

void ClassroomGameService::disconnectAfterEnd() {
    if (endTimer_ || !sessionCode_) return;
    const QString code = *sessionCode_;
    endTimer_ = timers_.startSingleShot(kCloseAfterEnd, [this, code] {
        dropTimer(endTimer_);
        // A quiz created or joined in the meantime is left alone.
        if (sessionCode_ != code) return;
        stopped_ = true;
        dropTimer(reconnectTimer_);
        dropTimer(settleTimer_);
        attempts_ = 0;
        if (socket_) releaseSocket(socket_);
        if (erroredSocket_) releaseSocket(erroredSocket_);
        outbox_.clear();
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
    if (!ClassroomSessionService::isRelayConfigured(deployment_)) co_return RoomResult<QString>::failure(kNotSetUp);
    Json list = Json::array();
    for (const auto& q : questions) list.push_back(q.toJson());
    Json frame = Json::object();
    frame["action"] = "create";
    frame["title"] = title.toStdString();
    frame["host_name"] = cutNickname(hostName).toStdString();
    frame["questions"] = std::move(list);
    if (ClassroomSessionService::relayDebug(deployment_)) frame["debug"] = true;
    const QPointer<ClassroomGameService> self(this);
    const Outcome o = co_await request("created", "create", kRequestTimeout, frame);
    if (!self) co_return RoomResult<QString>::failure(kGone);
    co_return finishCreate(o);
}

RoomResult<QString> ClassroomGameService::finishCreate(const Outcome& o) {
    const QString failed = QStringLiteral("Failed to create session");
    if (!o.ok) return RoomResult<QString>::failure(o.error);
    if (isRefusal(o.frame)) return RoomResult<QString>::failure(textOr(o.frame, "error", failed));
    const QString code = textOr(o.frame, "session_code");
    const QString token = textOr(o.frame, "host_token");
    if (code.isEmpty() || token.isEmpty()) return RoomResult<QString>::failure(failed);
    hostToken_ = token;
    sessionCode_ = code;
    nickname_.reset();
    seatToken_.reset();
    isHost_ = true;
    attempts_ = 0;
    relaysWithoutQuiz_ = 0;
    return RoomResult<QString>::success(code);
}

Json ClassroomGameService::hostFrame(const char* action, const QString& sessionCode) const {
    Json frame = Json::object();
    frame["action"] = action;
    frame["session_code"] = sessionCode.toStdString();
    frame["host_token"] = hostToken_.value_or(QString()).toStdString();
    return frame;
}

void ClassroomGameService::pushQuestion(const QString& sessionCode, int questionIndex) {
    Json frame = hostFrame("push_q", sessionCode);
    frame["question_index"] = questionIndex;
    send(frame);
}

void ClassroomGameService::revealAnswer(const QString& sessionCode) { send(hostFrame("reveal", sessionCode)); }

void ClassroomGameService::endSession(const QString& sessionCode) {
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
    sessionCode_ = code;
    nickname_ = cutNickname(nickname);  // the name the relay seats
    avatarJson_ = avatarJson;
    seatToken_.reset();
    isHost_ = false;
    attempts_ = 0;
    relaysWithoutQuiz_ = 0;
    Json frame = Json::object();
    frame["action"] = "join";
    frame["session_code"] = code.toStdString();
    frame["nickname"] = nickname_->toStdString();
    if (avatarJson) frame["avatar_json"] = avatarJson->toStdString();
    frame["mascot_pack_id"] = mascotPackId ? Json(mascotPackId->toStdString()) : Json(nullptr);
    const QPointer<ClassroomGameService> self(this);
    const Outcome o = co_await request("joined", "join", kRequestTimeout, frame);
    if (!self) co_return Result::failure(kGone);
    co_return finishJoin(o, code);
}

RoomResult<ClassroomSessionState> ClassroomGameService::finishJoin(const Outcome& o, const QString& code) {
    using Result = RoomResult<ClassroomSessionState>;
    if (!o.ok) return Result::failure(o.error);
    if (isRefusal(o.frame)) {
        if (sessionCode_ == code) {
            sessionCode_.reset();
            nickname_.reset();
        }
        return Result::failure(textOr(o.frame, "error", QStringLiteral("Failed to join session")));
    }
    if (const QString token = textOr(o.frame, "seat_token"); !token.isEmpty()) seatToken_ = token;
    ClassroomSessionState state;
    state.status = ClassroomGameStatus::waiting;
    state.sessionCode = code;
    state.title = textOr(o.frame, "title");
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
    const Outcome o = co_await request("answer_ack", "answer", kRequestTimeout, frame);
    if (!o.ok) co_return Result::failure(o.error);
    // A refused answer is no wrong answer: the pupil hears why.
    if (isRefusal(o.frame)) {
        co_return Result::failure(textOr(o.frame, "error", QStringLiteral("The answer was not accepted")));
    }
    QVariantMap ack;
    ack.insert(QStringLiteral("correct"), boolOr(o.frame, "correct", false));
    ack.insert(QStringLiteral("correct_index"), intOr(o.frame, "correct_index", -1));
    ack.insert(QStringLiteral("already_answered"), boolOr(o.frame, "already_answered", false));
    const QString card = textOr(o.frame, "earned_card");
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
    const Outcome o = co_await request("card_used", "use_card", kCardTimeout, frame);
    if (!o.ok) co_return Result::failure(o.error);
    QVariantMap used;
    used.insert(QStringLiteral("ok"), boolOr(o.frame, "ok", false));
    used.insert(QStringLiteral("swapped_with"), textOr(o.frame, "swapped_with"));
    used.insert(QStringLiteral("my_new_score"), int64Or(o.frame, "my_new_score", 0));
    used.insert(QStringLiteral("swap_cards_remaining"), intOr(o.frame, "swap_cards_remaining", 0));
    co_return Result::success(used);
}

void ClassroomGameService::startPolling(const QString& sessionCode, const std::optional<QString>& nickname) {
    sessionCode_ = sessionCode.toUpper();
    nickname_ = nickname ? std::optional<QString>(cutNickname(*nickname)) : std::nullopt;
}

}  // namespace quillon
