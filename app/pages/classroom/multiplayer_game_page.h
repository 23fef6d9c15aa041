#pragma once
// The full-screen page on which a room game is played, the same for the
// lead and every pupil. It owns the game's round controller, builds the
// game's control through the descriptor once the room state names the game,
// counts 3-2-1 before the first round (a pupil's countdown ends only once
// the lead's lesson is applied), follows the room (a restart, another game,
// the end of the game, the room closing) and shows "Final Scores" from the
// relay's leaderboard.
//
// Leaving goes through the page's back guard, which the system's back
// action asks too: while the game runs the lead is asked "End Game?" first;
// a pupil, and the lead once the scores show, leave at once. Disposal stops
// the countdown, the subscriptions and the round controller, and ends a
// pupil's lesson session. Texts are English only.

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/registry/game_runtime.h"
#include "app/custom_code/games/registry/multiplayer_game.h"
#include "app/custom_code/games/registry/room_game_host.h"
#include "app/custom_code/games/room/classroom_state.h"
#include "app/custom_code/games/stand_in/room_result_rules.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;

namespace quillon {

class ClassroomSessionService;
class CountdownOverlay;
class LeaderboardOverlay;
class MpLessonSync;
class RoundController;
class TimerSource;

// What the page runs on besides the room client.
struct RoomPageContext {
    TimerSource* timers = nullptr;     // the countdown's 1 s steps
    GameContext game;                  // the pop-in's frame clock, the effects' random source
    MpLessonSync* lessonSync = nullptr;  // a pupil's lesson session; none: the lead's lesson is not applied
    std::function<qint64()> nowMs;     // the creation time and the restart window
    // Real timers and clock, the app's game context, and the lesson sync given.
    static RoomPageContext forApp(MpLessonSync* lessonSync = nullptr);
};

class MultiplayerGamePage : public QWidget, public RoomGameHost {
    Q_OBJECT
public:
    static constexpr qint64 kRestartWindowMs = 2000;
    static constexpr std::chrono::milliseconds kCountdownStep{1000};
    static constexpr QRgb kBackground = 0xFF0E1422;

    // The session must outlive the page.
    MultiplayerGamePage(std::shared_ptr<MultiplayerGame> game, GameRole role, ClassroomSessionService* session,
                        RoomPageContext context = RoomPageContext::forApp(), QWidget* parent = nullptr);
    ~MultiplayerGamePage() override;

    const std::shared_ptr<MultiplayerGame>& game() const { return game_; }
    GameRole role() const { return role_; }
    ClassroomSessionService* session() const { return session_; }
    RoundController* roundController() const { return roundController_.get(); }
    // The game's control, once the room state named the game.
    QWidget* gameLayer() const { return gameLayer_; }
    bool countdownShowing() const { return countdownShowing_; }
    int countdownValue() const { return countdownValue_; }
    const std::optional<QList<LeaderboardRow>>& leaderboard() const { return leaderboard_; }
    CountdownOverlay* countdownOverlay() const { return countdown_; }
    LeaderboardOverlay* leaderboardOverlay() const { return leaderboardOverlay_; }
    // Whether a pupil's lesson session is entered and its list rebuilt.
    bool lessonReady() const { return lessonReady_; }

    // ---- RoomGameHost ----
    void playAgain() override;
    void leaveGame() override;
    void endSession() override;
    const GameContext& gameContext() const override { return context_.game; }
    TimerSource& timers() const override { return *context_.timers; }

    // The back guard: answers whether the page may be left now (it may ask the lead first).
    QCoro::Task<bool> mayLeave();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isLead() const { return role_ == GameRole::lead; }
    void onState(const ClassroomState& state);
    void onEvent(const nlohmann::ordered_json& frame);
    void startCountdown();
    void scheduleTick();
    void tick();
    void finishCountdown();
    void stopCountdown();
    void rebuild();
    void showLeaderboard(QList<LeaderboardRow> rows);
    void dropLeaderboard();
    GameRuntime buildRuntime();
    std::optional<RoomPlayer> localPlayer() const;
    void replaceBy(std::shared_ptr<MultiplayerGame> next);
    // Closes every route that lies over the page (a game's result screens).
    void popRoutesAbove();
    QCoro::Task<void> leaveThroughGuard();
    QCoro::Task<void> enterLesson(nlohmann::ordered_json lessonMap);
    void layOut();

    std::shared_ptr<MultiplayerGame> game_;
    GameRole role_;
    ClassroomSessionService* session_;
    RoomPageContext context_;

    std::optional<ClassroomState> lastState_;
    std::optional<QList<LeaderboardRow>> leaderboard_;
    bool countdownShowing_ = true;
    int countdownValue_ = 3;
    bool countdownAtZero_ = false;
    std::unique_ptr<QObject> countdownTimer_;
    qint64 createdMs_ = 0;
    std::unique_ptr<RoundController> roundController_;
    QMetaObject::Connection statesConnection_;
    QMetaObject::Connection eventsConnection_;
    bool lessonEntered_ = false;
    bool lessonReady_ = true;
    bool leaving_ = false;
    bool replaced_ = false;

    QPointer<QWidget> gameLayer_;
    CountdownOverlay* countdown_ = nullptr;
    LeaderboardOverlay* leaderboardOverlay_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon
