#pragma once
// The progress clock of the running program: the system's local time.

#include "app/custom_code/games/progress/progress_clock.h"

namespace quillon {

class SystemProgressClock : public ProgressClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

}  // namespace quillon
