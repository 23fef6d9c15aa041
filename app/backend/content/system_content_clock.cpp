#include "app/backend/content/system_content_clock.h"

#include <QTimer>

namespace quillon {

QDateTime SystemContentClock::nowUtc() const { return QDateTime::currentDateTimeUtc(); }

std::unique_ptr<QObject> SystemContentClock::startSingleShot(std::chrono::milliseconds delay,
                                                             std::function<void()> onTimeout) {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(onTimeout));
    timer->start(delay);
    return timer;
}

}  // namespace quillon
