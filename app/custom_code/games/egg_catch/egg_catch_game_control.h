#pragma once
// EggCatchGameControl: the egg catch screen, solo and in a room, painted in
// one ArcadeView over the whole control: the header (back arrow, score,
// hearts, round counter, time), the target prompt with its speaker, the
// field (the EggCatchFlameGame scene, with the catch flash and the combo
// badge over it), the complete and game-over overlays, the landscape
// phone's two rails, and the room's waiting view.
//
// Solo: a game starts at once and ends with the completion dialog showing
// the stars, XP and coins recorded under "eggcatch"; the dialog's "Play
// Again" and the game-over overlay's "Try Again" start a new one. Leaving a
// running game asks first.
//
// Room: the lead's device builds each round payload (up to eight
// questions); every device plays the same questions. The catcher of a
// right egg scores (to the room too) and tells the others, who move on with
// it 1800 ms later; a wrong egg costs the catcher a life and -3 room points
// and changes nothing elsewhere. A player who finishes with lives left ends
// the round for everyone; one out of lives only reports being done. A
// round stop shows the complete overlay with lives left, game over without.
//
// Every timer is on the game context: frames on its frame clock (the
// engine's loop), delayed steps on its scheduler, draws on its random source.

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/arcade/game_timer.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/egg_catch/egg_catch_flame_game.h"
#include "app/custom_code/games/egg_catch/egg_catch_rules.h"
#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_music.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/custom_code/games/room/round_events.h"
#include "app/loomwork/util/random_source.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QCoro/QCoroTask>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillon {

class ArcadeView;
class RoomRoundHookup;
class RoundController;

class EggCatchGameControl : public QWidget, public ArcadeSurface {
    Q_OBJECT
public:
    struct Args {
        std::optional<double> width, height;
        std::optional<QString> nickname;
        RoundController* roundController = nullptr;
        bool suppressCompletion = false;
        // The room page runs the countdown; without it the control tells the controller itself.
        bool skipCountdown = false;
        // A room's lead without a player of its own: the eggs fall past an
        // empty field (no basket, no catches, no lives lost), the drops follow
        // the players' right eggs, and the header shows the monitoring note
        // in place of the score and lives.
        bool watching = false;
    };

    enum class Screen { waiting, playing, complete, gameOver };

    // Where everything lies, in the control's coordinates.
    struct Layout {
        Screen screen = Screen::playing;
        bool landscapePhone = false;
        QRectF back, header, score, hearts, round, time;
        QRectF prompt, speaker;  // empty without a target or after the end
        QRectF middle;           // the field or the end overlay
        QRectF gameArea;         // empty when an overlay shows
        QRectF comboBadge;       // empty below a combo of 2
        QRectF tryAgain;         // the game-over overlay's button (solo only)
        QRectF leftRail, rightRail, railCard, railProgress;
    };

    EggCatchGameControl(const Args& args, const GameContext& game, QWidget* parent = nullptr);
    ~EggCatchGameControl() override;

    const EggCatchRules& rules() const { return rules_; }
    // The score the header shows: in a room what the room counts of this player (a wrong egg
    // costs 3 there, though not in the round's own score), solo the round's.
    int shownScore() const { return room_ ? roomPoints_ : rules_.score(); }
    EggCatchFlameGame* engine() const { return engine_.get(); }
    ArcadeView* view() const { return view_; }
    const Args& args() const { return args_; }
    bool inRoom() const { return args_.roundController != nullptr; }
    bool watching() const { return inRoom() && args_.watching; }
    bool roundStarted() const { return roundStarted_; }
    bool completionReported() const { return completionReported_; }
    const QString& timeText() const { return timeText_; }
    double flashOpacity() const;
    std::optional<QColor> flashColour() const { return flashColour_; }
    const std::optional<GameReward>& reward() const { return reward_; }
    bool musicOn() const { return music_.isOn(); }
    Screen screen() const;
    Layout layout() const { return layoutFor(size()); }
    Layout layoutFor(QSizeF size) const;

    // The engine's two callbacks (the engine calls them from its frame step).
    void onCatch(bool isCorrect, int lane);
    void onCrack(int lane);
    // A press at a point of the control.
    void tapAt(QPointF point);
    // The back arrow: in a room the page's own leaving; solo the exit question while a game runs.
    QCoro::Task<void> confirmExit();
    // The system's back action: the exit question while a solo game runs, yes otherwise.
    QCoro::Task<bool> confirmLeave();
    // Starts a solo game (again).
    void initializeGame();
    // Paints the whole control as it is now (the view, tests and the benchmark draw through it).
    void paintScreen(QPainter& painter);

    // ArcadeSurface
    void surfaceResized(QSizeF) override { syncEngineSize(); }
    void paintSurface(QPainter& painter) override { paintScreen(painter); }
    KeyResult keyInput(const ArcadeKey& key) override;
    void tapInput(const ArcadeTap& tap) override { tapAt(tap.position); }
    void dragInput(const ArcadeDrag& drag) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    QList<ZiDataStruct> lessonCharacters() const;
    void makeEngine();
    void syncEngineSize();
    void startClock();
    void dropNextRound();
    void startDrop(const QList<EggData>& eggs);
    void scheduleNextDrop(std::function<void()> step);
    void endGame();
    void playSound(const QString& name);
    void playTarget();
    QCoro::Task<void> showCompletionDialog(bool isGameOver);
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    void onOthersProgress(const ProgressEvent& event);
    void onFrame(double dt);
    bool onScreen() const;

    // Painting (egg_catch_screens.cpp).
    QString chromeKey(const Layout& l) const;
    void paintChrome(QPainter& p, const Layout& l);
    void paintWaiting(QPainter& p);
    void paintHeader(QPainter& p, const Layout& l);
    void paintHeaderTime(QPainter& p, const Layout& l);
    void paintPrompt(QPainter& p, const Layout& l);
    void paintField(QPainter& p, const Layout& l);
    void paintCompleteOverlay(QPainter& p, const QRectF& r);
    void paintGameOverOverlay(QPainter& p, const Layout& l);
    void paintLeftRail(QPainter& p, const Layout& l);
    void paintRightRail(QPainter& p, const Layout& l);
    void paintRailChip(QPainter& p, const QRectF& r, const QColor& accent, const QString& icon, const QString& label,
                       const QString& value);
    void paintSpeaker(QPainter& p, const QRectF& r, const QColor& colour);
    QString livesHearts() const;

    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    Args args_;
    EggCatchRules rules_;
    std::unique_ptr<EggCatchFlameGame> engine_;
    StepLoop loop_;
    ControlSteps steps_;
    ControlSteps::Id handOver_ = 0, nextDrop_ = 0;
    GameTimer clock_;
    FrameStopwatch stopwatch_;
    FrameAnimation flash_;
    FrameAnimation spinner_;
    GameMusic music_;
    std::unique_ptr<RoomRoundHookup> room_;
    int roomPoints_ = 0;  // what this device reported to the room in the round
    ArcadeView* view_ = nullptr;
    QString timeText_ = QStringLiteral("00:00");
    QImage chrome_;
    QString chromeKey_;
    QImage badge_;
    int badgeCombo_ = -1;
    QPainterPath corners_;
    QRectF cornersArea_;
    std::optional<QColor> flashColour_;
    std::optional<long long> dropTime_;
    std::optional<GameReward> reward_;
    int dropCount_ = 0, cracked_ = 0;
    bool roundStarted_ = false;
    bool completionReported_ = false;
    bool dragging_ = false;
};

}  // namespace quillon
