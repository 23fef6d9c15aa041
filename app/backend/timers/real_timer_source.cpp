/*
 * Starts a single-shot QTimer and returns it as the handle; the timer is also the connection's
 * context object, so destroying it cancels the pending call.
 */
#include "app/backend/timers/real_timer_source.h"

#include <QTimer>

namespace quillon {

std::unique_ptr<QObject> RealTimerSource::startSingleShot(std::chrono::milliseconds delay,
                                                          std::function<void()> onTimeout) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(onTimeout));
    timer->start(delay);
    return timer;
}

}  // namespace quillon
