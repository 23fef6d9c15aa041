#include "app/loomwork/controls/qt_delay_scheduler.h"

#include <QTimer>

namespace quillon {

DelayScheduler::Id QtDelayScheduler::schedule(int delayMs, std::function<void()> callback) {
    const Id id = nextId_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id, timer, callback = std::move(callback)] {
        timers_.remove(id);
        timer->deleteLater();
        callback();
    });
    timers_.insert(id, timer);
    timer->start(std::max(0, delayMs));
    return id;
}

void QtDelayScheduler::cancel(Id id) {
    if (QPointer<QTimer> timer = timers_.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

}  // namespace quillon

#include "moc_qt_delay_scheduler.cpp"
