/*
 * Keeps a stopwatch and a chain of one-shot ticks in step: start() aims the first tick at the next
 * whole second, and each tick refreshes the text and sets the next one.
 */
#include "app/custom_code/games/frame/word_game_clock.h"

#include "app/custom_code/games/frame/game_time_text.h"

namespace quillon {

WordGameClock::WordGameClock(ControlSteps& steps, const FrameClock* frames, std::function<bool()> shown,
                             std::function<void()> changed)
    : steps_(steps), stopwatch_(frames), shown_(std::move(shown)), changed_(std::move(changed)), text_(gameTimeText(0)) {}

void WordGameClock::reset() {
    stop();
    stopwatch_.reset();
    text_ = gameTimeText(0);
}

void WordGameClock::start() {
    stopwatch_.start();
    // At 2300 ms played, the first tick comes after 700 ms, on second 3.
    tickAfter(int(1000 - stopwatch_.elapsedMs() % 1000));
}

void WordGameClock::stop() {
    stopwatch_.stop();
    steps_.cancel(tick_);
    tick_ = 0;
}

void WordGameClock::showElapsed() { text_ = gameTimeText(stopwatch_.elapsedMs()); }

void WordGameClock::tickAfter(int ms) {
    steps_.cancel(tick_);
    tick_ = steps_.after(ms, [this] { onTick(); });
}

void WordGameClock::onTick() {
    tick_ = 0;
    // No next tick is set here and the stopwatch is not stopped; ticking resumes with start().
    if (shown_ && !shown_()) return;
    // The tick is due on a whole second; the stopwatch's clock may still be a frame behind it.
    text_ = gameTimeText((stopwatch_.elapsedMs() + 500) / 1000 * 1000);
    if (changed_) changed_();
    tickAfter(1000);
}

}  // namespace quillon
