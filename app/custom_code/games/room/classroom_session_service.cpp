#include "app/custom_code/games/room/classroom_session_service.h"

#include "common/json/json_nesting.h"

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/real_timer_source.h"
#include "app/custom_code/games/room/room_frame_reader.h"
#include "app/custom_code/games/room/room_requests.h"
#include "app/custom_code/games/room/room_text_limits.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>
#include <QWebSocket>

#include <QCoro/QCoroFuture>

#include <set>
#include "common/json/json_document.h"

namespace quillon {

using Json = nlohmann::ordered_json;
namespace rq = room_requests;

namespace {

constexpr char kRelayDebugSetting[] = "relayDebug";
constexpr char kStatusHostSetting[] = "gameStatusHost";
constexpr char kStatusPath[] = "/marnik-game/status";

const QString kNotSetUp = QStringLiteral("The classroom relay is not set up");
const QString kTimedOut = QStringLiteral("The classroom relay did not answer in time");
const QString kLost = QStringLiteral("The connection to the classroom relay was lost");
const QString kLeft = QStringLiteral("The room was left");
// How the relay begins its refusal of too many attempts from one address.
const QString kRelayBusy = QStringLiteral("Too many attempts");
const QString kNoKeys = QStringLiteral("No room code or host token");
const QString kMalformed = QStringLiteral("The classroom relay sent a reply that could not be read");
const QString kUnreachable = QStringLiteral("The classroom relay could not be reached");
const QString kNothingToResume = QStringLiteral("No room to take back");
// How the relay refuses a room it does not hold: another relay of the list may hold it.
const QString kNoSuchRoom = QStringLiteral("No room with this code");

// Events that steer every device's game: acted on only when the relay says the room's host sent them.
const std::set<std::string, std::less<>> kHostOnlyEvents = {"round_data", "round_end", "lesson_sync"};

void logLine(const QString& line) { qDebug().noquote() << QStringLiteral("[ClassroomService] ") + line; }

QString actionOf(const Json& frame) {
    const auto it = frame.find("action");
    return it != frame.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

std::string textOr(const Json& frame, const char* key, const std::string& fallback = {}) {
    const auto it = frame.find(key);
    return it != frame.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool isExactly(const Json& frame, const char* key, bool value) {
    const auto it = frame.find(key);
    return it != frame.end() && it->is_boolean() && it->get<bool>() == value;
}

const char* replyTypeOf(int kind) {
    static const char* const types[] = {"classroom_created", "classroom_joined", "classroom_rejoined"};
    return types[kind];
}
const char* requestActionOf(int kind) {
    static const char* const actions[] = {"create_classroom", "join_classroom", "rejoin_classroom"};
    return actions[kind];
}

bool settingIsOn(const QString& value) {
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("on") ||
           v == QLatin1String("yes");
}

}  // namespace

struct ClassroomSessionService::WaitOutcome {
    enum class Kind { matched, refused, timedOut, lost };
    Kind kind = Kind::lost;
    Json frame;
    QString error;
};

// One request waiting for its reply: the frames it sends once the socket is
// up, its time limit, and what to do with the outcome. Settled exactly once.
struct ClassroomSessionService::Wait {
    quint64 id = 0;
    WaitKind kind = WaitKind::create;
    bool reconnect = false;  // a re-announcement after a reconnect, not a caller's request
    std::vector<Json> frames;
    bool sent = false;
    std::unique_ptr<QObject> timer;
    std::function<void(const WaitOutcome&)> done;
};

ClassroomSessionService& ClassroomSessionService::instance() {
    static RealTimerSource timers;
    // Owned by the application object, so it goes with it and never outlives it.
    static QPointer<ClassroomSessionService> service;
    if (!service) {
        service =
            new ClassroomSessionService(timers, config::DeploymentSettings::instance(), QCoreApplication::instance());
        service->setLeadRoomStore(&LeadRoomStore::forApp());
    }
    return *service;
}

ClassroomSessionService::ClassroomSessionService(TimerSource& timers, const config::DeploymentSettings& deployment,
                                                 QObject* parent)
    : RoomGameSession(parent), timers_(timers), deployment_(deployment), relays_(deployment) {}

ClassroomSessionService::~ClassroomSessionService() {
    autoReconnect_ = false;
    forgetSocket();
    failAllWaits(kLost);
}

bool ClassroomSessionService::isConnected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

std::optional<QUrl> ClassroomSessionService::relayAddress(const config::DeploymentSettings& deployment) {
    const std::vector<QUrl> all = relayAddresses(deployment);
    if (all.empty()) return std::nullopt;
    return all.front();
}

bool ClassroomSessionService::relayDebug(const config::DeploymentSettings& deployment) {
    return settingIsOn(deployment.value(QString::fromLatin1(kRelayDebugSetting)));
}

bool ClassroomSessionService::isRelayConfigured(const config::DeploymentSettings& deployment) {
    return relayAddress(deployment).has_value();
}

// ---- socket ------------------------------------------------------------------

void ClassroomSessionService::connectSocket() {
    if (socket_) return;  // open or opening: its frames go out when it is up
    const auto url = relays_.current();
    if (!url) {
        failAllWaits(kNotSetUp);
        return;
    }
    logLine(QStringLiteral("connecting to ") + url->toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
    auto* socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    socket->setMaxAllowedIncomingMessageSize(quint64(kMaxIncomingFrameBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(kMaxIncomingFrameBytes));
    socket_ = socket;
    socketReachedRelay_ = false;
    connect(socket, &QWebSocket::connected, this, &ClassroomSessionService::onConnected);
    connect(socket, &QWebSocket::textMessageReceived, this, &ClassroomSessionService::onText);
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError) {
                if (socket != socket_) return;
                logLine(QStringLiteral("WS error: ") + socket->errorString());
                onSocketLost(QStringLiteral("error"));
            });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        if (socket != socket_) return;
        logLine(QStringLiteral("WS closed"));
        onSocketLost(QStringLiteral("closed"));
    });
    socket->open(*url);
}

void ClassroomSessionService::onConnected() {
    socketReachedRelay_ = true;
    unreachedInARow_ = 0;
    startPing();
    const bool wasReconnect = reconnecting_;
    reconnecting_ = false;
    bool reannouncing = false;
    // Waits may settle (and be removed) while their frames go out.
    std::vector<quint64> ids;
    for (const auto& w : waits_) ids.push_back(w->id);
    for (quint64 id : ids) {
        auto it = std::find_if(waits_.begin(), waits_.end(), [id](const auto& w) { return w->id == id; });
        if (it == waits_.end() || (*it)->sent) continue;
        Wait& wait = **it;
        wait.sent = true;
        if (wait.reconnect) reannouncing = true;
        const std::vector<Json> frames = wait.frames;
        for (const Json& f : frames) transmit(f);
    }
    // A reconnect with nothing to announce is complete once the socket is up.
    if (wasReconnect && !reannouncing) {
        reconnectAttempts_ = 0;
        sendHeldFrames();
    }
}

void ClassroomSessionService::forgetSocket() {
    pingTimer_.reset();
    reconnecting_ = false;
    if (!socket_) return;
    QWebSocket* socket = socket_;
    socket_ = nullptr;
    QObject::disconnect(socket, nullptr, this, nullptr);  // no done handler for a socket we let go
    socket->abort();
    socket->deleteLater();
}

void ClassroomSessionService::onSocketLost(const QString&) {
    // A relay that could not be reached at all is left for the next one of
    // the list, at once while requests still wait to go out and some relay is untried.
    const bool unreached = !socketReachedRelay_;
    if (unreached) relays_.moveOn();
    const bool wasReconnecting = reconnecting_;
    forgetSocket();
    const bool waiting = std::any_of(waits_.begin(), waits_.end(), [](const auto& w) { return !w->sent; });
    if (unreached && waiting && ++unreachedInARow_ < relays_.count()) {
        reconnecting_ = wasReconnecting;
        connectSocket();
        return;
    }
    unreachedInARow_ = 0;
    // A request that went out may have been acted on (a room made, a seat
    // taken): it fails, and the caller decides. One whose frames never left
    // (its socket was cut before it opened, as a relay's handshake time-out
    // cuts a device too busy to answer) was never seen: it goes out on the
    // next socket while its time limit runs.
    failWaitsExceptUnsentRequests(kLost);
    if (hasUnsentRequests() && !classroomInfo.value()) {
        retryRequests();
        return;
    }
    tryAutoReconnect();
}

bool ClassroomSessionService::hasUnsentRequests() const {
    return std::any_of(waits_.begin(), waits_.end(), [](const auto& w) { return !w->sent && !w->reconnect; });
}

void ClassroomSessionService::retryRequests() {
    requestRetryTimer_ = timers_.startSingleShot(kReconnectStep, [this] {
        requestRetryTimer_.reset();
        if (hasUnsentRequests()) connectSocket();
    });
}

void ClassroomSessionService::startPing() {
    pingTimer_ = timers_.startSingleShot(kPingPeriod, [this] {
        transmit(rq::ping());
        startPing();
    });
}

bool ClassroomSessionService::send(const Json& frame) {
    const QString action = actionOf(frame);
    // While the device finds its way back into its room, what it sends waits,
    // in order, behind what waits already.
    const bool inRoom = autoReconnect_ && classroomInfo.value().has_value();
    if (inRoom && (!held_.empty() || !isConnected())) {
        if (int(held_.size()) >= kMaxHeldFrames) held_.pop_front();
        held_.push_back(frame);
        logLine(QStringLiteral("held until back in the room: ") + action);
        return true;
    }
    return transmit(frame);
}

bool ClassroomSessionService::transmit(const Json& frame) {
    const QString action = actionOf(frame);
    if (!isConnected()) {
        logLine(QStringLiteral("_send dropped (not connected): ") + action);
        return false;
    }
    logLine(QStringLiteral("→ action=") + action);
    socket_->sendTextMessage(QString::fromStdString(frame.dump(-1, ' ', false, Json::error_handler_t::replace)));
    return true;
}

void ClassroomSessionService::onText(const QString& text) {
    const auto frame = decodeRoomFrame(text);
    if (!frame) return;  // not a JSON object, or nested too deep
    const QPointer<ClassroomSessionService> self(this);
    const QWebSocket* from = socket_;
    emit messages(*frame);
    // A listener may have left the room or let this socket go: the frame is then nobody's.
    if (!self || socket_ != from) return;
    settleWaits(*frame);
    if (!self) return;
    try {
        route(*frame);
    } catch (const std::exception& e) {
        // One unreadable frame changes nothing; it was published on `messages` all the same.
        logLine(QStringLiteral("could not route a frame: ") + QString::fromUtf8(e.what()));
    }
}

// ---- waits -------------------------------------------------------------------

void ClassroomSessionService::addWait(WaitKind kind, std::vector<Json> frames, bool reconnect,
                                      std::function<void(const WaitOutcome&)> done) {
    auto wait = std::make_unique<Wait>();
    wait->done = std::move(done);
    wait->id = nextWaitId_++;
    wait->kind = kind;
    wait->reconnect = reconnect;
    wait->frames = std::move(frames);
    const quint64 id = wait->id;
    wait->timer = timers_.startSingleShot(kRequestTimeout, [this, id] {
        const auto it = std::find_if(waits_.begin(), waits_.end(), [id](const auto& w) { return w->id == id; });
        WaitOutcome o;
        o.kind = WaitOutcome::Kind::timedOut;
        // A request that never went out met no relay to answer it.
        o.error = it != waits_.end() && !(*it)->sent ? kUnreachable : kTimedOut;
        settle(id, o);
    });
    waits_.push_back(std::move(wait));
    if (isConnected()) {
        Wait& added = *waits_.back();
        added.sent = true;
        const std::vector<Json> toSend = added.frames;
        for (const Json& f : toSend) transmit(f);
    } else {
        connectSocket();  // settles the wait at once when no relay is set up
    }
}

void ClassroomSessionService::settle(quint64 id, const WaitOutcome& outcome) {
    auto it = std::find_if(waits_.begin(), waits_.end(), [id](const auto& w) { return w->id == id; });
    if (it == waits_.end()) return;  // settled already: a late reply changes nothing
    std::unique_ptr<Wait> wait = std::move(*it);
    waits_.erase(it);
    wait->timer.reset();
    if (wait->done) wait->done(outcome);
}

void ClassroomSessionService::failAllWaits(const QString& error) {
    std::vector<quint64> ids;
    for (const auto& w : waits_) ids.push_back(w->id);
    requestRetryTimer_.reset();
    WaitOutcome o;
    o.kind = WaitOutcome::Kind::lost;
    o.error = error;
    for (quint64 id : ids) settle(id, o);
}

void ClassroomSessionService::failWaitsExceptUnsentRequests(const QString& error) {
    std::vector<quint64> ids;
    for (const auto& w : waits_) {
        if (w->sent || w->reconnect) ids.push_back(w->id);
    }
    WaitOutcome o;
    o.kind = WaitOutcome::Kind::lost;
    o.error = error;
    for (quint64 id : ids) settle(id, o);
}

void ClassroomSessionService::settleWaits(const Json& frame) {
    const std::string type = textOr(frame, "type");
    const bool hasType = frame.contains("type") && frame["type"].is_string();
    const auto refusedAction = frame.find("action");
    std::vector<std::pair<quint64, WaitOutcome>> outcomes;
    for (const auto& w : waits_) {
        const int k = int(w->kind);
        const bool attach = w->kind == WaitKind::attach;
        WaitOutcome o;
        if (isExactly(frame, "ok", true) && type == replyTypeOf(k)) {
            o.kind = WaitOutcome::Kind::matched;
            o.frame = frame;
        } else if (attach && type == "classroom_closed") {
            o.kind = WaitOutcome::Kind::refused;
            o.error = QStringLiteral("Classroom closed");
        } else if (isExactly(frame, "ok", false)) {
            // A refusal that names the refused request counts only for that
            // request, so a refused lead operation does not fail a join.
            bool applies;
            if (refusedAction != frame.end() && refusedAction->is_string()) {
                applies = refusedAction->get<std::string>() == requestActionOf(k);
            } else if (attach) {
                applies = hasType && (type == replyTypeOf(k) || type == "error");
            } else {
                applies = !hasType || type == replyTypeOf(k) || type == "error";
            }
            if (!applies) continue;
            o.kind = WaitOutcome::Kind::refused;
            const std::string fallback = attach ? "Failed to attach" : "Unknown error";
            o.error = QString::fromStdString(textOr(frame, "error", fallback));
        } else {
            continue;
        }
        outcomes.emplace_back(w->id, std::move(o));
    }
    for (const auto& [id, o] : outcomes) settle(id, o);
}

QCoro::Task<ClassroomSessionService::WaitOutcome> ClassroomSessionService::awaitReply(WaitKind kind,
                                                                                      std::vector<Json> frames) {
    auto promise = std::make_shared<QPromise<WaitOutcome>>();
    promise->start();
    QFuture<WaitOutcome> future = promise->future();
    addWait(kind, std::move(frames), false, [promise](const WaitOutcome& o) {
        promise->addResult(o);
        promise->finish();
    });
    co_return co_await future;
}

// ---- requests ----------------------------------------------------------------

QCoro::Task<RoomResult<CreatedClassroom>> ClassroomSessionService::createClassroom(
    QString hostName, std::optional<QString> leadAvatarJson, bool leadIsPlayer, QString leadPackId, QString plan) {
    if (!isRelayConfigured(deployment_)) co_return RoomResult<CreatedClassroom>::failure(kNotSetUp);
    isHost_ = true;
    autoReconnect_ = true;
    reconnectAttempts_ = 0;
    const Json frame = createFrame(hostName, leadAvatarJson, leadIsPlayer, leadPackId, plan);
    const QPointer<ClassroomSessionService> self(this);
    const WaitOutcome o = co_await awaitReply(WaitKind::create, std::vector<Json>(1, frame));
    if (!self) co_return RoomResult<CreatedClassroom>::failure(kLost);
    co_return finishCreate(o);
}

QCoro::Task<RoomResult<Json>> ClassroomSessionService::joinClassroom(std::optional<QString> avatarJson,
                                                                     QString classroomCode, QString nickname,
                                                                     QString mascotPackId) {
    if (!isRelayConfigured(deployment_)) co_return RoomResult<Json>::failure(kNotSetUp);
    isHost_ = false;
    classroomCode_ = classroomCode;
    nickname_ = cutNickname(nickname);  // the name the relay seats
    mascotPackId_ = mascotPackId;
    avatarJson_ = avatarJson;
    seatToken_.reset();
    autoReconnect_ = true;
    reconnectAttempts_ = 0;
    const Json frame = rq::joinClassroom(classroomCode, nickname, mascotPackId, avatarJson);
    const QPointer<ClassroomSessionService> self(this);
    const WaitOutcome o = co_await awaitReply(WaitKind::join, std::vector<Json>(1, frame));
    if (!self) co_return RoomResult<Json>::failure(kLost);
    co_return finishJoin(o, classroomCode);
}

QCoro::Task<RoomResult<bool>> ClassroomSessionService::attachHostSession(QString classroomCode, QString hostToken) {
    const QString code = classroomCode.trimmed();
    const QString token = hostToken.trimmed();
    if (code.isEmpty() || token.isEmpty()) co_return RoomResult<bool>::failure(kNoKeys);
    if (!isRelayConfigured(deployment_)) co_return RoomResult<bool>::failure(kNotSetUp);
    isHost_ = true;
    classroomCode_ = code;
    hostToken_ = token;
    autoReconnect_ = true;
    reconnectAttempts_ = 0;
    const Json frame = rq::rejoinClassroom(code, token);
    const QPointer<ClassroomSessionService> self(this);
    const WaitOutcome o = co_await awaitReply(WaitKind::attach, std::vector<Json>(1, frame));
    if (!self) co_return RoomResult<bool>::failure(kLost);
    co_return finishAttach(o, code);
}

// The steps after each wait live outside the coroutines (GCC 12 mishandles
// some locals inside them).
Json ClassroomSessionService::createFrame(const QString& hostName, const std::optional<QString>& leadAvatarJson,
                                          bool leadIsPlayer, const QString& leadPackId, const QString& plan) const {
    rq::CreateRequest request;
    request.hostName = hostName;
    request.plan = plan;
    request.leadIsPlayer = leadIsPlayer;
    request.debug = relayDebug(deployment_);
    request.leadPackId = leadPackId;
    request.leadAvatarJson = leadAvatarJson;
    return rq::createClassroom(request);
}

RoomResult<CreatedClassroom> ClassroomSessionService::finishCreate(const WaitOutcome& o) {
    using Result = RoomResult<CreatedClassroom>;
    if (o.kind != WaitOutcome::Kind::matched) {
        forgetFailedRequest();
        return Result::failure(o.error);
    }
    const auto code = o.frame.find("classroom_code");
    const auto token = o.frame.find("host_token");
    if (code == o.frame.end() || !code->is_string() || token == o.frame.end() || !token->is_string()) {
        return Result::failure(kMalformed);
    }
    CreatedClassroom created{QString::fromStdString(code->get<std::string>()),
                             QString::fromStdString(textOr(o.frame, "display_token")),
                             QString::fromStdString(token->get<std::string>())};
    classroomCode_ = created.classroomCode;
    hostToken_ = created.hostToken;
    displayToken_ = created.displayToken;
    keepLeadRoom();
    classroomInfo.setValue(ClassroomInfo{ClassroomRole::teacher, created.classroomCode});
    return Result::success(created);
}

RoomResult<Json> ClassroomSessionService::finishJoin(const WaitOutcome& o, const QString& code) {
    if (o.kind != WaitOutcome::Kind::matched) {
        forgetFailedRequest();
        return RoomResult<Json>::failure(o.error);
    }
    if (const auto seat = o.frame.find("seat_token"); seat != o.frame.end() && seat->is_string()) {
        seatToken_ = QString::fromStdString(seat->get<std::string>());
    }
    classroomInfo.setValue(ClassroomInfo{ClassroomRole::student, code});
    return RoomResult<Json>::success(o.frame);
}

RoomResult<bool> ClassroomSessionService::finishAttach(const WaitOutcome& o, const QString& code) {
    if (o.kind != WaitOutcome::Kind::matched) {
        // The relay says no to the room that was kept: it cannot be taken back.
        if (o.kind == WaitOutcome::Kind::refused && leadRooms_ && !o.error.startsWith(kRelayBusy)) {
            const std::optional<LeadRoomRecord> kept = leadRooms_->load();
            if (kept && kept->classroomCode == code) forgetLeadRoom();
        }
        forgetFailedRequest();
        return RoomResult<bool>::failure(o.error);
    }
    keepLeadRoom();
    classroomInfo.setValue(ClassroomInfo{ClassroomRole::teacher, code});
    return RoomResult<bool>::success(true);
}

// A device in no room after its request failed has no room to find its way
// back to: a lost socket must not send again, in the background, a join
// that was refused. (The fields asked for stay, as a refused join's code.)
void ClassroomSessionService::forgetFailedRequest() {
    if (classroomInfo.value()) return;
    autoReconnect_ = false;
    reconnectTimer_.reset();
}

// ---- routing -----------------------------------------------------------------

void ClassroomSessionService::route(const Json& frame) {
    const std::string type = textOr(frame, "type");
    if (type == "classroom_state") {
        auto state = readClassroomState(frame, classroomCode_);
        if (!state) return;  // unusable: the previous state stays
        lastState_ = std::move(*state);
        const ClassroomState published = *lastState_;
        syncMode.setValue(published.syncMode);
        emit states(published);
    } else if (type == "game_started") {
        const bool passive =
            syncMode.value() == SyncMode::passive && (!lastState_ || lastState_->syncMode == SyncMode::passive);
        if (!passive) gameStartEvent.setValue(readGameStartEvent(frame));
        emit events(frame);
    } else if (type == "classroom_game_event") {
        const std::string event = textOr(frame, "event");
        if (kHostOnlyEvents.count(event) && !isExactly(frame, "from_host", true)) {
            logLine(QStringLiteral("ignored ") + QString::fromStdString(event) + QStringLiteral(" not from the host"));
            return;
        }
        emit events(frame);
    } else if (type == "game_ended" || type == "classroom_bunny_tap" || type == "bunny_round") {
        emit events(frame);
    } else if (type == "classroom_closed") {
        const QPointer<ClassroomSessionService> self(this);
        emit events(frame);
        if (!self) return;
        if (isHost_) forgetLeadRoom();
        forgetRoom();
        QTimer::singleShot(0, this, [this] { leaveRoom(); });
    } else if (type == "display_command") {
        emit displayCommands(frame);
    }
}

// ---- reconnect ---------------------------------------------------------------

void ClassroomSessionService::tryAutoReconnect() {
    if (!autoReconnect_) return;
    if (reconnectAttempts_ >= kMaxReconnectAttempts) {
        // The relays stayed away: the device is told, and a lead keeps its room to take back later.
        logLine(QStringLiteral("gave up reconnecting"));
        if (classroomInfo.value()) endMembershipAfterRefusal(kUnreachable, false);
        return;
    }
    ++reconnectAttempts_;
    const auto delay = std::min<std::chrono::milliseconds>(kReconnectStep * reconnectAttempts_, kMaxReconnectDelay);
    reconnectTimer_ = timers_.startSingleShot(delay, [this] { reconnectAttempt(); });
}

void ClassroomSessionService::reconnectAttempt() {
    reconnectTimer_.reset();
    if (!autoReconnect_ || socket_) return;
    std::vector<Json> frames;
    std::optional<WaitKind> kind;
    if (isHost_ && classroomCode_ && hostToken_) {
        frames.push_back(rq::rejoinClassroom(*classroomCode_, *hostToken_));
        kind = WaitKind::attach;
    } else if (!isHost_ && classroomCode_ && nickname_) {
        frames.push_back(rq::joinClassroom(*classroomCode_, *nickname_, mascotPackId_, avatarJson_, seatToken_));
        kind = WaitKind::join;
    }
    if (kind && classroomCode_ && displayToken_ && !displayToken_->isEmpty()) {
        frames.push_back(rq::bindDisplay(*classroomCode_, *displayToken_));
    }
    if (!relays_.current()) return;
    reconnecting_ = true;
    if (kind) {
        const WaitKind k = *kind;
        addWait(k, std::move(frames), true, [this, k](const WaitOutcome& o) { onReconnectOutcome(k, o); });
    } else {
        connectSocket();  // nothing to announce: the socket being up completes the attempt
    }
}

void ClassroomSessionService::onReconnectOutcome(WaitKind kind, const WaitOutcome& o) {
    switch (o.kind) {
    case WaitOutcome::Kind::matched:
        reconnectAttempts_ = 0;
        relaysWithoutRoom_.clear();
        if (kind == WaitKind::join) {
            if (const auto seat = o.frame.find("seat_token"); seat != o.frame.end() && seat->is_string()) {
                seatToken_ = QString::fromStdString(seat->get<std::string>());
            }
        }
        logLine(QStringLiteral("back in the room"));
        sendHeldFrames();
        break;
    case WaitOutcome::Kind::refused:
        logLine(QStringLiteral("re-join refused: ") + o.error);
        if (o.error == kNoSuchRoom && relays_.current()) relaysWithoutRoom_.insert(relays_.current()->toString());
        if (o.error == kNoSuchRoom && relaysWithoutRoom_.size() < relays_.count()) {
            // This relay does not hold the room; another one of the list may
            // (or this one, once it is back from a restart).
            relays_.moveOn();
        } else if (!o.error.startsWith(kRelayBusy)) {
            endMembershipAfterRefusal(o.error, true);
            break;
        }
        // The relay limits attempts per address, and a whole class behind one
        // address comes back at once: that refusal passes, so try again later.
        [[fallthrough]];
    case WaitOutcome::Kind::timedOut:
        // The relay took the socket but did not answer the re-join: try again later.
        forgetSocket();
        failAllWaits(kLost);
        tryAutoReconnect();
        break;
    case WaitOutcome::Kind::lost: break;  // the socket's own handler schedules the next attempt
    }
}

void ClassroomSessionService::sendHeldFrames() {
    std::deque<Json> waiting = std::move(held_);
    held_.clear();
    while (!waiting.empty() && isConnected()) {
        transmit(waiting.front());
        waiting.pop_front();
    }
    // Lost again on the way: the rest waits for the next time back.
    for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) held_.push_front(*it);
}

