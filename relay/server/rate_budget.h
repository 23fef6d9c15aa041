#pragma once
// A budget that refills at a steady rate up to its capacity: a burst of up to
// the capacity passes at once, after that the rate is what passes. Times come
// from the relay's clock, so tests step it instead of sleeping.

#include <algorithm>
#include <cstdint>

namespace quillon::relay {

class RateBudget {
public:
    // Starts full. `capacity` units; `refillMs` is how long an empty budget takes to fill again.
    RateBudget(double capacity, std::int64_t refillMs, std::int64_t nowMs)
        : capacity_(capacity), perMs_(refillMs > 0 ? capacity / double(refillMs) : capacity), left_(capacity),
          atMs_(nowMs) {}

    // Takes the cost when the budget holds it; otherwise takes nothing.
    bool take(std::int64_t nowMs, double cost = 1) {
        refill(nowMs);
        if (left_ < cost) return false;
        left_ -= cost;
        return true;
    }
    // Full again: nothing taken is still being paid back.
    bool full(std::int64_t nowMs) const {
        return left_ + double(std::max<std::int64_t>(0, nowMs - atMs_)) * perMs_ >= capacity_;
    }

private:
    void refill(std::int64_t nowMs) {
        if (nowMs > atMs_) left_ = std::min(capacity_, left_ + double(nowMs - atMs_) * perMs_);
        atMs_ = std::max(atMs_, nowMs);
    }

    double capacity_;
    double perMs_;
    double left_;
    std::int64_t atMs_;
};

}  // namespace quillon::relay
