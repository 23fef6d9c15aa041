#pragma once
// Budgets of join, create and re-join attempts, so that no one floods the
// relay with rooms or seats or guesses at its PINs. One address (a school
// behind one NAT is one address) may make `perWindow` attempts at once and
// gets them back over `windowMs`; one socket alone may make a third of
// them, so a device that repeats its attempts is slowed without using up
// the budget of the class beside it. A room's seats bound who gets in.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "relay/server/rate_budget.h"

namespace quillon::relay {

class JoinRateLimiter {
public:
    JoinRateLimiter(int perWindow, std::int64_t windowMs) : perWindow_(perWindow), windowMs_(windowMs) {}

    // True, and counted, when the socket at the address may make one more attempt now.
    bool allow(const std::string& address, std::uint64_t socketId, std::int64_t nowMs);
    // Forgets budgets that are full again (a fresh one is the same).
    void prune(std::int64_t nowMs);

    // One socket's share of its address's budget.
    static constexpr int kSocketShare = 3;

private:
    int perWindow_;
    std::int64_t windowMs_;
    std::unordered_map<std::string, RateBudget> addresses_;
    std::unordered_map<std::uint64_t, RateBudget> sockets_;
};

}  // namespace quillon::relay