// The device is no longer in its room (the relays do not know it, the seat
// went to someone else, or no relay could be reached): leave it rather than
// keep a room that is not there, and tell the screens as a room closing
// would. A lead forgets the room it kept only when the room is known gone.
void ClassroomSessionService::endMembershipAfterRefusal(const QString& error, bool roomGone) {
    Json closed = Json::object();
    closed["type"] = "classroom_closed";
    if (classroomCode_) closed["classroom_code"] = classroomCode_->toStdString();
    closed["reason"] = error.toStdString();
    if (roomGone && isHost_) forgetLeadRoom();
    disconnect();
    emit events(closed);
}

// ---- the room this device leads --------------------------------------------------

void ClassroomSessionService::keepLeadRoom() {
    if (!leadRooms_ || !classroomCode_ || !hostToken_) return;
    LeadRoomRecord record;
    record.classroomCode = *classroomCode_;
    record.hostToken = *hostToken_;
    record.keptAtMs = QDateTime::currentMSecsSinceEpoch();
    leadRooms_->save(record);
}

void ClassroomSessionService::forgetLeadRoom() {
    if (leadRooms_) leadRooms_->clear();
}

std::optional<LeadRoomRecord> ClassroomSessionService::keptLeadRoom() const {
    if (!leadRooms_ || classroomCode_) return std::nullopt;
    return leadRooms_->load();
}

