#include "app/backend/content/content_clock.h"

namespace quillon {

namespace {

// Holds nothing to destroy: the timer lives in the sleeping coroutine's own
// frame, so the awaiter may be copied or moved freely.
struct ClockSleep {
    ContentClock& clock;
    std::chrono::milliseconds delay;
    std::unique_ptr<QObject>* timer;

    bool await_ready() const noexcept { return delay.count() <= 0; }
    void await_suspend(std::coroutine_handle<> waiting) {
        *timer = clock.startSingleShot(delay, [waiting] { waiting.resume(); });
    }
    // The coroutine resumes inside the timer's own call-back: the timer is
    // released later, not destroyed under its caller.
    void await_resume() const noexcept {
        if (*timer) timer->release()->deleteLater();
    }
};

}  // namespace

QCoro::Task<void> sleepFor(ContentClock& clock, std::chrono::milliseconds delay) {
    std::unique_ptr<QObject> timer;
    ClockSleep sleep{clock, delay, &timer};
    co_await sleep;
}

}  // namespace quillon
