#pragma once
// SnakeGameControl: the character snake's screen, solo and in a room,
// painted in one ArcadeView on the game context's frame clock. By the rules'
// phase it shows one of seven screens: the set-up (learning mode,
// difficulty, start), the play screen (a header with the figures and the
// target, or on a phone held sideways a left rail of figures and a right
// rail with the target and a direction pad; the board in its frame, the
// flash, floating sparkles and the pause overlay), the level-up pop-in, the
// game-over screen (solo and the room lead: results, reward, room standings
// and three buttons; a room player: results, standings and a waiting line),
// the room's waiting and countdown screens and a watching lead's spectating
// view. Every animation is a frame animation on the context's clock.
//
// The rules are SnakeRules; this control is their view (SnakeRulesView) and
// gives them the board's size, the sounds (the context's effect player), the
// music (played once at 0.18, silenced by pausing or by switching the music
// off), the shop's items the pupil owns, and the award: a solo
// game's end records it under "snake" and opens the completion dialog with
// what was recorded; in a room every player's round is recorded on its own.
// Keys go to the rules on every screen; drags steer on the play screen and
// scroll the set-up and game-over screens (one drag throttle); the engine's
// own handlers serve the engine alone.
//
// Leaving: in a room the room page asks (a lead's game ends only once the
// lead confirms, from the back arrow and the spectating close button
// alike); on the relay path the lead is asked here first; solo, a running
// game asks "Quit Game?". The lead's "End" (and the results screen's end)
// ends the room game and leaves once, without asking again.
//
// Names, nicknames and lesson texts are always drawn as plain text, cut to
// their boxes with "…"; achievement texts come from the achievement table.

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/arcade/glow_cache.h"
#include "app/custom_code/games/arcade/panel_cache.h"
#include "app/custom_code/games/arcade/text_layout_cache.h"
#include "app/custom_code/games/frame/frame_animation.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_music.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/custom_code/games/snake/snake_rules.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

namespace quillon {

class ArcadeView;
class RoomGameHost;

class SnakeGameControl : public QWidget, public ArcadeSurface, private SnakeRulesView {
    Q_OBJECT
public:
    struct Args : SnakeSetup {
        // The room game page (its ending and leaving); none outside one.
        RoomGameHost* host = nullptr;
    };

    enum class Screen { setup, playing, levelUp, gameOver, waiting, countdown, spectating };

    // Where everything of the current screen lies, in the control's coordinates.
    struct Layout {
        Screen screen = Screen::playing;
        bool landscapePhone = false;
        double cell = 0;
        QRectF header;  // the play screen's header, or the left rail on a sideways phone
        QRectF back;    // the back arrow (set-up, play), the close button (spectating)
        QRectF pause;
        QRectF board;  // the board's frame (8c + 6 by 10c + 6)
        QRectF targetBar, speedLine;
        QRectF rightRail, targetPanel, pad;
        std::array<QRectF, 4> padKeys;  // by SnakeDir: up, down, left, right
        QRectF pauseBox, resume, quit;
        // The set-up screen.
        bool wide = false, large = false, compact = false;
        QRectF title, content, modeBox, difficultyBox, bigSnake, start;
        std::array<QRectF, 3> modeTiles;
        std::array<QRectF, 2> difficultyCards;
        // The set-up and game-over screens scroll within `scroll` when their content is taller.
        QRectF scroll;
        double contentHeight = 0;
        // The game-over screen (moved by the scroll).
        QRectF emoji, cheer, scoreBox, rewardBox, banner, boardHeading, waitLine;
        QList<QRectF> achievementChips, boardRows;
        std::array<QRectF, 3> buttons;
        // The spectating screen.
        QRectF band, timeChip, chipLine;
        QList<QRectF> chips;
    };