QCoro::Task<RoomResult<bool>> ClassroomSessionService::resumeLeadRoom() {
    const std::optional<LeadRoomRecord> kept = keptLeadRoom();
    if (!kept) co_return RoomResult<bool>::failure(kNothingToResume);
    const LeadRoomRecord record = *kept;
    QCoro::Task<RoomResult<bool>> attaching = attachHostSession(record.classroomCode, record.hostToken);
    const RoomResult<bool> result = co_await std::move(attaching);
    co_return result;
}

// ---- leaving -----------------------------------------------------------------

void ClassroomSessionService::forgetRoom() {
    classroomCode_.reset();
    hostToken_.reset();
    displayToken_.reset();
    nickname_.reset();
    seatToken_.reset();
    lastState_.reset();
    isHost_ = false;
    autoReconnect_ = false;
    reconnectTimer_.reset();
    held_.clear();
    relaysWithoutRoom_.clear();
}

void ClassroomSessionService::leaveRoom() {
    classroomInfo.setValue(std::nullopt);
    syncMode.setValue(SyncMode::passive);
    gameStartEvent.setValue(std::nullopt);
}

void ClassroomSessionService::closeClassroom() {
    if (!hasLeadKeys()) return;
    transmit(rq::leadRequest("close_classroom", *classroomCode_, *hostToken_));
    forgetLeadRoom();
    classroomInfo.setValue(std::nullopt);
    autoReconnect_ = false;
    classroomCode_.reset();
    hostToken_.reset();
    lastState_.reset();
    isHost_ = false;
    disconnect();
}

