#pragma once
// The room client: the device's room connection to the classroom relay (a
// RelayLink of its own). It creates, joins, attaches to and leaves rooms, sends every room
// request, and turns the relay's frames into the parsed room state, the
// streams below and four value notifiers (which notify synchronously and
// only on a change of value):
//   classroomInfo   the local member's role and room code, none outside a room
//   syncMode        the room's sync mode (passive at start)
//   gameStartEvent  a room game the pupil should be pulled into, or none
//   serverActive    whether the room-game server answered its status poll
//
// The streams are signals: messages (every decoded frame, unchanged), states
// (every usable "classroom_state"), events (game start and end, game events,
// bunny frames, room closed) and displayCommands. Round data, round end and
// lesson sync events reach `events` only when the relay marked them
// "from_host": true; anything a peer wrote is plain text to whoever shows it.
//
// The relays are the deployment settings "relayUrls" and "relayUrl" (see
// relay_addresses.h). Without one nothing connects and the requests fail
// with "not set up". Tokens, PINs and seat tokens never reach a log line:
// the send log prints the action.
//
// After a lost socket the client reconnects (1.5 s, 3 s, ... then every
// 12 s, for about five minutes) and announces itself again: a pupil with its
// seat token, the lead with its host token. A relay that cannot be reached,
// or that does not hold the room, is left for the next relay of the list.
// The count starts over only when a relay accepts the re-join. What the
// device sends while it reconnects waits (up to kMaxHeldFrames) and goes out
// once it is back in its room. A re-join that every relay refuses, or a
// relay that stays away past the last attempt, ends the membership with the
// reason as a room closing would; a reply that comes after its wait timed
// out changes nothing.
//
// A request (create, join, attach) cut off before its socket opened goes
// out on the next socket within its 8 s, and fails "could not be reached"
// when none opens; one that went out on a socket lost before its reply
// fails at once, since the relay may have acted on it. A device whose
// request failed, in no room, reconnects to nothing.
//
// The room the device leads (its code and host token) is kept in the lead
// room store given, so that a program started again takes it back with
// resumeLeadRoom; it is forgotten when the room closes.
//
// The status poll asks the game-status host (the deployment setting
// "gameStatusHost") for "/marnik-game/status" at once and then every 5
// seconds; a 200 reply holding a JSON object sets serverActive to whether
// its "active" is true. A time-out (4 seconds) or a network error sets it
// false; another HTTP status or a body that is not an object leaves it.
//
// All timers come from the TimerSource given at construction, and the relay,
// its debug switch and the status host from the deployment settings given.

#include "app/backend/timers/timer_source.h"
#include "app/custom_code/games/room/classroom_state.h"
#include "app/custom_code/games/room/classroom_types.h"
#include "app/custom_code/games/room/created_classroom.h"
#include "app/custom_code/games/room/lead_room_store.h"
#include "app/custom_code/games/room/relay_addresses.h"
#include "app/custom_code/games/room/relay_link.h"
#include "app/custom_code/games/room/room_game_session.h"
#include "app/custom_code/games/room/room_result.h"
#include "app/loomwork/notify/watchable.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace quillon::config {
class DeploymentSettings;
}

namespace quillon {

// The relay's answer to the status poll (`{"active": true}`): whether it says
// it is active; nothing when the reply is not a JSON object.
std::optional<bool> readRelayStatusReply(const QByteArray& text);

class ClassroomSessionService : public RoomGameSession {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    // The application's one client, on real timers and the program's deployment settings.
    static ClassroomSessionService& instance();
    // Both must outlive the client.
    ClassroomSessionService(TimerSource& timers, const config::DeploymentSettings& deployment,
                            QObject* parent = nullptr);
    ~ClassroomSessionService() override;

    WatchedValue<std::optional<ClassroomInfo>> classroomInfo;
    WatchedValue<SyncMode> syncMode{SyncMode::passive};
    WatchedValue<std::optional<GameStartEvent>> gameStartEvent;
    WatchedValue<bool> serverActive{false};

