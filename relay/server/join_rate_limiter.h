#pragma once
// Counts join, create and re-join attempts per network address in a sliding
// window, so that one address cannot flood the relay with rooms or seats.

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace quillon::relay {

class JoinRateLimiter {
public:
    JoinRateLimiter(int perWindow, std::int64_t windowMs) : perWindow_(perWindow), windowMs_(windowMs) {}

    // True, and counted, when the address may make one more attempt now.
    bool allow(const std::string& address, std::int64_t nowMs);
    // Forgets addresses whose attempts all lie outside the window.
    void prune(std::int64_t nowMs);

private:
    int perWindow_;
    std::int64_t windowMs_;
    std::unordered_map<std::string, std::deque<std::int64_t>> attempts_;
};

}  // namespace quillon::relay