void ClassroomSessionService::disconnect() {
    autoReconnect_ = false;
    if (socket_) {
        QWebSocket* socket = socket_;
        socket_ = nullptr;
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->close();  // sends what is queued, then the close frame
        socket->deleteLater();
    }
    pingTimer_.reset();
    reconnecting_ = false;
    failAllWaits(kLeft);
    forgetRoom();
    leaveRoom();
}

void ClassroomSessionService::clearGameStartEvent() { gameStartEvent.setValue(std::nullopt); }

// ---- sends -------------------------------------------------------------------

bool ClassroomSessionService::sendLead(const char* action, const Json& rest) {
    if (!hasLeadKeys()) return false;
    return send(rq::leadRequest(action, *classroomCode_, *hostToken_, rest));
}

bool ClassroomSessionService::startGame(const Json& config, const QString& gameType) {
    Json rest = Json::object();
    rest["game_type"] = gameType.toStdString();
    rest["config"] = config.is_object() ? config : Json::object();
    return sendLead("classroom_start_game", rest);
}

bool ClassroomSessionService::restartGame(const QString& gameType) {
    return sendLead("classroom_restart_game", Json{{"game_type", gameType.toStdString()}});
}

bool ClassroomSessionService::endGame() { return sendLead("classroom_end_game"); }

