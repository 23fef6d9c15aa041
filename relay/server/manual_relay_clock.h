#pragma once
// A clock that moves only when told: each step ticks once.

#include "relay/server/relay_clock.h"

namespace quillon::relay {

class ManualRelayClock : public RelayClock {
public:
    std::int64_t nowMs() const override { return now_; }
    void advance(std::int64_t ms) {
        now_ += ms;
        tick();
    }

private:
    std::int64_t now_ = 0;
};

}  // namespace quillon::relay