    // ---- room fields ----
    const std::optional<QString>& classroomCode() const { return classroomCode_; }
    const std::optional<QString>& nickname() const { return nickname_; }
    const std::optional<ClassroomState>& lastState() const override { return lastState_; }
    // Secrets: for the screens that show or encode them (the display PIN, the host QR).
    const std::optional<QString>& hostToken() const { return hostToken_; }
    const std::optional<QString>& displayToken() const { return displayToken_; }
    bool isHost() const { return isHost_; }
    bool autoReconnect() const { return autoReconnect_; }
    int reconnectAttempts() const { return link_.reconnectAttempts(); }
    bool isConnected() const;
    // The relay the client uses now (or would use for its next connection).
    std::optional<QUrl> currentRelay() const { return link_.currentRelay(); }
    // Frames sent while reconnecting, waiting to go out.
    int heldFrames() const { return int(held_.size()); }
    // Whether the deployment settings name a relay.
    static bool isRelayConfigured(const config::DeploymentSettings& deployment);
    // The first relay of the settings; none when none is set up.
    static std::optional<QUrl> relayAddress(const config::DeploymentSettings& deployment);
    // Whether the deployment settings switch the relay's debug mode on ("relayDebug").
    static bool relayDebug(const config::DeploymentSettings& deployment);

    // ---- requests that wait for the relay (8 s at most) ----
    QCoro::Task<RoomResult<CreatedClassroom>> createClassroom(QString hostName, std::optional<QString> leadAvatarJson,
                                                              bool leadIsPlayer, QString leadPackId, QString plan);
    // The result is the relay's whole "classroom_joined" object.
    QCoro::Task<RoomResult<Json>> joinClassroom(std::optional<QString> avatarJson, QString classroomCode,
                                                QString nickname, QString mascotPackId);
    // Blank arguments fail at once and change nothing.
    QCoro::Task<RoomResult<bool>> attachHostSession(QString classroomCode, QString hostToken);

    // ---- the room this device leads, kept across a restart of the program ----
    // The store must outlive the client; none keeps nothing.
    void setLeadRoomStore(LeadRoomStore* store) { leadRooms_ = store; }
    // The kept room, when there is one and the client is in no room.
    std::optional<LeadRoomRecord> keptLeadRoom() const;
    // Attaches to the kept room as its lead; a relay that refuses it (the
    // room is gone, the token is no longer its) forgets the kept room.
    QCoro::Task<RoomResult<bool>> resumeLeadRoom();

    // ---- leaving ----
    void closeClassroom();
    void disconnect();

    // ---- sends: each answers whether the frame went out. Lead operations need
    // the room code and host token, pupil operations the room code. ----
    bool startGame(const Json& config, const QString& gameType);
    bool restartGame(const QString& gameType);
    bool endGame() override;
    bool setSyncMode(SyncMode mode);
    bool setLeadIsPlayer(bool leadIsPlayer, const std::optional<QString>& packId = std::nullopt,
                         const std::optional<QString>& avatarJson = std::nullopt,
                         const std::optional<QString>& nickname = std::nullopt);
    bool sendDisplayCommand(const QString& type, const std::optional<Json>& data = std::nullopt);
    bool sendGameEvent(const QString& event, const Json& data, const QString& target = QStringLiteral("all")) override;
    bool submitScoreDelta(qint64 delta) override;
    bool submitLeadScoreDelta(qint64 delta);
    bool submitStudentScoreDelta(qint64 delta, const QString& nickname);
    bool submitBunnyTap(bool isCorrect, const QString& nickname, qint64 roundIndex, qint64 points = 10);
    bool broadcastBunnyRound(const Json& round);
    bool pushGameState(const Json& state) override;

    // The pupil room screen calls it once it has opened the game.
    void clearGameStartEvent();

    // ---- status poll ----
    // Starts the status poll when none runs; a second call changes nothing.
    void startStatusPolling();
    // Cancels the poll; nothing happens when none runs.
    void stopStatusPolling();
    bool isStatusPolling() const { return statusPolling_; }
    // How many checks have ended, answered or not (for tests and diagnostics).
    int finishedStatusChecks() const { return finishedStatusChecks_; }