bool ClassroomSessionService::setSyncMode(SyncMode mode) {
    return sendLead("set_sync_mode", Json{{"sync_mode", syncModeName(mode).toStdString()}});
}

bool ClassroomSessionService::setLeadIsPlayer(bool leadIsPlayer, const std::optional<QString>& packId,
                                              const std::optional<QString>& avatarJson,
                                              const std::optional<QString>& nickname) {
    Json rest = Json::object();
    rest["lead_is_player"] = leadIsPlayer;
    if (packId) rest["lead_pack_id"] = packId->toStdString();
    if (avatarJson) rest["lead_avatar_json"] = avatarJson->toStdString();
    if (nickname) rest["lead_nickname"] = cutNickname(*nickname).toStdString();
    return sendLead("set_lead_player", rest);
}

bool ClassroomSessionService::sendDisplayCommand(const QString& type, const std::optional<Json>& data) {
    Json command = Json::object();
    command["type"] = type.toStdString();
    if (data) command["data"] = *data;
    return sendLead("display_command", Json{{"command", command}});
}

bool ClassroomSessionService::sendGameEvent(const QString& event, const Json& data, const QString& target) {
    if (!classroomCode_) return false;
    return send(rq::gameEvent(*classroomCode_, hostToken_, event, data, target));
}

