#pragma once
// A word game's clock: the stopwatch of the time played, on the context's
// frame clock, and the tick that refreshes the time shown ("mm:ss") once a
// second. Ticks fall on the stopwatch's whole seconds, also after a pause in
// mid-second, and run on the control's one-shot steps, so they die with the
// control; a tick that finds the control off the screen stops ticking.

#include "app/custom_code/games/frame/control_steps.h"
#include "app/custom_code/games/frame/frame_animation.h"

#include <QString>

#include <functional>

namespace quillon {

class FrameClock;

class WordGameClock {
public:
    // `shown`: the control is still on the screen; `changed`: the text shown changed (the control repaints).
    WordGameClock(ControlSteps& steps, const FrameClock* frames, std::function<bool()> shown,
                  std::function<void()> changed);
    WordGameClock(const WordGameClock&) = delete;
    WordGameClock& operator=(const WordGameClock&) = delete;

    // Stopped at 00:00.
    void reset();
    // Starts (or goes on) measuring and ticking.
    void start();
    // Holds the time and the ticks.
    void stop();
    // Shows the exact time played (a game's end, between the ticks).
    void showElapsed();

    bool isRunning() const { return stopwatch_.isRunning(); }
    bool isTicking() const { return steps_.isPending(tick_); }
    long long elapsedMs() const { return stopwatch_.elapsedMs(); }
    const QString& text() const { return text_; }

private:
    void tickAfter(int ms);
    void onTick();

    ControlSteps& steps_;
    FrameStopwatch stopwatch_;
    std::function<bool()> shown_;
    std::function<void()> changed_;
    ControlSteps::Id tick_ = 0;
    QString text_;
};

}  // namespace quillon
