#pragma once
// A progress clock that stands still until told to move: tests and tools set
// an instant (read in the process's local time zone) or step it, forwards or
// backwards.

#include "app/custom_code/games/progress/progress_clock.h"

namespace quillon {

class ManualProgressClock : public ProgressClock {
public:
    explicit ManualProgressClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000))
        : now_(std::move(start)) {}

    QDateTime now() const override { return now_.toLocalTime(); }
    void set(const QDateTime& instant) { now_ = instant; }
    void advanceSecs(qint64 secs) { now_ = now_.addSecs(secs); }
    void advanceDays(int days) { now_ = now_.addDays(days); }

private:
    QDateTime now_;
};

}  // namespace quillon
