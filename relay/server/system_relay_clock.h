#pragma once
// The real clock: steady time. Its ticks come from the server's timer
// (RelayServer::tickEvery), which calls every tick callback.

#include <chrono>

#include "relay/server/relay_clock.h"

namespace quillon::relay {

class SystemRelayClock : public RelayClock {
public:
    std::int64_t nowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_)
            .count();
    }
    void tickNow() { tick(); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace quillon::relay
