#pragma once
// The live room quiz client: the device's second connection to the classroom
// relay (a RelayLink of its own, apart from the room client's). The
// host creates a quiz, pushes its questions, reveals and ends it; a pupil
// joins with the session code and a nickname, answers and plays swap
// cards. The relay decides points, ranking, countdown and cards; this
// client only carries requests and publishes the states it pushes.
//
// One request waits for a reply at a time. A new one supersedes the one
// pending (which fails with "Superseded by new request"); a reply completes
// the pending request only when it is the reply that request awaits (the
// relay's refusals carry that type too), so a late reply to an earlier
// request is ignored, as is a reply that comes after its wait timed out.
//
// States are published only while a session code is held. After a lost
// socket the client publishes a reconnecting state and tries again after 1,
// 2, 4, 8, 16 and then every 30 seconds, announcing itself again: the host
// with its host token, a pupil with its nickname and seat token. A relay
// that cannot be reached, or that does not hold the quiz, is left for the
// next relay of the list. A re-join that every relay refuses publishes the
// not-found state and stops. An ended state closes the connection 2 s later.
// A create or join cut off before its socket opened goes out on the next
// socket (at once on the next relay of the list, or 1.5 s on) within its
// time limit, and fails "could not be reached" when none opens.
//
// The relays and the debug switch are the room client's deployment settings
// ("relayUrls", "relayUrl", "relayDebug"); without a relay every request
// fails with "not set up" and nothing connects. Tokens never reach a log line.
// All timers come from the TimerSource given at construction.

#include "app/backend/timers/timer_source.h"
#include "app/custom_code/actions/classroom_game/classroom_game_records.h"
#include "app/custom_code/games/room/relay_link.h"
#include "app/custom_code/games/room/room_result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillon::config {
class DeploymentSettings;
}

namespace quillon {

class ClassroomGameService : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    using StatePointer = std::shared_ptr<const ClassroomSessionState>;

    // The application's one quiz client, on real timers and the program's deployment settings.
    static ClassroomGameService& instance();
    // Both must outlive the client.
    ClassroomGameService(TimerSource& timers, const config::DeploymentSettings& deployment,
                         QObject* parent = nullptr);
    ~ClassroomGameService() override;

    // ---- host ----
    // The session code on success.
    QCoro::Task<RoomResult<QString>> createSession(QString hostName, std::vector<ClassroomQuestionPayload> questions,
                                                   QString title);
    void pushQuestion(const QString& sessionCode, int questionIndex);
    void revealAnswer(const QString& sessionCode);
    // Forgets the host token after sending.
    void endSession(const QString& sessionCode);

    // ---- pupil ----
    // The waiting state the reply describes (returned, not published).
    QCoro::Task<RoomResult<ClassroomSessionState>> joinSession(QString sessionCode, QString nickname,
                                                               std::optional<QString> avatarJson,
                                                               std::optional<QString> mascotPackId);
    // "correct", "correct_index", "already_answered", "earned_card", "swap_cards";
    // a refused answer fails with the relay's reason.
    QCoro::Task<RoomResult<QVariantMap>> submitAnswer(QString sessionCode, QString nickname, int answerIndex);
    // "ok", "swapped_with", "my_new_score", "swap_cards_remaining"; a refusal gives "ok" false.
    QCoro::Task<RoomResult<QVariantMap>> useSwapCard(QString sessionCode, QString nickname);

    // Keeps the code (in upper case) and the nickname; states come as pushes.
    void startPolling(const QString& sessionCode, const std::optional<QString>& nickname = std::nullopt);

    // ---- what the client holds (for screens and tests) ----
    const std::optional<QString>& sessionCode() const { return sessionCode_; }
    const std::optional<QString>& nickname() const { return nickname_; }
    bool hasHostToken() const { return hostToken_.has_value(); }
    bool isHost() const { return isHost_; }
    bool isStopped() const { return stopped_; }
    bool isConnected() const;
    int reconnectAttempts() const { return link_.reconnectAttempts(); }
    // The relay the client uses now (or would use for its next connection).
    std::optional<QUrl> currentRelay() const { return link_.currentRelay(); }

    static constexpr std::chrono::milliseconds kRequestTimeout{10000};
    static constexpr std::chrono::milliseconds kCardTimeout{8000};
    static constexpr std::chrono::milliseconds kRejoinTimeout{8000};
    static constexpr std::chrono::milliseconds kRejoinSettle{300};
    static constexpr std::chrono::milliseconds kCloseAfterEnd{2000};
    static constexpr qint64 kMaxIncomingFrameBytes = 1024 * 1024;
    // Seconds before each reconnect attempt; the last repeats for ever.
    static constexpr int kBackOffSeconds[] = {1, 2, 4, 8, 16, 30};
    // The wait before reconnect attempt `attempt` (from 1), from kBackOffSeconds.
    static std::optional<std::chrono::milliseconds> reconnectDelay(int attempt);

signals:
    // Every state published, in order; a ClassroomSessionReconnecting while reconnecting.
    void sessionStateStream(const quillon::ClassroomGameService::StatePointer& state);

private:
    using Done = std::function<void(const RelayReply&)>;

    void onSocketLost(bool reachedRelay);
    bool send(const Json& frame);
    // The one pending request: a new one supersedes it.
    void awaitAck(const char* replyType, const char* action, std::chrono::milliseconds timeout,
                  RelayLink::WaitRole role, Json frame, Done done);
    void failPending(const QString& error);
    QCoro::Task<RelayReply> request(const char* replyType, const char* action, std::chrono::milliseconds timeout,
                                    Json frame);
    void onFrame(const Json& frame);
    void publish(StatePointer state);
    void onConnectionLost();
    void scheduleReconnect();
    void doReconnect();
    void rejoin();
    void onRejoinOutcome(bool host, const RelayReply& o);
    void disconnectAfterEnd();

    Json hostFrame(const char* action, const QString& sessionCode) const;
    RoomResult<QString> finishCreate(const RelayReply& o);
    RoomResult<ClassroomSessionState> finishJoin(const RelayReply& o, const QString& code);

    TimerSource& timers_;
    const config::DeploymentSettings& deployment_;
    RelayLink link_;

    std::optional<QString> sessionCode_;
    std::optional<QString> nickname_;
    std::optional<QString> hostToken_;
    std::optional<QString> avatarJson_;
    std::optional<QString> seatToken_;  // the relay's proof that a re-join is this pupil
    bool isHost_ = false;
    bool stopped_ = false;
    std::unique_ptr<QObject> settleTimer_;
    std::unique_ptr<QObject> endTimer_;
};

}  // namespace quillon
