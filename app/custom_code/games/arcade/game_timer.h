#pragma once
// GameTimer: a game's named timer (a toast's 520 ms, hold-fire's 220 ms, a
// countdown's second, one of nine hole timers) on the game context's delay
// scheduler. It is the shared one-shot steps (ControlSteps) made periodic
// and re-armable:
//
// - once(ms, fire) fires once after ms; every(ms, fire) fires every ms, the
//   first time after ms.
// - Arming it again cancels what it was armed with before, so a toast shown
//   twice hides 520 ms after the second one.
// - It belongs to an owner: when the owner is gone the timer never fires,
//   and destroying the timer cancels it.
// - fire may cancel, re-arm or destroy the timer (or its owner).

#include "app/custom_code/games/frame/control_steps.h"

#include <functional>
#include <memory>

class QObject;

namespace quillon {

class GameTimer {
public:
    // No scheduler: the timer never fires.
    GameTimer(DelayScheduler* scheduler, QObject* owner);
    ~GameTimer();
    GameTimer(const GameTimer&) = delete;
    GameTimer& operator=(const GameTimer&) = delete;

    void once(int ms, std::function<void()> fire);
    // A period below 1 ms counts as 1 ms.
    void every(int ms, std::function<void()> fire);
    void cancel();
    bool isActive() const { return pending_ != 0; }
    bool isPeriodic() const { return periodMs_ > 0; }

private:
    void arm(int ms);
    void onDue(int generation);

    ControlSteps steps_;
    std::shared_ptr<std::function<void()>> fire_;
    int periodMs_ = 0;
    int generation_ = 0;
    ControlSteps::Id pending_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon
