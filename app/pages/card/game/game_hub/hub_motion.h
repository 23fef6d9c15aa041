#pragma once
// The hub's timed animations on the game layer's frame clock: a value that
// runs from 0 to 1 over a duration along a curve, started at a clock time.
// The owner subscribes to the clock while one runs and repaints on ticks.

#include "app/custom_code/games/frame/frame_clock.h"

#include <QEasingCurve>

#include <functional>

namespace quillon {

// The elastic-out curve of the hub's pop-ins (period 0.4): it overshoots 1
// and settles on it.
const QEasingCurve& hubElasticOut();

class HubMotion {
public:
    HubMotion(FrameClock* clock, int durationMs, QEasingCurve curve);
    ~HubMotion();
    HubMotion(const HubMotion&) = delete;
    HubMotion& operator=(const HubMotion&) = delete;

    // Starts (again) from 0; onTick runs on every frame until the end, and once at it.
    void start(std::function<void()> onTick);
    void stop();
    bool started() const { return startMs_ >= 0; }
    bool running() const { return tick_ != 0; }
    // The curve's value now: 0 before the start, the curve's end value after it.
    qreal value() const;
    qreal progress() const;

private:
    FrameClock* clock_;
    int durationMs_;
    QEasingCurve curve_;
    long long startMs_ = -1;
    FrameClock::Id tick_ = 0;
    std::function<void()> onTick_;
};

}  // namespace quillon
