#pragma once
// Keeps one room game in step on every device of the room. The room game
// page makes one per page and hands it to the game's control, which only
// borrows it.
//
// The lead's controller asks its game for each round (onGenerateRound) and
// pushes it; every controller, the lead's included, starts a round only when
// the relay brings it back, so all devices start from the same frame. The
// lead ends a round by its RoundEndRule, waits 3 s, then asks for the next
// round or, after the last one, ends the room game. Besides rounds the
// controller carries the game's progress notes, its score deltas and every
// other game event.
//
// Round data and round end count only when the relay marked them as sent
// by the room's host; a pupil's completion report counts under the name the
// relay stamped on it. The streams are signals; each handler and operation
// does nothing once the controller is disposed, and a handler that a
// listener disposes in the middle stops there. UI thread only; the 3 s gap
// and a round's time limit run on the TimerSource given.

#include "app/backend/timers/timer_source.h"
#include "app/custom_code/games/room/classroom_state.h"
#include "app/custom_code/games/room/round_end_rule.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/loomwork/notify/watchable.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class RoomGameSession;

class RoundController : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    static constexpr std::chrono::milliseconds kNextRoundGap{3000};
    // The relay moves a score by at most this much per frame.
    static constexpr qint64 kMaxScoreDeltaPerFrame = 100;
    // A single report sends at most this many frames (a runaway game cannot flood the room).
    static constexpr int kMaxScoreFramesPerReport = 100;

    // `session` and `timers` must outlive the controller or be disposed after it.
    RoundController(bool isLead, std::optional<QString> nickname, RoomGameSession& session, int totalRounds,
                    TimerSource& timers, QObject* parent = nullptr);
    ~RoundController() override;

    bool isLead() const { return isLead_; }
    const std::optional<QString>& nickname() const { return nickname_; }
    int totalRounds() const { return totalRounds_; }
    RoundPhase phase() const { return phase_; }
    qint64 roundIndex() const { return roundIndex_; }
    bool roundEndSent() const { return roundEndSent_; }
    bool disposed() const { return disposed_; }
    // The round being played or last played, for a control made after it started.
    const std::optional<RoundStartEvent>& currentRound() const { return currentRound_; }

    // Set by the lead's game control: builds round `index` and calls pushRound.
    std::function<void(qint64 index)> onGenerateRound;
    // The room game's players by score, highest first.
    WatchedValue<QList<PlayerScore>> leaderboard;

    const RoundEndRule& roundEndRule() const { return rule_; }
    void setRoundEndRule(const RoundEndRule& rule) { rule_ = rule; }

    // Sends a game event to everybody (not `emit`, which is a Qt keyword).
    void emitEvent(const QString& event, const Json& data);
    // Sends the score change in as many frames as the relay's bound needs; 0 sends nothing.
    void reportScore(qint64 delta);
    // Lead only: sends round `index` ("round_index", then the payload's keys)
    // and keeps it as the shared "last_round" for late pupils.
    void pushRound(qint64 index, const Json& payload);
    // Sends a progress note and publishes it on onProgress at once; its echo is dropped.
    void broadcastProgress(const QString& action, const Json& payload);
    // While playing: a pupil reports to the lead; the lead's own report counts at once.
    void reportRoundComplete(bool cleared = false);
    // The page's start countdown has ended: the lead asks for the current
    // round, a pupil starts from the room's last round when there is one.
    void onCountdownDone();
    // Back to waiting at round 0 (the same game played again).
    void reset();
    // Stops everything: no signal, timer or send after it.
    void dispose();

    // Names of the players who reported the current round (the lead's own under its nickname).
    const QSet<QString>& reportedPlayers() const { return reported_; }

signals:
    void onRoundStart(const quillon::RoundStartEvent& event);
    void onRoundStop();
    void gameEvents(const quillon::GameEvent& event);
    void onProgress(const quillon::ProgressEvent& event);

private:
    void onRawEvent(const Json& frame);
    void onClassroomState(const ClassroomState& state);
    void onRoundDataReceived(const Json& round);
    void onPlayerRoundDone(const RoomGameFrame& frame);
    void markReported(const QString& player, bool cleared);
    bool everyPlayerReported() const;
    void broadcastRoundEnd();
    void stopRound();
    void onNextRoundDue();
    void onTimeLimit(qint64 index);
    void checkCachedRound();
    QString sender() const;
    QString leadName() const;

    RoomGameSession* session_;
    TimerSource& timers_;
    bool isLead_;
    std::optional<QString> nickname_;
    int totalRounds_;
    RoundEndRule rule_;

    RoundPhase phase_ = RoundPhase::waiting;
    qint64 roundIndex_ = 0;
    bool roundEndSent_ = false;
    bool disposed_ = false;
    std::optional<RoundStartEvent> currentRound_;
    QSet<QString> reported_;
    bool leadReported_ = false;

    std::unique_ptr<QObject> nextRoundTimer_;
    std::unique_ptr<QObject> timeLimitTimer_;
    QMetaObject::Connection eventsConnection_;
    QMetaObject::Connection statesConnection_;
};

}  // namespace quillon
