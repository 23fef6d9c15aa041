#pragma once
// The clock that drives the game layer's animations (confetti, pop-ins,
// floating notices): subscribers hear the time in milliseconds once per
// frame. The app's clock ticks on a UI-thread timer; tests use the manual one
// and step it, so an animation's every frame is reproducible.
//
// A slow animation that shows a change only now and then (a drift that moves
// a pixel a few times a second, a glow that steps its strength) says when it
// next needs a frame (sleepUntil); while no subscriber needs one soon, the
// clock sleeps instead of waking the program sixty times a second.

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
    // The subscriber hears no frame before the clock reads atMs; after that
    // one it hears every frame again, unless it asks again. An earlier time
    // (or now) wakes it for the next frame. Unknown ids are ignored; safe from
    // inside a tick.
    virtual void sleepUntil(Id id, long long atMs) = 0;

    // Slow drifts (a bob, a glow, the clouds) show the value of this grid's
    // last point of time, a step about twelve times a second that the eye
    // takes for smooth at their pace; all of them on screen then step, and
    // wake the program, at the same frames.
    static constexpr int kSlowStepMs = 80;
    static long long slowStepAt(long long nowMs) { return nowMs - nowMs % kSlowStepMs; }
    static long long nextSlowStep(long long nowMs) { return slowStepAt(nowMs) + kSlowStepMs; }
};

}  // namespace quillon
