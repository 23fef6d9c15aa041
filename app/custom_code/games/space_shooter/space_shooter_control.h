#pragma once
// The space shooter's control, painted in one ArcadeView: the solo setup
// screen (mode, difficulty, answer rule and theme, then the start button),
// the room's waiting screen, and the play screen in two layouts: the
// standard one (a top bar of badges and the cue with its chips, the field,
// a bottom panel of instructions, the aim rail and the tuning panel) and
// the landscape phone's (side columns with badges, pads, the cue panel and
// the chips around the field). The rules run on a fixed 16 ms step of the
// game context's frame clock; the laser, the toast and the FIRE button's
// repeat run on its delay scheduler.
//
// Each frame repaints the field; the parts around it (badges, cue, chips,
// rail, pads, panels) are repainted only when what they show changes, and
// the backdrop with the field's gradient and stars is kept in one image.
//
// Solo (no round controller): the setup screen first; the mission ends with
// the completion dialog showing the stars, XP and coins the progress
// service recorded under "space_shooter", and can be played again from it.
// Leaving mid-mission asks first; the mission goes on under the question.
// With the developer setting on, the tuning panel recalibrates a mission.
//
// Room: the lead's device generates each round and every device, the
// lead's included, plays the round when the relay brings it back. Ship
// positions travel as "space_ship_pos" events and are drawn on the others'
// fields until their sender is silent for 3 s. Gains go to the room as
// score deltas. A pupil out of lives only reports itself done; the first
// cleared report, or the round's length, ends the round for all. A lead
// without a player of its own watches and flies no ship. No award and no
// dialog in a room; back requests go to the room page.
#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/arcade/game_timer.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/frame/flight_setup_chooser.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/space_shooter/space_shooter_field.h"
#include "app/custom_code/games/space_shooter/space_shooter_rules.h"
#include "app/loomwork/util/random_source.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QStringList>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

#include <QRegion>

