#pragma once
// The real clock: steady time, and a tick every second from a Qt timer.

#include <QElapsedTimer>
#include <QTimer>

#include "relay/server/relay_clock.h"

namespace quillon::relay {

class SystemRelayClock : public RelayClock {
public:
    SystemRelayClock();
    std::int64_t nowMs() const override { return elapsed_.elapsed(); }

private:
    QElapsedTimer elapsed_;
    QTimer timer_;
};

}  // namespace quillon::relay
