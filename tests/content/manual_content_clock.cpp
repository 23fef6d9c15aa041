/*
 * Keeps one-shot timers in a list and runs them when a test moves the time. The caller owns the
 * returned handle, and destroying it cancels the timer.
 */
#include "tests/content/manual_content_clock.h"

#include <algorithm>

namespace quillon::test {

std::unique_ptr<QObject> ManualContentClock::startSingleShot(std::chrono::milliseconds delay,
                                                             std::function<void()> onTimeout) {
    auto handle = std::make_unique<QObject>();
    entries_.append({elapsed_ + delay, QPointer<QObject>(handle.get()), std::move(onTimeout)});
    return handle;
}

void ManualContentClock::advance(std::chrono::milliseconds step) {
    const auto target = elapsed_ + step;
    for (;;) {
        entries_.removeIf([](const Entry& e) { return e.handle.isNull(); });
        auto next = std::min_element(entries_.begin(), entries_.end(),
                                     [](const Entry& a, const Entry& b) { return a.due < b.due; });
        if (next == entries_.end() || next->due > target) break;
        // Time stands at the due moment while the callback runs. The entry is taken out first,
        // since a callback may start timers, which still fire in this step if they fall due.
        elapsed_ = next->due;
        auto callback = std::move(next->onTimeout);
        entries_.erase(next);
        callback();
    }
    elapsed_ = target;
}

int ManualContentClock::pendingCount() const {
    return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle.isNull(); }));
}

}  // namespace quillon::test