    // What the play screen shows, as drawn.
    struct PlayTexts {
        QString score;                 // "⭐12"
        std::optional<QString> combo;  // "🔥3" from a combo of 2
        int hearts = 0;                // one a life, at most five
        QString moreLives;             // "+2" past five lives, else empty
        QString level;                 // "Lv.3"
        std::optional<QString> time;   // "⏱45s" in a room while time is left
        bool timeRed = false;          // at 10 s or less
        QString label, pinyin;
        std::optional<QString> hint;  // none: hidden ("❓" in the header, "?" in the panel)
        QString speed;                // "0.9"
    };
    struct RailChip {
        QString label, value;
        QColor colour;
    };
    // What the game-over screen shows, as drawn.
    struct EndTexts {
        QString emoji, cheer, score, figures;
        std::optional<QString> reward;  // "+20 XP  +5 🪙"
        bool banner = false;
        QStringList achievements;  // "🔥 Title", known ids only
        QStringList rows;          // at most five leaderboard rows
        QStringList buttons;       // none for a room player
        bool waiting = false;      // the room player's waiting line
    };

    SnakeGameControl(const Args& args, const GameContext& game, QWidget* parent = nullptr);
    ~SnakeGameControl() override;

    SnakeRules& rules() { return *rules_; }
    const SnakeRules& rules() const { return *rules_; }
    ArcadeView* view() const { return view_; }
    const std::optional<GameReward>& reward() const { return reward_; }
    void setRewardForTest(std::optional<GameReward> reward) {
        reward_ = std::move(reward);
        update();
    }
    // Whether a game's end is awarded (and its dialog opened); a picture of the end screen alone turns it off.
    void setAwardingForTest(bool awarding) { awarding_ = awarding; }
    bool dialogOpen() const { return dialogOpen_; }
    bool musicOn() const { return music_.isOn(); }
    // The lead's results screen while it is open.
    QWidget* resultsScreen() const { return results_; }

    Screen screen() const;
    Layout layout() const { return layoutFor(size()); }
    Layout layoutFor(QSizeF size) const;
    // The board's frame of the play screen (every layout but spectating).
    static Layout playLayout(QSizeF size, bool landscapePhone);

    PlayTexts playTexts() const;
    QList<RailChip> railChips() const;
    EndTexts endTexts() const;
    // The spectating band's time chip and its leaderboard chips.
    QString spectatorTime() const;
    QStringList spectatorChips() const;
    // Steps a second at the speed of a level: "0.9".
    static QString speedText(int level, bool easy);
    static QString scoreEmoji(int score);
    QString encouragementText() const;
    // The level-up column's pop-in (0 to 1 along an elastic curve, then 1).
    double levelUpPop() const;
    // How far a choice shows as selected (0 to 1, over 180 ms after a change).
    double modeShare(SnakeGameMode mode) const;
    double difficultyShare(bool easy) const;
    double scrollOffset() const { return scroll_; }
    int panelPaints() const { return panels_.paintCount(); }

    // The set-up screen's choices and start.
    void chooseMode(SnakeGameMode mode);
    void chooseEasy(bool easy);
    void startChosenGame();
    // The back arrow of the play screen.
    QCoro::Task<void> handleSnakeExit();
    QCoro::Task<void> confirmExit();
    // The system's back action.
    QCoro::Task<bool> confirmLeave();
    // The lead's "Scores": the results screen over the game.
    void openResults();
    // The results screen with the standings and its two actions (play again, end), not yet shown.
    QWidget* buildResults();
    // The lead's "End": ends the room game and leaves once.
    void endRoomGame();
    // A press at a point of the control, as the view hands it on.
    void tapAt(QPointF point);
    void paintScreen(QPainter& painter);

