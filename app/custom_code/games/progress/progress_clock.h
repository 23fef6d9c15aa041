#pragma once
// The wall clock the progress service dates the pupil's days by. The service
// takes one through its constructor, so tests set the time (and the time zone
// of the process) instead of waiting for midnight.

#include <QDateTime>

namespace quillon {

class ProgressClock {
public:
    virtual ~ProgressClock() = default;
    // The current local date and time.
    virtual QDateTime now() const = 0;
};

}  // namespace quillon
