#pragma once
// ContentClock on the system clock and QTimer: the one the app uses.

#include "app/backend/content/content_clock.h"
#include "app/backend/timers/real_timer_source.h"

namespace quillon {

class SystemContentClock : public ContentClock {
public:
    QDateTime nowUtc() const override;
    std::unique_ptr<QObject> startSingleShot(std::chrono::milliseconds delay,
                                             std::function<void()> onTimeout) override {
        return timers_.startSingleShot(delay, std::move(onTimeout));
    }

private:
    RealTimerSource timers_;
};

}  // namespace quillon