#include <algorithm>
#include <array>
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

    enum class Screen { setup, waiting, standard, landscapePhone };

    // A part of the screen whose content scrolls: its window and the content's height.
    struct Scroll {
        QRectF viewport;
        double content = 0;
        double maxOffset() const { return std::max(0.0, content - viewport.height()); }
    };
    enum ScrollArea { bottomScroll, leftScroll, rightScroll, setupMain, setupSide, kScrollAreas };

    // The tuning panel's parts (empty rectangles are not shown).
    struct TuningLayout {
        QRectF panel, header, arrow, toggle, note, status, collapsed, shipHeader, gameplayHeader, presetLabel, pending;
        std::array<QRectF, 4> presets;
        std::array<QRectF, kShipSliders + kGameplaySliders> sliderLines, sliderTracks;
    };

    // Where everything of the screen shown stands, in control coordinates
    // (scrolled parts already moved by their scroll).
    struct Layout {
        Screen screen = Screen::standard;
        bool compact = false;  // the landscape phone under 390 high, or a small landscape setup
        QRectF back, field, rail;
        QRectF scoreBadge, timeBadge, livesBadge, cueBox, chips;
        QRectF bottomPanel, instruction, prompt;
        // The landscape phone's pads and FIRE button beside the field (empty: on the field).
        QRectF movePad, aimPad, fireButton;
        TuningLayout tuning;
        std::array<Scroll, kScrollAreas> scrolls;
        // The setup screen.
        bool setupLandscape = false;
        QRectF title, subtitle, art, modeLabel, difficultyLabel, answerSection, themeSection, start;
        std::array<QRectF, 3> modeTiles;
        std::array<QRectF, 4> difficultyCards;
        std::array<QRectF, 2> answerChips;
        std::array<QRectF, 3> themeChips;
    };

    SpaceShooterControl(const Args& args, const GameContext& game, QWidget* parent = nullptr);
    ~SpaceShooterControl() override;

    const SpaceShooterRules& rules() const { return rules_; }
    SpaceShooterRules& rules() { return rules_; }
    ArcadeView* view() const { return view_; }
    bool inRoom() const { return room_ != nullptr; }
    bool watching() const { return rules_.monitoringOnly(); }
    bool waitingForRound() const { return inRoom() && rules_.phase() == ShooterPhase::waiting && !rules_.ended(); }
    bool showingSetup() const { return !inRoom() && showSoloSetup_; }
    Screen screen() const;
    const std::optional<ShooterToast>& toast() const { return toast_; }
    bool holdFireRunning() const { return holdFire_.isActive(); }
    bool loopRunning() const { return loop_.isRunning(); }
    // The tuning panel is offered: solo, with the developer setting on.
    bool tuningPanelShown() const;
    bool adjustPanelExpanded() const { return adjustPanelExpanded_; }
    bool shipTuningExpanded() const { return shipTuningExpanded_; }
    bool gameplayTuningExpanded() const { return gameplayTuningExpanded_; }
    // Whether the setup art's picture has been read (else the rocket stands in).
    bool setupArtLoaded();

    const Layout& layout() const;

    // The texts the screen shows, as the tests read them.
    QString scoreText() const { return QString::number(rules_.score()); }
    QString timeText() const;
    QString livesText() const { return QString::number(rules_.lives()); }
    QString cueHeading(bool shortForm = false) const;
    QStringList chipTexts() const;
    QString instructionTitle() const;
    QString instructionBody() const;
    QString rolePill() const;  // empty in solo play
    QString tuningStatusLine() const;

    // The setup screen's choices (a tap on a tile, card or chip).
    void chooseMode(const QString& mode);
    void chooseDifficulty(const QString& difficulty);
    void chooseAnswerRule(const QString& rule);
    void chooseTheme(const QString& theme);

    // A fresh solo round with the current settings (start, Play Again).
    void startSoloGame();
    void fireShot();
    void startHoldFire();
    void stopHoldFire();
    // The tuning panel's switch, arrow and section headers.
    void toggleAdjustMode(bool on);
    void setAdjustPanelExpanded(bool on);
    void setShipTuningExpanded(bool on);
    void setGameplayTuningExpanded(bool on);
    void choosePreset(const QString& difficulty);
    void setTuningValue(TuningSlider slider, double value);
    void restartWithCurrentTuning();
    // The back arrow: in a room the page's own leaving; solo the exit question while a mission runs.
    QCoro::Task<void> confirmExit();
    // The system's back action: the exit question while a solo mission runs, yes otherwise.
    QCoro::Task<bool> confirmLeave();
    // Paints the whole control as it is now (the tests and the benchmark draw through it).
    void paintScreen(QPainter& painter);
    // Paints what lies in region (the view's repaint).
    void paintScreen(QPainter& painter, const QRegion& region);

    // ArcadeSurface
    void paintSurface(QPainter& painter) override { paintScreen(painter); }
    void paintSurfaceRegion(QPainter& painter, const QRegion& region) override { paintScreen(painter, region); }
    QRegion frameRegion(QSize viewSize) override;
    KeyResult keyInput(const ArcadeKey& key) override;
    void pointerInput(const ArcadePointer& pointer) override;
    void tapInput(const ArcadeTap& tap) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // What the parts around the field show, compared frame by frame so a
    // part is repainted only when it changes.
    struct Shown {
        int score = -1, seconds = -1, lives = -1, wave = -1;
        std::array<int, 5> chipTenths{};  // Pierce, Overdrive, Shield, Slow, Drone; -1 when hidden
        QString hintMain, hintSub;
        long railAngle = 0;
        int railKnob = -1;
        bool aimActive = false;
        QPointF moveStick, aimStick;
        bool operator==(const Shown&) const = default;
    };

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
    // The developer setting, read on every redraw; switched off under the
    // tuning mode, the mode ends after the frame.
    void readSetting();
    // A new layout when what it depends on changed (a full repaint then).
    void relayout() const;
    Shown shownNow() const;
    // Asks the view to repaint the parts whose content changed; gives their region.
    QRegion refreshParts();
    void scrollBy(ScrollArea area, double dy);

    // space_shooter_screen.cpp: the play screen and the waiting screen.
    Layout playLayout(QSizeF size, bool landscapePhone) const;
    double instructionHeight(double width, bool compact) const;
    void paintBackdrop(QPainter& p, const Layout& l);
    void paintWaiting(QPainter& p, const Layout& l);
    void paintTopBar(QPainter& p, const Layout& l, const QRegion& region);
    void paintLandscapeColumns(QPainter& p, const Layout& l, const QRegion& region);
    void paintBadge(QPainter& p, const QRectF& r, const QColor& colour, const QString& icon, const QString& label,
                    const QString& value, bool side);
    void paintCue(QPainter& p, const QRectF& r, bool landscape);
    void paintChips(QPainter& p, const QRectF& area);
    void paintInstruction(QPainter& p, const QRectF& r, bool compact);
    void paintBottomPanel(QPainter& p, const Layout& l, const QRegion& region);
    void paintPadAt(QPainter& p, const QRectF& r, QPointF stick, double knob, double shift, bool crosshair);
    void paintFireButton(QPainter& p, const QRectF& r);
    struct Chip {
        QString text;
        QColor colour;
    };
    QList<Chip> chips() const;
    int chipCount() const;

    // space_shooter_setup.cpp: the solo setup screen.
    Layout setupLayout(QSizeF size) const;
    void paintSetup(QPainter& p, const Layout& l);
    bool setupPointerDown(const ArcadePointer& e, const Layout& l);
    double selectedShare(int field, const QString& key) const;

    // space_shooter_tuning_panel.cpp: the tuning panel.
    TuningLayout tuningLayout(double left, double top, double width) const;
    void paintTuning(QPainter& p, const TuningLayout& t);
    void paintSlider(QPainter& p, const QRectF& track, const TuningSliderSpec& spec, const QColor& colour);
    bool tuningPointerDown(const ArcadePointer& e, const TuningLayout& t);
    void tuningPointerMove(const ArcadePointer& e);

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
    bool showSoloSetup_ = true;
    bool adjustPanelExpanded_ = false, shipTuningExpanded_ = true, gameplayTuningExpanded_ = true;
    bool settingOn_ = false;
    bool dropQueued_ = false;
    mutable std::array<double, kScrollAreas> scrollOffsets_{};
    // The layout and what it was made for.
    struct LayoutKey {
        QSize size, window;
        Screen screen = Screen::standard;
        bool adjustMode = false, panel = false, expanded = false, ship = false, gameplay = false, dirty = false,
             watching = false, chinese = false;
        int chips = 0;
        QString answerRule, hint;
        std::array<double, kScrollAreas> offsets{};
        bool operator==(const LayoutKey&) const = default;
    };
    mutable Layout layout_;
    mutable LayoutKey layoutKey_;
    mutable bool layoutMade_ = false;
    // What the parts showed when last painted.
    Shown shown_;
    // What stays the same from frame to frame: the backdrop and the field's
    // rounded gradient with its stars, made again for a new layout or theme.
    QImage background_;
    struct BackgroundKey {
        Screen screen = Screen::standard;
        QSize size;
        QRectF field;
        QString theme;
        bool operator==(const BackgroundKey&) const = default;
    };
    BackgroundKey backgroundKey_;
    // The setup screen's mode, difficulty, answer rule and theme, with their fades.
    SetupChooser chooser_{game_.frames, 4};
    // Which pointer holds the FIRE button, the aim rail, a slider or a scroll.
    std::optional<int> firePointer_, railPointer_, sliderPointer_, scrollPointer_;
    TuningSlider slider_ = TuningSlider::shipCenterX;
    ScrollArea scrollArea_ = bottomScroll;
    double scrollLastY_ = 0;
};

}  // namespace quillon
