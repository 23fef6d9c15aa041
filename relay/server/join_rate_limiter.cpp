#include "relay/server/join_rate_limiter.h"

#include <algorithm>

namespace quillon::relay {

bool JoinRateLimiter::allow(const std::string& address, std::uint64_t socketId, std::int64_t nowMs) {
    const int perSocket = std::max(1, perWindow_ / kSocketShare);
    auto socket = sockets_.try_emplace(socketId, perSocket, windowMs_, nowMs).first;
    // The socket's own budget first: a socket that repeats itself is held
    // back there and leaves its address's budget to the others.
    if (!socket->second.take(nowMs)) return false;
    auto at = addresses_.try_emplace(address, perWindow_, windowMs_, nowMs).first;
    return at->second.take(nowMs);
}

void JoinRateLimiter::prune(std::int64_t nowMs) {
    std::erase_if(addresses_, [nowMs](auto& entry) { return entry.second.full(nowMs); });
    std::erase_if(sockets_, [nowMs](auto& entry) { return entry.second.full(nowMs); });
}

}  // namespace quillon::relay
