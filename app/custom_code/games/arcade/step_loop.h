#pragma once
// StepLoop: the game loop of every arcade game, on the game context's frame
// clock. Each frame of the clock runs the game's step once, with a dt in
// seconds chosen by the mode:
//
// - fixed: the same dt on every frame, whatever time really passed. A late
//   frame slows the game down instead of making it jump, and a test that
//   steps a manual clock gets the same game whatever its frame length.
// - elapsed: the time since the previous frame, 0 on the first frame after a
//   start, never below 0 and clamped to the maximum (a frame two seconds late
//   moves the game by the maximum only).
//
// stop() is safe anywhere, also inside the step (no further step runs, the
// current one finishes), and so is destroying the loop from its own step.
// A step may also start the loop again with another step.

#include "app/custom_code/games/frame/frame_clock.h"

#include <functional>
#include <memory>

namespace quillon {

class StepLoop {
public:
    enum class Mode { fixed, elapsed };
    using Step = std::function<void(double dtSeconds)>;

    // One frame of the app's 16 ms frame clock.
    static constexpr double kFrameSeconds = 0.016;
    // The elapsed mode's usual clamp.
    static constexpr double kMaxStepSeconds = 0.1;

    // seconds: the dt of every frame in the fixed mode, the largest dt in
    // the elapsed mode (a value of 0 or less gives steps of 0). No clock: the
    // loop never steps.
    StepLoop(FrameClock* clock, Mode mode, double seconds);
    ~StepLoop();
    StepLoop(const StepLoop&) = delete;
    StepLoop& operator=(const StepLoop&) = delete;

    // Runs step on every frame from the next one on; a running loop is
    // restarted with the new step (its first elapsed dt is 0 again).
    void start(Step step);
    void stop();
    bool isRunning() const { return tick_ != 0; }

    Mode mode() const { return mode_; }
    double seconds() const { return seconds_; }
    // Frames stepped since the last start.
    long long frameCount() const { return frames_; }

private:
    void onFrame(long long nowMs);

    FrameClock* clock_;
    Mode mode_;
    double seconds_;
    FrameClock::Id tick_ = 0;
    long long lastMs_ = -1;
    long long frames_ = 0;
    // Held by pointer so a step that restarts or destroys the loop does not
    // destroy the function that is running.
    std::shared_ptr<Step> step_;
};

}  // namespace quillon
