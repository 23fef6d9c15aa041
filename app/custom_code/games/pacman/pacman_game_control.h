#pragma once
// The maze chase's control: one full screen whose view follows the game's
// phase (maze_chase_screens.h): the setup screen with the mode, difficulty
// and maze choices, the 3-2-1 countdown, the game screen (portrait or
// landscape) with the joystick and the board swipe, the solo round result,
// the game over and the room's waiting screen.
//
// Solo: the start button (enabled once the lesson's characters are in)
// counts down into five timed rounds; the end records the reward under
// "pacman" and then opens the completion dialog once, with the XP and coins
// that award gave; "Play Again" comes back to the setup screen with the
// choices kept. Leaving: the setup screen and the game over leave at once, a
// running game asks first (the back arrow and the system's back action);
// the game screen's close button leaves at once.
//
// Room: the lead's rounds (MazeChaseRules) through the room game page's
// round controller; the lead sets the maze for everybody and may start the
// next round from the waiting screen. Every way of leaving goes to the room
// game page, whose own check decides (the lead is asked before the game ends
// for everybody).
//
// The frame loop is a StepLoop on the game context's frame clock in the
// elapsed mode clamped to 0.1 s; the delayed steps run on its scheduler and
// every draw on its random source.

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/arcade/input_mapping.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/pacman/maze_chase_rules.h"
#include "app/custom_code/games/pacman/maze_chase_screens.h"
#include "app/custom_code/games/pacman/maze_painter.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillon {

class ArcadeView;
class RoomGameSession;
class RoomRoundHookup;
class RoundController;

class PacManGameControl : public QWidget {
    Q_OBJECT
public:
    struct Args {
        // The room client (only with a room code); none: solo play, whatever else is given.
        RoomGameSession* session = nullptr;
        bool isLead = true;
        std::optional<QString> nickname;
        bool hasPlayer = false;
        bool hostedByRoomPage = false;
        std::optional<QString> mode;
        std::optional<QString> difficulty;
        std::optional<QString> maze;
        bool hostRunsCountdown = false;
        RoundController* roundController = nullptr;
    };

    static constexpr double kJoystickSide = 108;
    static constexpr double kSwipeThreshold = 12;
    static constexpr int kSelectionMs = 150;

    PacManGameControl(const Args& args, const GameContext& game, QWidget* parent = nullptr);
    ~PacManGameControl() override;

    const MazeChaseRules& rules() const { return *rules_; }
    MazeChaseRules& rules() { return *rules_; }
    bool inRoom() const { return room_ != nullptr; }
    bool spritesUsable() const { return sprites_.usable(); }
    std::optional<Direction> joystickDir() const { return screen_.joystickDir; }
    ArcadeView* view() const { return view_; }
    const MazeScreenState& screen() const { return screen_; }
    // The game screen's kept labels (the benchmark counts what it lays out anew).
    const MazeScreenCaches& screenCaches() const { return caches_; }
    // The lesson's characters are in (the start button is enabled).
    bool charactersLoaded() const { return screen_.charactersLoaded; }
    // Whether the finished game's reward has been recorded, and what it brought.
    bool rewardSaved() const { return rewardSaved_; }
    const std::optional<GameReward>& reward() const { return reward_; }
    // Whether the completion dialog is scheduled or open.
    bool completionShown() const { return completionShown_; }
    // Completion dialogs opened so far.
    int completionsOpened() const { return completionsOpened_; }

    // The layouts as drawn now, in the control's coordinates.
    MazeGameLayout gameLayout() const;
    MazeSetupLayout setupLayout() const;
    MazeWaitingLayout waitingLayout() const;
    // Where a setup rectangle (in content coordinates) shows now.
    QRectF onScreen(const QRectF& setupRect) const;
    // Paints the whole control as it is now (tests and the benchmark draw through it).
    void paintScreen(QPainter& painter);

    // Input as the view hands it on (tests drive it through the view).
    void tap(QPointF position);
    void pointer(const ArcadePointer& pointer);
    void drag(const ArcadeDrag& drag);
    void scrollSetup(double dy);

    // The setup screen's start button.
    void startGame();
    // The back arrow: leaves at once on the setup screen and after the game, else asks (solo).
    QCoro::Task<void> confirmExit();
    // The system's back action (solo): yes at once on the setup screen and after the game, else asks.
    QCoro::Task<bool> confirmLeave();
    // The game screen's close button: solo it leaves at once; in a room the page decides.
    void handleExit();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    class Surface;
    class RoomLink;

    void onFrame(double dt);
    QCoro::Task<void> loadCharacters();
    QCoro::Task<void> saveScore();
    void maybeOpenCompletion();
    QCoro::Task<void> openCompletion();
    void onGameEvent(const GameEvent& event);
    nlohmann::ordered_json makeRound(qint64 index);
    void pushRoomRound(qint64 index);
    void hostControl();
    void selectionChanged();
    void tapSetup(QPointF position);
    QString infoText() const;

    GameContext game_;
    SystemRandomSource ownRandom_;
    RandomSource& random_;
    Args args_;
    std::unique_ptr<MazeChaseRules> rules_;
    std::unique_ptr<Surface> surface_;
    std::unique_ptr<RoomLink> link_;
    std::unique_ptr<RoomRoundHookup> room_;
    ArcadeView* view_ = nullptr;
    StepLoop loop_;
    MazeSprites sprites_;
    MazeScreenCaches caches_;
    MazeScreenState screen_;
    FrameAnimation selection_;
    PadOwner pad_;
    std::optional<QPointF> swipeStart_;
    bool rewardSaved_ = false;
    std::optional<GameReward> reward_;
    bool completionShown_ = false;
    int completionsOpened_ = 0;
    // Counts finished games, so a late award of an earlier game opens nothing.
    int gameNumber_ = 0;
    // The room game page's; it may go before the control does.
    QPointer<RoundController> rounds_;
    QMetaObject::Connection events_;
    int leaderboardListener_ = 0;
};

}  // namespace quillon
