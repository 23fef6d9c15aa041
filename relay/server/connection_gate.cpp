/*
 * Works out how many connections a process may hold and counts them against those caps.
 * connectionCapsFor derives the caps from the descriptor limit; a ConnectionGate then enforces
 * them, with one mutex over the total, the counts per address and the logged flags. Each admit()
 * that gave true needs one release() with the same address.
 */
#include "relay/server/connection_gate.h"

#include <algorithm>

#include "relay/server/relay_log.h"

namespace quillon::relay {

namespace {
// Descriptors kept for what is not a client: the listener, the event loops'
// own, Redis, a certificate being read, the log.
constexpr std::uint64_t kReservedDescriptors = 64;
}  // namespace

ConnectionCaps connectionCapsFor(std::uint64_t descriptorLimit, std::size_t wishedTotal, std::size_t wishedPerAddress) {
    // A limit of 1024 leaves 960; a small one is halved instead, so 100 gives 50 and the
    // subtraction cannot wrap below zero.
    const std::uint64_t room = descriptorLimit > kReservedDescriptors * 2 ? descriptorLimit - kReservedDescriptors
                                                                          : descriptorLimit / 2;
    ConnectionCaps caps;
    caps.total = std::size_t(std::max<std::uint64_t>(1, room));
    if (wishedTotal > 0) caps.total = std::min(caps.total, wishedTotal);
    // A total of 960 allows 480 per address; a wish can only lower that.
    caps.perAddress = std::max<std::size_t>(1, caps.total / 2);
    if (wishedPerAddress > 0) caps.perAddress = std::min(caps.perAddress, wishedPerAddress);
    return caps;
}

ConnectionGate::ConnectionGate(std::size_t maxTotal, std::size_t maxPerAddress)
    : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

bool ConnectionGate::admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (total_ >= maxTotal_) {
        if (!totalLogged_) {
            totalLogged_ = true;
            logRelayEvent("connections reached the cap of " + std::to_string(maxTotal_) +
                          " in all: new ones are closed until some end");
        }
        return false;
    }
    PerAddress& entry = byAddress_[address];
    if (entry.count >= maxPerAddress_) {
        if (!entry.logged) {
            entry.logged = true;
            logRelayEvent("connections from " + address + " reached the cap of " + std::to_string(maxPerAddress_) +
                          " per address: new ones from there are closed until some end");
        }
        return false;
    }
    ++entry.count;
    ++total_;
    return true;
}

void ConnectionGate::release(const std::string& address) {
    std::lock_guard lock(mutex_);
    const auto it = byAddress_.find(address);
    // An address without a counted connection changes nothing, which keeps total_ from wrapping
    // below zero.
    if (it == byAddress_.end() || it->second.count == 0) return;
    --total_;
    if (--it->second.count == 0) {
        byAddress_.erase(it);
    } else if (it->second.logged && it->second.count <= maxPerAddress_ * 9 / 10) {
        it->second.logged = false;
    }
    if (totalLogged_ && total_ <= maxTotal_ * 9 / 10) totalLogged_ = false;
}

std::size_t ConnectionGate::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

}  // namespace quillon::relay
