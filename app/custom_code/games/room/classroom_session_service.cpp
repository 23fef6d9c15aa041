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

const QString& kNotSetUp = RelayLink::kNotSetUp;
const QString kLost = QStringLiteral("The connection to the classroom relay was lost");
const QString kLeft = QStringLiteral("The room was left");
// How the relay begins its refusal of too many attempts from one address.
const QString kRelayBusy = QStringLiteral("Too many attempts");
const QString kNoKeys = QStringLiteral("No room code or host token");
const QString kMalformed = QStringLiteral("The classroom relay sent a reply that could not be read");
const QString& kUnreachable = RelayLink::kUnreachable;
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

// The frame that settles a wait of this kind: its reply, or a refusal that
// applies to it. A refusal that names the refused request counts only for
// that request, so a refused lead operation does not fail a join.
std::optional<RelayReply> replyFor(int kind, bool attach, const Json& frame) {
    const std::string type = textOr(frame, "type");
    const bool hasType = frame.contains("type") && frame["type"].is_string();
    RelayReply o;
    if (isExactly(frame, "ok", true) && type == replyTypeOf(kind)) {
        o.kind = RelayReply::Kind::replied;
        o.frame = frame;
        return o;
    }
    if (attach && type == "classroom_closed") {
        o.kind = RelayReply::Kind::refused;
        o.error = QStringLiteral("Classroom closed");
        return o;
    }
    if (!isExactly(frame, "ok", false)) return std::nullopt;
    const auto refusedAction = frame.find("action");
    bool applies;
    if (refusedAction != frame.end() && refusedAction->is_string()) {
        applies = refusedAction->get<std::string>() == requestActionOf(kind);
    } else if (attach) {
        applies = hasType && (type == replyTypeOf(kind) || type == "error");
    } else {
        applies = !hasType || type == replyTypeOf(kind) || type == "error";
    }
    if (!applies) return std::nullopt;
    o.kind = RelayReply::Kind::refused;
    o.frame = frame;
    o.error = QString::fromStdString(textOr(frame, "error", attach ? "Failed to attach" : "Unknown error"));
    return o;
}

}  // namespace

std::optional<std::chrono::milliseconds> ClassroomSessionService::reconnectDelay(int attempt) {
    if (attempt < 1 || attempt > kMaxReconnectAttempts) return std::nullopt;
    return std::min<std::chrono::milliseconds>(kReconnectStep * attempt, kMaxReconnectDelay);
}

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
    : RoomGameSession(parent),
      timers_(timers),
      deployment_(deployment),
      link_(timers, deployment, RelayLinkSettings{kMaxIncomingFrameBytes, kPingPeriod, kReconnectStep, &reconnectDelay},
            this) {
    RelayLink::Handlers handlers;
    handlers.connected = [this] { onConnected(); };
    handlers.frame = [this](const Json& frame) { onFrame(frame); };
    handlers.lost = [this](bool) { onSocketLost(); };
    handlers.log = [](const QString& line) { logLine(line); };
    handlers.sending = [](const Json& frame) { logLine(QStringLiteral("→ action=") + actionOf(frame)); };
    link_.setHandlers(std::move(handlers));
}

ClassroomSessionService::~ClassroomSessionService() {
    autoReconnect_ = false;
    link_.release();
    link_.failWaits(kLost);
}

bool ClassroomSessionService::isConnected() const { return link_.isConnected(); }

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

void ClassroomSessionService::onConnected() {
    // A reconnect with nothing to announce is complete once the socket is up.
    if (!reconnecting_) return;
    reconnecting_ = false;
    link_.resetReconnectAttempts();
    sendHeldFrames();
}

void ClassroomSessionService::forgetSocket() {
    reconnecting_ = false;
    link_.release();
}

void ClassroomSessionService::onSocketLost() {
    reconnecting_ = false;
    // A request that went out may have been acted on (a room made, a seat
    // taken): it fails, and the caller decides. One whose frames never left
    // was never seen: it goes out on the next socket while its time limit runs.
    link_.failWaitsExceptUnsentRequests(kLost);
    if (!classroomInfo.value() && link_.retryUnsentRequests()) return;
    tryAutoReconnect();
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
    if (link_.transmit(frame)) return true;
    logLine(QStringLiteral("_send dropped (not connected): ") + actionOf(frame));
    return false;
}

void ClassroomSessionService::onFrame(const Json& frame) {
    const QPointer<ClassroomSessionService> self(this);
    const quint64 socket = link_.socketSerial();
    emit messages(frame);
    // A listener may have left the room or let this socket go: the frame is then nobody's.
    if (!self || link_.socketSerial() != socket) return;
    link_.settleWaits(frame);
    if (!self) return;
    try {
        route(frame);
    } catch (const std::exception& e) {
        // One unreadable frame changes nothing; it was published on `messages` all the same.
        logLine(QStringLiteral("could not route a frame: ") + QString::fromUtf8(e.what()));
    }
}

// ---- waits -------------------------------------------------------------------

