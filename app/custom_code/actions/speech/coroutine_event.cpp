#include "app/custom_code/actions/speech/coroutine_event.h"

#include <QMetaObject>

#include <utility>

namespace quillon::speech {

CoroutineEvent::CoroutineEvent() : context_(std::make_unique<QObject>()) {}

CoroutineEvent::~CoroutineEvent() = default;

void CoroutineEvent::notify() {
    notified_ = true;
    if (!waiters_.empty() && !scheduled_) schedule();
}

void CoroutineEvent::schedule() {
    scheduled_ = true;
    QMetaObject::invokeMethod(
        context_.get(),
        [this] {
            scheduled_ = false;
            // A resumed waiter may wait again or destroy the event: the list
            // is taken and the notification cleared first, and the event is
            // not touched after the first resumption.
            const std::vector<std::coroutine_handle<>> waiters = std::exchange(waiters_, {});
            if (!waiters.empty()) notified_ = false;
            for (const auto handle : waiters) handle.resume();
        },
        Qt::QueuedConnection);
}

}  // namespace quillon::speech
