/*
 * Keeps at most one scheduled call per name by mapping the name to its scheduler id. debounce
 * cancels the old id before storing the new one, and an entry leaves the map when its call runs or
 * is cancelled.
 */
#include "app/loomwork/controls/delayed_calls.h"

#include "app/loomwork/controls/qt_delay_scheduler.h"

namespace quillon {

DelayedCalls& DelayedCalls::instance() {
    static DelayedCalls calls(std::make_shared<QtDelayScheduler>());
    return calls;
}

DelayedCalls::DelayedCalls(std::shared_ptr<DelayScheduler> scheduler) : scheduler_(std::move(scheduler)) {}

void DelayedCalls::debounce(const QString& name, int delayMs, std::function<void()> callback) {
    cancel(name);
    const DelayScheduler::Id id = scheduler_->schedule(delayMs, [this, name, callback = std::move(callback)] {
        // Removed before the callback runs, so the callback can debounce the same name again
        // without its new entry being erased.
        pending_.remove(name);
        if (callback) callback();
    });
    pending_.insert(name, id);
}

void DelayedCalls::cancel(const QString& name) {
    const auto it = pending_.find(name);
    if (it == pending_.end()) return;
    scheduler_->cancel(it.value());
    pending_.erase(it);
}

void DelayedCalls::cancelAll() {
    for (auto id : std::as_const(pending_)) scheduler_->cancel(id);
    pending_.clear();
}

}  // namespace quillon