void ClassroomSessionService::addWait(WaitKind kind, std::vector<Json> frames, bool reconnect,
                                      std::function<void(const RelayReply&)> done) {
    const int k = int(kind);
    const bool attach = kind == WaitKind::attach;
    link_.await(reconnect ? RelayLink::WaitRole::announcement : RelayLink::WaitRole::request, std::move(frames),
                kRequestTimeout, [k, attach](const Json& frame) { return replyFor(k, attach, frame); },
                std::move(done));
}

QCoro::Task<RelayReply> ClassroomSessionService::awaitReply(WaitKind kind, std::vector<Json> frames) {
    auto promise = std::make_shared<QPromise<RelayReply>>();
    promise->start();
    QFuture<RelayReply> future = promise->future();
    addWait(kind, std::move(frames), false, [promise](const RelayReply& o) {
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
    link_.resetReconnectAttempts();
    const Json frame = createFrame(hostName, leadAvatarJson, leadIsPlayer, leadPackId, plan);
    const QPointer<ClassroomSessionService> self(this);
    const RelayReply o = co_await awaitReply(WaitKind::create, std::vector<Json>(1, frame));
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
    link_.resetReconnectAttempts();
    const Json frame = rq::joinClassroom(classroomCode, nickname, mascotPackId, avatarJson);
    const QPointer<ClassroomSessionService> self(this);
    const RelayReply o = co_await awaitReply(WaitKind::join, std::vector<Json>(1, frame));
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
    link_.resetReconnectAttempts();
    const Json frame = rq::rejoinClassroom(code, token);
    const QPointer<ClassroomSessionService> self(this);
    const RelayReply o = co_await awaitReply(WaitKind::attach, std::vector<Json>(1, frame));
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

RoomResult<CreatedClassroom> ClassroomSessionService::finishCreate(const RelayReply& o) {
    using Result = RoomResult<CreatedClassroom>;
    if (o.kind != RelayReply::Kind::replied) {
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

RoomResult<Json> ClassroomSessionService::finishJoin(const RelayReply& o, const QString& code) {
    if (o.kind != RelayReply::Kind::replied) {
        forgetFailedRequest();
        return RoomResult<Json>::failure(o.error);
    }
    if (const auto seat = o.frame.find("seat_token"); seat != o.frame.end() && seat->is_string()) {
        seatToken_ = QString::fromStdString(seat->get<std::string>());
    }
    classroomInfo.setValue(ClassroomInfo{ClassroomRole::student, code});
    return RoomResult<Json>::success(o.frame);
}

RoomResult<bool> ClassroomSessionService::finishAttach(const RelayReply& o, const QString& code) {
    if (o.kind != RelayReply::Kind::replied) {
        // The relay says no to the room that was kept: it cannot be taken back.
        if (o.kind == RelayReply::Kind::refused && leadRooms_ && !o.error.startsWith(kRelayBusy)) {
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
    link_.cancelReconnect();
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
    if (!link_.scheduleReconnect([this] { reconnectAttempt(); })) {
        // The relays stayed away: the device is told, and a lead keeps its room to take back later.
        logLine(QStringLiteral("gave up reconnecting"));
        if (classroomInfo.value()) endMembershipAfterRefusal(kUnreachable, false);
    }
}

void ClassroomSessionService::reconnectAttempt() {
    if (!autoReconnect_ || link_.hasSocket()) return;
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
    if (!link_.currentRelay()) return;
    if (kind) {
        const WaitKind k = *kind;
        addWait(k, std::move(frames), true, [this, k](const RelayReply& o) { onReconnectOutcome(k, o); });
    } else {
        reconnecting_ = true;  // nothing to announce: the socket being up completes the attempt
        link_.open();
    }
}

void ClassroomSessionService::onReconnectOutcome(WaitKind kind, const RelayReply& o) {
    switch (o.kind) {
    case RelayReply::Kind::replied:
        link_.resetReconnectAttempts();
        link_.forgetRelaysWithoutRoom();
        if (kind == WaitKind::join) {
            if (const auto seat = o.frame.find("seat_token"); seat != o.frame.end() && seat->is_string()) {
                seatToken_ = QString::fromStdString(seat->get<std::string>());
            }
        }
        logLine(QStringLiteral("back in the room"));
        sendHeldFrames();
        break;
    case RelayReply::Kind::refused:
        logLine(QStringLiteral("re-join refused: ") + o.error);
        if (o.error == kNoSuchRoom && link_.leaveRelayWithoutRoom()) {
            // This relay does not hold the room; another one of the list may
            // (or this one, once it is back from a restart).
        } else if (!o.error.startsWith(kRelayBusy)) {
            endMembershipAfterRefusal(o.error, true);
            break;
        }
        // The relay limits attempts per address, and a whole class behind one
        // address comes back at once: that refusal passes, so try again later.
        [[fallthrough]];
    case RelayReply::Kind::timedOut:
        // The relay took the socket but did not answer the re-join: try again later.
        forgetSocket();
        link_.failWaits(kLost);
        tryAutoReconnect();
        break;
    case RelayReply::Kind::failed: break;  // the socket's own handler schedules the next attempt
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
    link_.cancelReconnect();
    held_.clear();
    link_.forgetRelaysWithoutRoom();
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
    link_.close();  // sends what is queued, then the close frame
    reconnecting_ = false;
    link_.failWaits(kLeft);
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
