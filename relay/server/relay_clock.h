#pragma once
// The relay's sense of time: a monotonic clock in milliseconds that also
// ticks, so that time-outs and expiry run from one place. The program uses
// SystemRelayClock; tests use ManualRelayClock and step it.

#include <cstdint>
#include <functional>
#include <vector>

namespace quillon::relay {

class RelayClock {
public:
    virtual ~RelayClock() = default;
    virtual std::int64_t nowMs() const = 0;
    // Called on every tick (about once a second, or on every manual step).
    void onTick(std::function<void()> callback) { ticks_.push_back(std::move(callback)); }

protected:
    void tick() {
        for (const auto& callback : ticks_) callback();
    }

private:
    std::vector<std::function<void()>> ticks_;
};

}  // namespace quillon::relay
