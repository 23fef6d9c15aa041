#pragma once
// The stroke-order animation: a chain of one-shot delays on an injected
// scheduler that moves a (stroke, point) position along each stroke's median.
//
// At speed s a stroke with L median points shows (faint shape, brush at its
// first point) round(160 / s) ms after its start, the brush reaches each
// further point round(100 / s) ms after the previous one, and round(100 / s)
// ms after the last point the stroke is completed; the next stroke shows
// round(160 / s) ms later. After the last stroke the animation stops by
// itself with the position past the last stroke, so the whole character
// shows; it never loops.
//
// Callbacks, all synchronous: changed after every move of the position,
// stateChanged(true) at every start and (false) at every stop (not at a
// reset), strokeCompleted(i) once per animated stroke. Starting cancels a
// step that is still pending, so there is never more than one chain.
// Destroying the animation cancels its pending step.

#include "app/custom_code/actions/stroke_order/han_zi_document.h"
#include "app/custom_code/actions/stroke_order/han_zi_stroke_data.h"
#include "app/loomwork/controls/delay_scheduler.h"

#include <functional>
#include <memory>
#include <optional>

namespace quillon {

class HanZiAnimation {
public:
    struct Callbacks {
        std::function<void()> changed;
        std::function<void(bool running)> stateChanged;
        std::function<void(int stroke)> strokeCompleted;
    };

    // data must outlive the animation; it is read at every step.
    HanZiAnimation(DelayScheduler& scheduler, const HanZiStrokeData& data, Callbacks callbacks);
    ~HanZiAnimation();
    HanZiAnimation(const HanZiAnimation&) = delete;
    HanZiAnimation& operator=(const HanZiAnimation&) = delete;

    // Must be greater than 0.
    void setSpeed(double speed) { speed_ = speed; }
    double speed() const { return speed_; }

    // Nothing (no callback) when there are no strokes.
    void start();
    void stop();
    // Back to idle at the first stroke, without a callback.
    void reset();
    void toggle();

    bool isAnimating() const { return animating_; }
    HanZiAnimationPosition position() const { return position_; }

    // The delay before the next step from a position: round((point == 0 ?
    // 160 : 100) / speed) ms, halves away from zero.
    static int stepDelayMs(int point, double speed);

private:
    void scheduleNextStep();
    void step(int medianLength);
    void cancelPending();

    DelayScheduler& scheduler_;
    const HanZiStrokeData& data_;
    Callbacks callbacks_;
    double speed_ = 1.0;
    bool animating_ = false;
    HanZiAnimationPosition position_;
    std::optional<DelayScheduler::Id> stepTimer_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
