#include "relay/server/join_rate_limiter.h"

namespace quillon::relay {

bool JoinRateLimiter::allow(const std::string& address, std::int64_t nowMs) {
    auto& times = attempts_[address];
    while (!times.empty() && nowMs - times.front() >= windowMs_) times.pop_front();
    if (static_cast<int>(times.size()) >= perWindow_) return false;
    times.push_back(nowMs);
    return true;
}

void JoinRateLimiter::prune(std::int64_t nowMs) {
    for (auto it = attempts_.begin(); it != attempts_.end();) {
        if (it->second.empty() || nowMs - it->second.back() >= windowMs_) {
            it = attempts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace quillon::relay
