#pragma once
// A game's time for tests: one manual clock that moves the frame clock and
// the delay scheduler together, frame by frame, so an animation and the
// one-shot step waiting for it see the same time. Each frame first runs the
// steps that fall due in it, then ticks the frame clock.

#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"

namespace quillon {

class ManualGameTime {
public:
    static constexpr int kFrameMs = 16;

    // Moves time by ms in frames of frameMs (the last one shorter when ms is not a multiple).
    void advance(int ms, int frameMs = kFrameMs);
    // One frame.
    void step(int ms = kFrameMs);
    long long nowMs() const { return frames.nowMs(); }

    ManualFrameClock frames;
    ManualDelayScheduler delays;
};

}  // namespace quillon
