#pragma once
// SnakeGameControl: the character snake's screen, solo and in a room,
// painted in one ArcadeView on the game context's frame clock. It shows the
// board (the engine's scene in its frame, sized to the window) under a line
// that names the phase, the score and the lives; a solo game starts at once
// in word building on easy.
//
// The rules are SnakeRules; this control gives them the board's size, the
// sounds (the context's effect player), the music (played once at 0.18,
// silenced by pausing or by switching the music off), and the award: a solo
// game's end records it under "snake" and opens the completion dialog with
// what was recorded; in a room every player's round is recorded on its own.
// Keys and drags on the screen go to the control's handlers only (one drag
// throttle); the engine's own handlers serve the engine alone.
//
// Leaving: in a room the room page asks (a lead's game ends only once the
// lead confirms); on the relay path the lead is asked here first; solo, a
// running game asks "Quit Game?".

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_music.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/custom_code/games/snake/snake_rules.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillon {

class ArcadeView;

class SnakeGameControl : public QWidget, public ArcadeSurface {
    Q_OBJECT
public:
    using Args = SnakeSetup;

    struct Layout {
        bool landscapePhone = false;
        double cell = 0;
        QRectF header;  // the status line and the back arrow
        QRectF back;
        QRectF board;   // the board's frame (8c + 6 by 10c + 6)
    };

    SnakeGameControl(const Args& args, const GameContext& game, QWidget* parent = nullptr);
    ~SnakeGameControl() override;

    SnakeRules& rules() { return *rules_; }
    const SnakeRules& rules() const { return *rules_; }
    ArcadeView* view() const { return view_; }
    const std::optional<GameReward>& reward() const { return reward_; }
    bool dialogOpen() const { return dialogOpen_; }
    bool musicOn() const { return music_.isOn(); }
    // The line under which the board lies.
    QString statusLine() const;

    Layout layout() const { return layoutFor(size(), landscapePhoneNow()); }
    static Layout layoutFor(QSizeF size, bool landscapePhone);

    // The back arrow of the play screen.
    QCoro::Task<void> handleSnakeExit();
    QCoro::Task<void> confirmExit();
    // The system's back action.
    QCoro::Task<bool> confirmLeave();
    void paintScreen(QPainter& painter);

    // ArcadeSurface
    void paintSurface(QPainter& painter) override { paintScreen(painter); }
    KeyResult keyInput(const ArcadeKey& key) override { return rules_->onKey(key); }
    void dragInput(const ArcadeDrag& drag) override;
    void tapInput(const ArcadeTap& tap) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString text(const char16_t* en, const char16_t* zh) const;
    bool landscapePhoneNow() const;
    void playSound(SnakeSound sound);
    QCoro::Task<void> awardSnakeXP(bool dialog);
    QCoro::Task<void> showSnakeCompletionDialog(std::optional<GameReward> reward);

    GameContext game_;
    std::unique_ptr<SnakeRules> rules_;
    GameMusic music_;
    ArcadeView* view_ = nullptr;
    std::optional<GameReward> reward_;
    bool dialogOpen_ = false;
    QImage backdrop_;
    QColor backdropTop_, backdropBottom_;
    QRectF backdropBoard_;
    bool started_ = false;
};

}  // namespace quillon
