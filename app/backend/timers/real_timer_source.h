#pragma once
// TimerSource on QTimer: the one the application uses.

#include "app/backend/timers/timer_source.h"

namespace quillon {

class RealTimerSource : public TimerSource {
public:
    std::unique_ptr<QObject> startSingleShot(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;
};

}  // namespace quillon
