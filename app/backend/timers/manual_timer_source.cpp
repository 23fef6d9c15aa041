/*
 * Keeps timers in a list against a clock that advance() steps from one due time to the next. The
 * caller owns the handle and the list only watches it through a QPointer, so destroying the handle
 * cancels the timer.
 */
#include "app/backend/timers/manual_timer_source.h"

#include <algorithm>

namespace quillon {

std::unique_ptr<QObject> ManualTimerSource::startSingleShot(std::chrono::milliseconds delay,
                                                            std::function<void()> onTimeout) {
    auto handle = std::make_unique<QObject>();
    entries_.append({now_ + delay, QPointer<QObject>(handle.get()), std::move(onTimeout)});
    return handle;
}

void ManualTimerSource::advance(std::chrono::milliseconds step) {
    const auto target = now_ + step;
    for (;;) {
        entries_.removeIf([](const Entry& e) { return e.handle.isNull(); });
        auto next = std::min_element(entries_.begin(), entries_.end(),
                                     [](const Entry& a, const Entry& b) { return a.due < b.due; });
        if (next == entries_.end() || next->due > target) break;
        // The clock stands at the due time during the callback: in an advance to 30, a timer due
        // at 20 may start one of 10 ms, which still fires.
        now_ = next->due;
        auto callback = std::move(next->onTimeout);
        // The entry goes before the call, because the callback may start timers and so change the
        // list.
        entries_.erase(next);
        callback();
    }
    now_ = target;
}

int ManualTimerSource::pendingCount() const {
    return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle.isNull(); }));
}

}  // namespace quillon
