/*
 * Starts the steady count that nowMs() reads, then a repeating timer that calls tick().
 */
#include "relay/server/system_relay_clock.h"

namespace quillon::relay {

SystemRelayClock::SystemRelayClock() {
    elapsed_.start();
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
}

}  // namespace quillon::relay
