/*
 * Plays the strokes as a chain of single delays: scheduling arms one timer, its step moves the
 * position, tells the listeners and schedules again until the strokes run out. A callback may
 * destroy the object, so a weak pointer to a member is checked before members are touched after
 * one.
 */
#include "app/custom_code/actions/stroke_order/han_zi_animation.h"

#include <cmath>

namespace quillon {

HanZiAnimation::HanZiAnimation(DelayScheduler& scheduler, const HanZiStrokeData& data, Callbacks callbacks)
    : scheduler_(scheduler), data_(data), callbacks_(std::move(callbacks)) {}

HanZiAnimation::~HanZiAnimation() { cancelPending(); }

int HanZiAnimation::stepDelayMs(int point, double speed) {
    // At speed 2 this gives 80 ms before a stroke's first step and 50 ms before the later ones; at
    // speed 1.5, 107 and 67.
    return int(std::lround((point == 0 ? 160.0 : 100.0) / speed));
}

void HanZiAnimation::cancelPending() {
    if (stepTimer_) scheduler_.cancel(*stepTimer_);
    stepTimer_.reset();
}

void HanZiAnimation::start() {
    if (data_.strokeCount() == 0) return;
    cancelPending();
    animating_ = true;
    position_ = {};
    const std::weak_ptr<int> alive = alive_;
    if (callbacks_.changed) callbacks_.changed();
    if (callbacks_.stateChanged && !alive.expired()) callbacks_.stateChanged(true);
    if (!alive.expired()) scheduleNextStep();
}

void HanZiAnimation::scheduleNextStep() {
    if (!animating_ || position_.stroke >= data_.strokeCount()) {
        stop();
        return;
    }
    const int length = data_.medianLength(position_.stroke);
    stepTimer_ = scheduler_.schedule(stepDelayMs(position_.point, speed_), [this, length] {
        // The timer has fired, so its id is dropped before the step; a later cancel then has no
        // spent id to pass on.
        stepTimer_.reset();
        step(length);
    });
}

void HanZiAnimation::step(int medianLength) {
    if (!animating_) return;
    // A callback may end the view that owns this animation.
    const std::weak_ptr<int> alive = alive_;
    // With 3 median points, three steps raise the point to 3 and the fourth moves on to point 0 of
    // the next stroke.
    if (position_.point < medianLength) {
        ++position_.point;
    } else {
        const int completed = position_.stroke;
        ++position_.stroke;
        position_.point = 0;
        if (callbacks_.strokeCompleted) callbacks_.strokeCompleted(completed);
        if (alive.expired()) return;
    }
    if (callbacks_.changed) callbacks_.changed();
    if (!alive.expired()) scheduleNextStep();
}

void HanZiAnimation::stop() {
    cancelPending();
    animating_ = false;
    position_ = {data_.strokeCount(), 0};
    const std::weak_ptr<int> alive = alive_;
    if (callbacks_.changed) callbacks_.changed();
    if (callbacks_.stateChanged && !alive.expired()) callbacks_.stateChanged(false);
}

void HanZiAnimation::reset() {
    cancelPending();
    animating_ = false;
    position_ = {};
    if (callbacks_.changed) callbacks_.changed();
}

void HanZiAnimation::toggle() {
    if (animating_)
        stop();
    else
        start();
}

}  // namespace quillon
