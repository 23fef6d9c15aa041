#pragma once
// The clock that drives the game layer's animations (confetti, pop-ins,
// floating notices): subscribers hear the time in milliseconds once per
// frame. The app's clock ticks on a UI-thread timer; tests use the manual one
// and step it, so an animation's every frame is reproducible.

#include <functional>

namespace quillon {

class FrameClock {
public:
    using Id = int;
    using Tick = std::function<void(long long nowMs)>;
    virtual ~FrameClock() = default;
    virtual long long nowMs() const = 0;
    // Calls tick on every frame from the next one on, until unsubscribed.
    virtual Id subscribe(Tick tick) = 0;
    // Unknown ids are ignored; safe from inside a tick.
    virtual void unsubscribe(Id id) = 0;
};

}  // namespace quillon
