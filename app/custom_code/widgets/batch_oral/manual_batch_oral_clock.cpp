/*
 * Keeps a list of suspended coroutines and resumes them by hand when its counted time reaches
 * their due time.
 */
#include "app/custom_code/widgets/batch_oral/manual_batch_oral_clock.h"

#include <QCoroTimer>

#include <algorithm>
#include <chrono>

namespace quillon::batch_oral {

struct ManualBatchOralClock::SleepAwaiter {
    ManualBatchOralClock* clock;
    qint64 due;

    bool await_ready() const noexcept { return clock->now_ >= due; }
    void await_suspend(std::coroutine_handle<> handle) { clock->waiters_.append({due, handle}); }
    void await_resume() const noexcept {}
};

QCoro::Task<void> ManualBatchOralClock::sleep(int ms) {
    sleeps_.append(ms);
    if (autoAdvance_) {
        now_ += qMax(0, ms);
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return;
    }
    // A negative or zero wait is due at once, so await_ready() lets it go on without suspending.
    co_await SleepAwaiter{this, now_ + qMax(0, ms)};
}

void ManualBatchOralClock::advance(int ms) {
    now_ += qMax(0, ms);
    QList<Waiter> due;
    // Due waits leave the list before any is resumed, because a resumed coroutine may sleep again
    // and append to waiters_.
    for (qsizetype i = 0; i < waiters_.size();) {
        if (waiters_[i].due <= now_)
            due.append(waiters_.takeAt(i));
        else
            ++i;
    }
    std::stable_sort(due.begin(), due.end(), [](const Waiter& a, const Waiter& b) { return a.due < b.due; });
    for (const Waiter& w : due) w.handle.resume();
}

}  // namespace quillon::batch_oral

#include "moc_manual_batch_oral_clock.cpp"
