#pragma once
// The maze chase's control: the board (sized as the game screen sizes it:
// portrait under a status line, landscape right of a side panel), the
// on-screen joystick in its bottom-right corner, and a line naming the phase,
// the score, the lives, the time and the round. Solo, a game of five timed
// rounds starts at once with the level's tier and difficulty, and its end
// records the reward under "pacman". In a room it plays the lead's rounds
// (see MazeChaseRules) through the room game page's round controller.
//
// The frame loop is a StepLoop on the game context's frame clock in the
// elapsed mode clamped to 0.1 s; the delayed steps run on its scheduler and
// every draw on its random source.

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/arcade/input_mapping.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/pacman/maze_chase_rules.h"
#include "app/custom_code/games/pacman/maze_painter.h"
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

    struct Layout {
        bool landscape = false;
        QRectF status;  // the status line (portrait) or side panel (landscape)
        QRectF close;
        QRectF board;
        QRectF joystick;
    };

    static constexpr double kJoystickSide = 108;

    PacManGameControl(const Args& args, const GameContext& game, QWidget* parent = nullptr);
    ~PacManGameControl() override;

    const MazeChaseRules& rules() const { return *rules_; }
    MazeChaseRules& rules() { return *rules_; }
    bool inRoom() const { return room_ != nullptr; }
    bool spritesUsable() const { return sprites_.usable(); }
    std::optional<Direction> joystickDir() const { return joystickDir_; }
    ArcadeView* view() const { return view_; }
    // Whether the finished game's reward has been recorded.
    bool rewardSaved() const { return rewardSaved_; }

    Layout layout() const { return layoutFor(size()); }
    static Layout layoutFor(QSizeF size);
    // The status line's text as drawn now.
    QString statusText() const;
    // Paints the whole control as it is now (tests and the benchmark draw through it).
    void paintScreen(QPainter& painter);

    // Input as the view hands it on (tests drive it through the view).
    void pointer(const ArcadePointer& pointer);
    void drag(const ArcadeDrag& drag);

private:
    class Surface;
    class RoomLink;

    void onFrame(double dt);
    QCoro::Task<void> saveScore();
    void onGameEvent(const GameEvent& event);
    void leave();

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
    MazePaintCaches caches_;
    PadOwner pad_;
    std::optional<Direction> joystickDir_;
    std::optional<QPointF> swipeStart_;
    bool rewardSaved_ = false;
    // The room game page's; it may go before the control does.
    QPointer<RoundController> rounds_;
    QMetaObject::Connection events_;
    int leaderboardListener_ = 0;
};

}  // namespace quillon
