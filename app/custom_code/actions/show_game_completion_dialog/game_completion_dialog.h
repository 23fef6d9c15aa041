#pragma once
// The completion dialog on screen: a modal layer over the window that
// bursts confetti for three seconds, pops its card in (500 ms, elastic) and
// its reward chips (800 ms, elastic, held to at most 1.2), and ends through
// its buttons: play again answers 1, the second button 2. Escape closes it
// with 0 and runs nothing; a press outside the card does nothing. Space and
// Enter press the focused button only from a second after opening, and never
// by a held key's repeats. The
// animations step on the context's frame clock, the confetti draws from its
// random source.

#include "app/custom_code/actions/show_game_completion_dialog/completion_card_painter.h"
#include "app/custom_code/actions/show_game_completion_dialog/completion_layout.h"
#include "app/custom_code/games/frame/confetti_controller.h"
#include "app/custom_code/games/frame/frame_clock.h"
#include "app/custom_code/games/frame/game_overlay.h"

#include <memory>

namespace quillon {

struct GameContext;

class GameCompletionDialog : public GameOverlay {
    Q_OBJECT
public:
    enum Result { closed = 0, playAgain = 1, secondAction = 2 };

    // The clock and random source of game must outlive the dialog.
    GameCompletionDialog(QWidget* context, CompletionContent content, const GameContext& game,
                         ConfettiOptions confetti);
    ~GameCompletionDialog() override;

    const CompletionContent& content() const { return content_; }
    CompletionLayout currentLayout() const { return completionLayout(size(), content_); }
    const ConfettiController& confetti() const { return confetti_; }
    CompletionFrame currentFrame() const;
    double scroll() const { return scroll_; }
    // The play-again and second buttons in window coordinates (as shown at the current scroll).
    QRectF playButtonRect() const;
    QRectF secondButtonRect() const;
    bool isAnimating() const { return tickId_ != 0; }
    // Space and Enter press a button (a second after opening).
    bool keysArmed() const;
    const CompletionCardPainter& cardPainter() const { return painter_; }

    // The elastic-out curve of the pop-ins (period 0.4).
    static double elasticOut(double t);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tick(long long nowMs);
    int buttonAt(QPointF at) const;

    CompletionContent content_;
    FrameClock* clock_ = nullptr;
    ConfettiController confetti_;
    CompletionCardPainter painter_;
    FrameClock::Id tickId_ = 0;
    long long startMs_ = 0;
    long long lastMs_ = 0;
    double scroll_ = 0;
    int focused_ = 0;
    int pressed_ = -1;
};

}  // namespace quillon
