/*
 * Keeps pending calls in a map by id and runs them against a clock that advance() moves by hand.
 */
#include "app/loomwork/controls/manual_delay_scheduler.h"

namespace quillon {

ManualDelayScheduler::~ManualDelayScheduler() {
    // What the dropped calls wake to schedule meanwhile is dropped at once.
    closing_ = true;
    // Emptied before the callbacks are destroyed, so a cancel() made from their destructors meets
    // an empty map.
    std::map<Id, Pending> dropped;
    dropped.swap(pending_);
    dropped.clear();
}

DelayScheduler::Id ManualDelayScheduler::schedule(int delayMs, std::function<void()> callback) {
    // Real ids start at 1, so 0 means nothing was scheduled.
    if (closing_) return 0;
    const Id id = nextId_++;
    pending_.emplace(id, Pending{now_ + std::max(0, delayMs), std::move(callback)});
    return id;
}

void ManualDelayScheduler::cancel(Id id) { pending_.erase(id); }

void ManualDelayScheduler::advance(int ms) {
    const long long target = now_ + std::max(0, ms);
    for (;;) {
        auto next = pending_.end();
        for (auto it = pending_.begin(); it != pending_.end(); ++it)
            if (it->second.due <= target && (next == pending_.end() || it->second.due < next->second.due)) next = it;
        if (next == pending_.end()) break;
        now_ = next->second.due;
        // Moved out and erased first, so the callback may schedule or cancel freely. In
        // advance(100), a call at 30 that schedules 50 more runs at 80.
        auto callback = std::move(next->second.callback);
        pending_.erase(next);
        callback();
    }
    now_ = target;
}

}  // namespace quillon
