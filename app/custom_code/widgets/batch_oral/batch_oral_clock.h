#pragma once
// The time a batch run depends on: the wall clock (student ids and the
// workbook's name), a steady clock (time so far) and the waits between
// retries and pause polls. The screen takes one through its constructor so
// tests step time instead of sleeping.

#include <QCoroTask>
#include <QElapsedTimer>
#include <QtGlobal>

namespace quillon::batch_oral {

class BatchOralClock {
public:
    virtual ~BatchOralClock() = default;
    // Milliseconds since the epoch.
    virtual qint64 epochMs() const = 0;
    // A steady count of milliseconds; only differences mean anything.
    virtual qint64 steadyMs() const = 0;
    // Completes after `ms` milliseconds without blocking the event loop.
    virtual QCoro::Task<void> sleep(int ms) = 0;
};

// The system clock and Qt timers.
class RealBatchOralClock : public BatchOralClock {
public:
    RealBatchOralClock() { steady_.start(); }
    qint64 epochMs() const override;
    qint64 steadyMs() const override { return steady_.elapsed(); }
    QCoro::Task<void> sleep(int ms) override;

private:
    QElapsedTimer steady_;
};

}  // namespace quillon::batch_oral
