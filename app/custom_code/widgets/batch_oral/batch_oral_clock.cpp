/*
 * Supplies real time: wall-clock milliseconds from Qt and a timer-based wait in which a negative
 * length counts as zero.
 */
#include "app/custom_code/widgets/batch_oral/batch_oral_clock.h"

#include <QCoroTimer>
#include <QDateTime>

#include <chrono>

namespace quillon::batch_oral {

qint64 RealBatchOralClock::epochMs() const { return QDateTime::currentMSecsSinceEpoch(); }

QCoro::Task<void> RealBatchOralClock::sleep(int ms) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(qMax(0, ms)));
}

}  // namespace quillon::batch_oral
