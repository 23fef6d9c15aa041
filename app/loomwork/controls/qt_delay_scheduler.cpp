/*
 * Gives each pending call its own timer, found by id until it fires or is cancelled.
 */
#include "app/loomwork/controls/qt_delay_scheduler.h"

#include <QTimer>

#include <utility>

namespace quillon {

QtDelayScheduler::~QtDelayScheduler() {
    // What the dropped calls wake to schedule meanwhile is dropped at once.
    closing_ = true;
    // The table is emptied first, so a cancel() made while the timers and their callbacks are
    // destroyed finds nothing.
    const QHash<Id, QPointer<QTimer>> timers = std::exchange(timers_, {});
    for (const QPointer<QTimer>& timer : timers) delete timer.data();
}

DelayScheduler::Id QtDelayScheduler::schedule(int delayMs, std::function<void()> callback) {
    if (closing_) return 0;
    const Id id = nextId_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id, timer, callback = std::move(callback)] {
        // Forgotten before the callback runs, so cancelling its own id does nothing. The timer is
        // deleted later because this lambda belongs to its connection.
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
