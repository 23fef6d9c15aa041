#pragma once
// The space shooter's control: a slim header (back arrow, cue, score, time
// and lives), the play field with its touch controls, and the aim rail
// under it, all painted in one ArcadeView. The rules run on a fixed 16 ms
// step of the game context's frame clock; the laser, the toast and the
// FIRE button's repeat run on its delay scheduler.
//
// Solo (no round controller): a mission starts at once with the control's
// settings (the defaults from the hub), ends with the completion dialog
// showing the stars, XP and coins the progress service recorded under
// "space_shooter", and can be played again from it. Leaving mid-mission
// asks first; the mission goes on under the question.
//
// Room: the lead's device generates each round and every device, the
// lead's included, plays the round when the relay brings it back. Ship
// positions travel as "space_ship_pos" events and are drawn on the others'
// fields until their sender is silent for 3 s. Gains go to the room as
// score deltas. A pupil out of lives only reports itself done; the first
// cleared report, or the round's length, ends the round for all. A lead
// without a player of its own watches and flies no ship. No award and no
// dialog in a room.

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/arcade/game_timer.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/space_shooter/space_shooter_field.h"
#include "app/custom_code/games/space_shooter/space_shooter_rules.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillon {

class ArcadeView;
class ClassroomSessionService;
class RoomRoundHookup;
class RoundController;

class SpaceShooterControl : public QWidget, public ArcadeSurface {
    Q_OBJECT
public:
    // The control's configuration; the hub's solo form leaves everything at its default.
    struct Args {
        std::optional<QSize> size;
        ClassroomSessionService* session = nullptr;  // not used by the control
        bool isLead = true;
        bool hasPlayer = false;
        std::optional<QString> nickname;
        std::optional<QString> mode, difficulty, answerRule, theme;
        bool suppressSoloDialog = false;
        bool hostRunsCountdown = false;
        RoundController* roundController = nullptr;
    };

    struct Layout {
        QRectF header, back, field, rail;
    };

    SpaceShooterControl(const Args& args, const GameContext& game, QWidget* parent = nullptr);
    ~SpaceShooterControl() override;

    const SpaceShooterRules& rules() const { return rules_; }
    SpaceShooterRules& rules() { return rules_; }
    ArcadeView* view() const { return view_; }
    bool inRoom() const { return room_ != nullptr; }
    bool watching() const { return rules_.monitoringOnly(); }
    bool waitingForRound() const { return inRoom() && rules_.phase() == ShooterPhase::waiting; }
    const std::optional<ShooterToast>& toast() const { return toast_; }
    bool holdFireRunning() const { return holdFire_.isActive(); }
    bool loopRunning() const { return loop_.isRunning(); }

    Layout layout() const { return layoutFor(size()); }
    static Layout layoutFor(QSizeF size);

    // A fresh solo round with the current settings (start, Play Again).
    void startSoloGame();
    void fireShot();
    void startHoldFire();
    void stopHoldFire();
    // The back arrow: in a room the page's own leaving; solo the exit question while a mission runs.
    QCoro::Task<void> confirmExit();
    // The system's back action: the exit question while a solo mission runs, yes otherwise.
    QCoro::Task<bool> confirmLeave();
    // Paints the whole control as it is now (the view, the tests and the benchmark draw through it).
    void paintScreen(QPainter& painter);

    // ArcadeSurface
    void paintSurface(QPainter& painter) override { paintScreen(painter); }
    KeyResult keyInput(const ArcadeKey& key) override;
    void pointerInput(const ArcadePointer& pointer) override;
    void tapInput(const ArcadeTap& tap) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    bool chinese() const;
    QList<PromptCard> promptPool() const;
    void ensureLoopRunning();
    void onStep();
    void take(const SpaceShooterRules::Feedback& feedback);
    void showToast(const ShooterToast& toast);
    void finishGame();
    QCoro::Task<void> saveAndShowDialog();
    void onRoundStart(const RoundStartEvent& event);
    void onRoundStop();
    void onGameEvent(const GameEvent& event);
    bool onScreen() const;
    QString ownName() const;
    void paintHeader(QPainter& p, const Layout& l);

    GameContext game_;
    SystemRandomSource ownRandom_;  // when the context has no source
    RandomSource& random_;
    SpaceShooterRules rules_;
    Args args_;
    StepLoop loop_;
    GameTimer laserTimer_;
    GameTimer toastTimer_;
    GameTimer holdFire_;
    GameTimer playAgain_;
    std::unique_ptr<RoomRoundHookup> room_;
    ArcadeView* view_ = nullptr;
    ShooterFieldPainter painter_;
    std::optional<ShooterToast> toast_;
    // What stays the same from frame to frame: the backdrop and the field's
    // rounded gradient with its stars, made again for a new size or theme.
    QImage background_;
    QString backgroundTheme_;
    bool backgroundWaiting_ = false;
    // Which pointer holds the FIRE button and the aim rail.
    std::optional<int> firePointer_, railPointer_;
};

}  // namespace quillon
