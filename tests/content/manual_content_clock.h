#pragma once
// A content clock whose time moves only when advance() is called, so tests
// check the waits and time limits without waiting for them.

#include "app/backend/content/content_clock.h"
#include "app/backend/timers/manual_timer_source.h"

namespace quillon::test {

class ManualContentClock : public ContentClock {
public:
    QDateTime nowUtc() const override { return start_.addMSecs(timers_.now().count()); }
    std::unique_ptr<QObject> startSingleShot(std::chrono::milliseconds delay,
                                             std::function<void()> onTimeout) override {
        return timers_.startSingleShot(delay, std::move(onTimeout));
    }

    // Moves time forward and fires, in due order, every live timer that falls due.
    void advance(std::chrono::milliseconds step) { timers_.advance(step); }
    int pendingCount() const { return timers_.pendingCount(); }

private:
    ManualTimerSource timers_;
    QDateTime start_ = QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
};

}  // namespace quillon::test
