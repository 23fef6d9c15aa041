#pragma once
// TimerSource on QTimer: the one the application uses.

#include "app/custom_code/actions/speech/timer_source.h"

namespace quillon::speech {

class RealTimerSource : public TimerSource {
public:
    std::unique_ptr<QObject> startSingleShot(std::chrono::milliseconds delay, std::function<void()> onTimeout) override;
};

}  // namespace quillon::speech
