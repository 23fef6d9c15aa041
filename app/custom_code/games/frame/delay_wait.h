#pragma once
// co_await delayFor(scheduler, ms): resumes the coroutine when the scheduler
// runs the delayed call (a manual scheduler in tests, timers in the app).
// A call the scheduler drops without running (it is going away) resumes the
// coroutine too, so that no wait is left hanging with its frame: whoever
// awaits checks afterwards that what it works on still exists.

#include "app/loomwork/controls/delay_scheduler.h"

#include <coroutine>
#include <memory>
#include <utility>

namespace quillon {

namespace delay_detail {

// Resumes the waiting coroutine once: when woken, or else when the last copy
// of the scheduled call is destroyed.
class Wake {
public:
    explicit Wake(std::coroutine_handle<> handle) : handle_(handle) {}
    Wake(const Wake&) = delete;
    Wake& operator=(const Wake&) = delete;
    ~Wake() { wake(); }
    void wake() {
        if (std::coroutine_handle<> handle = std::exchange(handle_, {})) handle.resume();
    }

private:
    std::coroutine_handle<> handle_;
};

}  // namespace delay_detail

struct DelayAwaiter {
    DelayScheduler& scheduler;
    int ms;
    bool await_ready() const noexcept { return ms < 0; }
    void await_suspend(std::coroutine_handle<> handle) {
        // Nothing here is touched once scheduled: a scheduler going away
        // drops the call at once, and the coroutine resumes inside.
        scheduler.schedule(ms, [wake = std::make_shared<delay_detail::Wake>(handle)] { wake->wake(); });
    }
    void await_resume() const noexcept {}
};

inline DelayAwaiter delayFor(DelayScheduler& scheduler, int ms) { return DelayAwaiter{scheduler, ms}; }

}  // namespace quillon