bool ClassroomSessionService::submitScoreDelta(qint64 delta) {
    if (!classroomCode_) return false;
    if (isHost_ && hostToken_) return submitLeadScoreDelta(delta);
    if (nickname_) return submitStudentScoreDelta(delta, *nickname_);
    return false;
}

bool ClassroomSessionService::submitLeadScoreDelta(qint64 delta) {
    return sendLead("classroom_lead_score", Json{{"delta", delta}});
}

bool ClassroomSessionService::submitStudentScoreDelta(qint64 delta, const QString& nickname) {
    if (!classroomCode_) return false;
    return send(rq::studentScore(*classroomCode_, nickname, delta));
}

bool ClassroomSessionService::submitBunnyTap(bool isCorrect, const QString& nickname, qint64 roundIndex,
                                             qint64 points) {
    if (!classroomCode_) return false;
    return send(rq::bunnyTap(*classroomCode_, nickname, isCorrect, roundIndex, points));
}

bool ClassroomSessionService::broadcastBunnyRound(const Json& round) {
    return sendLead("classroom_bunny_round", round.is_object() ? round : Json::object());
}

bool ClassroomSessionService::pushGameState(const Json& state) {
    return sendLead("classroom_game_state", Json{{"state", state.is_object() ? state : Json::object()}});
}

