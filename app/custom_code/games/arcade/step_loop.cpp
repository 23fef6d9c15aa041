/*
 * Runs one stored step function per clock frame: start() subscribes to the clock, each tick works
 * out a dt by mode and calls the step, and stop() or the destructor unsubscribes.
 */
#include "app/custom_code/games/arcade/step_loop.h"

#include <algorithm>

namespace quillon {

StepLoop::StepLoop(FrameClock* clock, Mode mode, double seconds)
    : clock_(clock), mode_(mode), seconds_(seconds > 0 ? seconds : 0) {}

StepLoop::~StepLoop() { stop(); }

void StepLoop::start(Step step) {
    stop();
    if (!clock_ || !step) return;
    step_ = std::make_shared<Step>(std::move(step));
    lastMs_ = -1;
    frames_ = 0;
    tick_ = clock_->subscribe([this](long long nowMs) { onFrame(nowMs); });
}

void StepLoop::stop() {
    if (tick_ != 0 && clock_) clock_->unsubscribe(tick_);
    tick_ = 0;
}

void StepLoop::onFrame(long long nowMs) {
    double dt = seconds_;
    if (mode_ == Mode::elapsed) {
        const double since = lastMs_ < 0 ? 0.0 : double(nowMs - lastMs_) / 1000.0;
        // With seconds_ at 0.1, ticks at 1000, 1016 and 3016 ms give 0, 0.016 and 0.1.
        dt = std::clamp(since, 0.0, seconds_);
        lastMs_ = nowMs;
    }
    ++frames_;
    // The step may restart or destroy the loop: nothing of it is touched after.
    const std::shared_ptr<Step> step = step_;
    (*step)(dt);
}

}  // namespace quillon
