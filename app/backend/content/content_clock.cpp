#include "app/backend/content/content_clock.h"

namespace quillon {

namespace {

struct ClockSleep {
    ContentClock& clock;
    std::chrono::milliseconds delay;
    std::unique_ptr<QObject> timer;

    bool await_ready() const noexcept { return delay.count() <= 0; }
    void await_suspend(std::coroutine_handle<> waiting) {
        timer = clock.startSingleShot(delay, [waiting] { waiting.resume(); });
    }
    // The coroutine resumes inside the timer's own call-back: the timer is
    // released later, not destroyed under its caller.
    void await_resume() noexcept {
        if (timer) timer.release()->deleteLater();
    }
};

}  // namespace

QCoro::Task<void> sleepFor(ContentClock& clock, std::chrono::milliseconds delay) {
    ClockSleep sleep{clock, delay, nullptr};
    co_await sleep;
}

}  // namespace quillon
