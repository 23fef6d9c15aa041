#pragma once
// A clock that tests and benchmarks drive. Time moves only when told to:
// advance() lets every wait that falls due complete, in order of its due
// time. With auto-advance on, a wait moves time forward by its own length and
// completes on the next turn of the event loop, so a run never stalls on a
// wait yet still lets the loop (and the test) act between its steps.
//
// Waits still open when the clock goes are never completed.
//
// Every wait asked for is recorded, so tests can tell how often and how long
// the run waited.

#include "app/custom_code/widgets/batch_oral/batch_oral_clock.h"

#include <QList>
#include <QObject>

#include <coroutine>

namespace quillon::batch_oral {

class ManualBatchOralClock : public QObject, public BatchOralClock {
    Q_OBJECT
public:
    explicit ManualBatchOralClock(qint64 epochStartMs = 1700000000000, QObject* parent = nullptr)
        : QObject(parent), epochStart_(epochStartMs) {}

    qint64 epochMs() const override { return epochStart_ + now_; }
    qint64 steadyMs() const override { return now_; }
    QCoro::Task<void> sleep(int ms) override;

    // Moves time forward and completes the waits that fall due.
    void advance(int ms);
    void setAutoAdvance(bool on) { autoAdvance_ = on; }

    // The length of every wait asked for, in order.
    const QList<int>& sleeps() const { return sleeps_; }
    void clearSleeps() { sleeps_.clear(); }
    // Waits that have not completed yet.
    int pendingSleeps() const { return int(waiters_.size()); }

private:
    struct Waiter {
        qint64 due;
        std::coroutine_handle<> handle;
    };
    struct SleepAwaiter;

    qint64 epochStart_;
    qint64 now_ = 0;
    bool autoAdvance_ = false;
    QList<int> sleeps_;
    QList<Waiter> waiters_;
};

}  // namespace quillon::batch_oral