    // ArcadeSurface
    void paintSurface(QPainter& painter) override { paintScreen(painter); }
    KeyResult keyInput(const ArcadeKey& key) override { return rules_->onKey(key); }
    void pointerInput(const ArcadePointer& pointer) override;
    void dragInput(const ArcadeDrag& drag) override;
    void tapInput(const ArcadeTap& tap) override { tapAt(tap.position); }
    // What a frame repaints: the whole view when what its still parts show
    // changed and while something moves across it (the play screen's
    // sparkles, a choice, the level's pop-in, a spinner); on the spectating
    // screen otherwise only the box of the board's moving items; nothing on a
    // screen that stands still.
    QRegion frameRegion(QSize viewSize) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Sparkle {
        double x, y, fontSize, rate, phaseOffset;
        QString emoji;
    };
    // What the spectating screen's still parts show, as one text.
    QString spectateStillKey(const Layout& l) const;

    // SnakeRulesView
    void rulesChanged() override;
    void playSound(SnakeSound sound) override;
    void feel(SnakePulse pulse) override;
    void playMusic(bool on) override;
    void takeFocus() override;
    void award(bool dialog) override;
    void leave() override;
    bool onScreen() const override;
    bool ownsItem(const QString& item) const override;

    QString text(const char16_t* en, const char16_t* zh) const;
    bool landscapePhoneNow() const;
    void scrollBy(double dy);
    QCoro::Task<void> awardSnakeXP(bool dialog);
    QCoro::Task<void> showSnakeCompletionDialog(std::optional<GameReward> reward);

    // The screens, each in its own file (snake_<screen>_screen.cpp); the backdrop in snake_screens.cpp.
    void paintBackdrop(QPainter& p, const QColor& top, const QColor& bottom, bool diagonal, const QRectF& board);
    Layout setupLayout(QSizeF size) const;
    void paintSetup(QPainter& p, const Layout& l);
    void paintModeTile(QPainter& p, const QRectF& r, int index, bool compact);
    void paintDifficultyCard(QPainter& p, const QRectF& r, int index, bool compact);
    void paintPlaying(QPainter& p, const Layout& l);
    void paintHeader(QPainter& p, const Layout& l, const PlayTexts& t);
    void paintTargetBar(QPainter& p, const QRectF& r, const PlayTexts& t);
    void paintLeftRail(QPainter& p, const Layout& l);
    void paintRightRail(QPainter& p, const Layout& l, const PlayTexts& t);
    void paintBoard(QPainter& p, const QRectF& frame);
    void paintFlash(QPainter& p, const QRectF& frame);
    void paintSparkles(QPainter& p, QSizeF area);
    void paintPauseOverlay(QPainter& p, const Layout& l);
    void paintLevelUp(QPainter& p);
    Layout endLayout(QSizeF size) const;
    void paintGameOver(QPainter& p, const Layout& l);
    void paintGameOverButton(QPainter& p, const QRectF& r, int index);
    void paintWaiting(QPainter& p);
    void paintCountdown(QPainter& p);
    Layout spectateLayout(QSizeF size) const;
    void paintSpectating(QPainter& p, const Layout& l);

    GameContext game_;
    RoomGameHost* host_ = nullptr;
    std::unique_ptr<SnakeRules> rules_;
    GameMusic music_;
    ArcadeView* view_ = nullptr;
    std::optional<GameReward> reward_;
    bool dialogOpen_ = false;
    bool awarding_ = true;
    QPointer<QWidget> results_;

    std::vector<Sparkle> sparkles_;
    FrameAnimation bgParticles_;  // 4 s, round and round while the control lives
    FrameAnimation spinner_;
    FrameAnimation levelPop_;
    FrameAnimation modeChange_;
    FrameAnimation difficultyChange_;
    SnakeGameMode modeFrom_ = SnakeGameMode::buildCi;
    bool easyFrom_ = true;
    Screen lastScreen_ = Screen::setup;
    double scroll_ = 0;
    double chipScroll_ = 0;
    bool dragScrolls_ = false;
    // The last frame's look of the still parts and whether something moved on it.
    QString frameKey_;
    bool frameMoved_ = true;

    QImage backdrop_;
    QString backdropKey_;
    PanelCache panels_;
    TextLayoutCache texts_;
    GlowCache glows_;
};

}  // namespace quillon
