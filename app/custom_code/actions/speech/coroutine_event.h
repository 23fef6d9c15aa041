#pragma once
// A flag one coroutine can wait on, for waits that QCoro's signal awaiting
// does not make safe: a signal emitted twice before the waiter resumes would
// leave a queued call aimed at an awaiter that no longer exists. Here a
// notification before the wait is kept (the wait then returns at once),
// several notifications wake the waiter once, and the waiter always resumes
// on a later round of the event loop, never inside notify(). Destroying the
// event drops a wake-up not yet delivered.

#include <QObject>

#include <coroutine>
#include <memory>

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
            bool await_ready() const noexcept { return event->notified_; }
            void await_suspend(std::coroutine_handle<> handle) noexcept { event->waiter_ = handle; }
            void await_resume() const noexcept { event->notified_ = false; }
        };
        return Awaiter{this};
    }

private:
    void schedule();

    std::unique_ptr<QObject> context_;
    std::coroutine_handle<> waiter_;
    bool notified_ = false;
    bool scheduled_ = false;
};

}  // namespace quillon::speech
