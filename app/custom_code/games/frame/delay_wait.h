#pragma once
// co_await delayFor(scheduler, ms): resumes the coroutine when the scheduler
// runs the delayed call (a manual scheduler in tests, timers in the app).
// Whoever awaits checks afterwards that what it works on still exists.

#include "app/loomwork/controls/delay_scheduler.h"

#include <coroutine>

namespace quillon {

struct DelayAwaiter {
    DelayScheduler& scheduler;
    int ms;
    bool await_ready() const noexcept { return ms < 0; }
    void await_suspend(std::coroutine_handle<> handle) {
        scheduler.schedule(ms, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

inline DelayAwaiter delayFor(DelayScheduler& scheduler, int ms) { return DelayAwaiter{scheduler, ms}; }

}  // namespace quillon
