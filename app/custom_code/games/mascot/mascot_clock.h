#pragma once
// The clock the mascot's throttle reads: a monotonic count that never goes
// back, so a wall clock set back (or forward) neither silences the panda's
// throttled lines nor lets them crowd. The wall time is kept beside it for
// the record of when a line was spoken. The app uses SystemMascotClock;
// tests step ManualMascotClock.

#include <QDateTime>
#include <QElapsedTimer>

namespace quillon {

class MascotClock {
public:
    virtual ~MascotClock() = default;
    // Microseconds of a monotonic clock.
    virtual qint64 monotonicUs() const = 0;
    // The local wall time.
    virtual QDateTime now() const = 0;
};

class SystemMascotClock : public MascotClock {
public:
    SystemMascotClock() { elapsed_.start(); }
    qint64 monotonicUs() const override { return elapsed_.nsecsElapsed() / 1000; }
    QDateTime now() const override { return QDateTime::currentDateTime(); }

private:
    QElapsedTimer elapsed_;
};

// Moves only when told: advance() moves both times, setWallTime() the wall time alone.
class ManualMascotClock : public MascotClock {
public:
    qint64 monotonicUs() const override { return us_; }
    QDateTime now() const override { return wall_; }
    void advanceMs(qint64 ms) {
        us_ += ms * 1000;
        wall_ = wall_.addMSecs(ms);
    }
    void setWallTime(const QDateTime& wall) { wall_ = wall; }

private:
    qint64 us_ = 0;
    QDateTime wall_ = QDateTime(QDate(2025, 5, 6), QTime(9, 0));
};

}  // namespace quillon
