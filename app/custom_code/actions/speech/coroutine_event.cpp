#include "app/custom_code/actions/speech/coroutine_event.h"

#include <QMetaObject>

#include <utility>

namespace quillon::speech {

CoroutineEvent::CoroutineEvent() : context_(std::make_unique<QObject>()) {}

CoroutineEvent::~CoroutineEvent() = default;

void CoroutineEvent::notify() {
    notified_ = true;
    if (waiter_ && !scheduled_) schedule();
}

void CoroutineEvent::schedule() {
    scheduled_ = true;
    QMetaObject::invokeMethod(
        context_.get(),
        [this] {
            scheduled_ = false;
            if (auto handle = std::exchange(waiter_, {})) handle.resume();
        },
        Qt::QueuedConnection);
}

}  // namespace quillon::speech
