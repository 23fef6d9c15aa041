#pragma once
// A flag one coroutine can wait on, for waits that QCoro's signal awaiting
// does not make safe: a signal emitted twice before the waiter resumes would
// leave a queued call aimed at an awaiter that no longer exists. Here a
// notification before the wait is kept (the wait then returns at once),
// several notifications wake the waiter once, and the waiter always resumes
// on a later round of the event loop, never inside notify(). Several
// coroutines may wait at once: a notification wakes every one of them.
// Destroying the event drops a wake-up not yet delivered.

#include <QObject>

#include <coroutine>
#include <memory>
#include <vector>

namespace quillon::speech {

class CoroutineEvent {
public:
    CoroutineEvent();
    ~CoroutineEvent();
    CoroutineEvent(const CoroutineEvent&) = delete;
    CoroutineEvent& operator=(const CoroutineEvent&) = delete;

    void notify();
    bool isNotified() const { return notified_; }

    // co_await event.wait(): returns once notified, and clears the notification.
    auto wait() {
        struct Awaiter {
            CoroutineEvent* event;
            bool suspended = false;
            bool await_ready() const noexcept { return event->notified_; }
            void await_suspend(std::coroutine_handle<> handle) {
                suspended = true;
                event->waiters_.push_back(handle);
            }
            // A waiter that was woken finds the notification cleared already
            // (and must not touch the event: an earlier waiter may have ended it).
            void await_resume() const noexcept {
                if (!suspended) event->notified_ = false;
            }
        };
        return Awaiter{this};
    }

private:
    void schedule();

    std::unique_ptr<QObject> context_;
    std::vector<std::coroutine_handle<>> waiters_;
    bool notified_ = false;
    bool scheduled_ = false;
};

}  // namespace quillon::speech