// ---- status poll -------------------------------------------------------------

void ClassroomSessionService::startStatusPolling() {
    if (statusPolling_) return;
    statusPolling_ = true;
    checkStatus();
    scheduleStatusCheck();
}

void ClassroomSessionService::scheduleStatusCheck() {
    statusTimer_ = timers_.startSingleShot(kStatusPeriod, [this] {
        checkStatus();
        scheduleStatusCheck();
    });
}

void ClassroomSessionService::stopStatusPolling() {
    statusTimer_.reset();
    statusPolling_ = false;
}

void ClassroomSessionService::checkStatus() {
    const QUrl url = deployment_.serviceUrl(QString::fromLatin1(kStatusHostSetting), QString::fromLatin1(kStatusPath));
    if (!url.isValid() || url.scheme().isEmpty()) return;  // not configured: nothing to ask
    if (!network_) network_ = new QNetworkAccessManager(this);

    QNetworkRequest request(url);
    request.setTransferTimeout(kStatusTimeoutMs);  // a backstop; the injected timer below is the time limit
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QPointer<QNetworkReply> reply = network_->get(request);
    auto timeout = std::make_shared<std::unique_ptr<QObject>>(timers_.startSingleShot(kStatusTimeout, [reply] {
        if (reply) reply->abort();
    }));
    // A reply that ends after the poll was stopped still counts: the status is
    // the server's, not the poll's. The replies are the manager's children.
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, timeout] {
        timeout->reset();
        reply->deleteLater();
        ++finishedStatusChecks_;
        const int error = int(reply->error());
        // Errors below 200 are the network's (refused, host not found,
        // closed, timed out, TLS, proxy): the server is not answering.
        if (error > 0 && error < 200) {
            serverActive.setValue(false);
            return;
        }
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) return;
        if (const std::optional<bool> active = readRelayStatusReply(reply->readAll())) serverActive.setValue(*active);
    });
}

std::optional<bool> readRelayStatusReply(const QByteArray& text) {
    if (jsonNestingError(std::string_view(text.constData(), text.size()))) return std::nullopt;
    QJsonParseError parseError{};
    const QJsonDocument body = parseJsonDocumentCapped(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !body.isObject()) return std::nullopt;
    return body.object().value(QStringLiteral("active")) == QJsonValue(true);
}

void ClassroomSessionService::resetForTests() {
    stopStatusPolling();
    disconnect();
    serverActive.setValue(false);
}

}  // namespace quillon

#include "moc_classroom_session_service.cpp"
