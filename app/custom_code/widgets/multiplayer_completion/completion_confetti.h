#pragma once
// The confetti layer of a completion screen: a burst from the top centre of
// its parent, on the game context's frame clock and random source, drawn
// over the screen and letting every press through. It stops listening to
// the clock once the burst is over.

#include "app/custom_code/games/frame/confetti_controller.h"

#include <QWidget>

namespace quillon {

class FrameClock;
struct GameContext;

class CompletionConfetti : public QWidget {
    Q_OBJECT
public:
    // The lead's, the pupil's and the winner's bursts.
    static ConfettiOptions leadBurst();
    static ConfettiOptions pupilBurst();
    static ConfettiOptions winnerBurst();

    // Starts the burst at once; `game` must give a random source and should give a frame clock.
    CompletionConfetti(const GameContext& game, ConfettiOptions options, QWidget* parent);
    ~CompletionConfetti() override;

    const ConfettiController& controller() const { return confetti_; }
    bool listening() const { return tickId_ != 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void tick(long long nowMs);
    void fitParent();

    FrameClock* clock_ = nullptr;
    ConfettiController confetti_;
    int tickId_ = 0;
    long long lastMs_ = -1;
};

}  // namespace quillon