    static constexpr std::chrono::milliseconds kRequestTimeout{8000};
    static constexpr std::chrono::milliseconds kPingPeriod{25000};
    static constexpr std::chrono::milliseconds kReconnectStep{1500};
    static constexpr std::chrono::milliseconds kMaxReconnectDelay{12000};
    static constexpr int kMaxReconnectAttempts = 30;  // about five minutes
    // The wait before reconnect attempt `attempt` (from 1): kReconnectStep
    // more each time up to kMaxReconnectDelay; none after the last attempt.
    static std::optional<std::chrono::milliseconds> reconnectDelay(int attempt);
    static constexpr int kMaxHeldFrames = 256;
    static constexpr std::chrono::milliseconds kStatusPeriod{5000};
    static constexpr std::chrono::milliseconds kStatusTimeout{4000};
    static constexpr int kStatusPeriodMs = 5000;
    static constexpr int kStatusTimeoutMs = 4000;
    static constexpr qint64 kMaxIncomingFrameBytes = 4 * 1024 * 1024;

    // Tests: back to no room, passive, no game start, no poll.
    void resetForTests();

signals:
    void messages(const nlohmann::ordered_json& frame);
    // states and events: see RoomGameSession.
    void displayCommands(const nlohmann::ordered_json& frame);

private:
    enum class WaitKind { create, join, attach };

    void onConnected();
    void onSocketLost();
    void forgetSocket();
    void onFrame(const Json& frame);
    void route(const Json& frame);
    // Sends, or holds the frame while the device reconnects to its room.
    bool send(const Json& frame);
    // Sends now or drops the frame (requests and pings, which go on their own socket).
    bool transmit(const Json& frame);

    // A request (or, with `reconnect`, a re-announcement) and the wait for its reply.
    void addWait(WaitKind kind, std::vector<Json> frames, bool reconnect, std::function<void(const RelayReply&)> done);
    QCoro::Task<RelayReply> awaitReply(WaitKind kind, std::vector<Json> frames);

    Json createFrame(const QString& hostName, const std::optional<QString>& leadAvatarJson, bool leadIsPlayer,
                     const QString& leadPackId, const QString& plan) const;
    RoomResult<CreatedClassroom> finishCreate(const RelayReply& o);
    RoomResult<Json> finishJoin(const RelayReply& o, const QString& code);
    RoomResult<bool> finishAttach(const RelayReply& o, const QString& code);

    void tryAutoReconnect();
    void reconnectAttempt();
    void onReconnectOutcome(WaitKind kind, const RelayReply& outcome);
    void sendHeldFrames();
    void leaveRoom();
    void forgetRoom();
    void forgetFailedRequest();  // stops reconnecting a device left in no room
    void endMembershipAfterRefusal(const QString& error, bool roomGone);
    void keepLeadRoom();
    void forgetLeadRoom();

    bool hasLeadKeys() const { return classroomCode_ && hostToken_; }
    bool sendLead(const char* action, const Json& rest = Json::object());

    void checkStatus();
    void scheduleStatusCheck();

    TimerSource& timers_;
    const config::DeploymentSettings& deployment_;
    RelayLink link_;
    LeadRoomStore* leadRooms_ = nullptr;
    std::deque<Json> held_;
    bool reconnecting_ = false;  // a reconnect with nothing to announce waits for its socket

    std::optional<QString> classroomCode_;
    std::optional<QString> hostToken_;
    std::optional<QString> displayToken_;
    std::optional<QString> nickname_;
    std::optional<QString> mascotPackId_;
    std::optional<QString> avatarJson_;
    std::optional<QString> seatToken_;  // the relay's proof that a re-join is this pupil
    bool isHost_ = false;
    bool autoReconnect_ = false;
    std::optional<ClassroomState> lastState_;

    QPointer<QNetworkAccessManager> network_;
    std::unique_ptr<QObject> statusTimer_;
    bool statusPolling_ = false;
    int finishedStatusChecks_ = 0;
};

}  // namespace quillon
