#pragma once
// How many connections the relay holds, from each address and in all. Both
// caps stay below the process's descriptor limit, so that one address (or
// many idle ones) can never take the descriptors the relay needs to go on
// serving the connections it has and to let in a pupil from elsewhere.
// Thread-safe: the accepting thread admits, any socket thread releases.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quillon::relay {

class ConnectionGate {
public:
    ConnectionGate(std::size_t maxTotal, std::size_t maxPerAddress);

    // Counts a new connection from the address; false (and counts nothing)
    // when either cap is reached. The first refusal of a cap is logged, and
    // then again only after the count has fallen well below it.
    bool admit(const std::string& address);
    // A connection that admit() counted is closed.
    void release(const std::string& address);

    std::size_t maxTotal() const { return maxTotal_; }
    std::size_t maxPerAddress() const { return maxPerAddress_; }
    std::size_t total() const;

private:
    struct PerAddress {
        std::size_t count = 0;
        bool logged = false;
    };
    const std::size_t maxTotal_;
    const std::size_t maxPerAddress_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, PerAddress> byAddress_;
    std::size_t total_ = 0;
    bool totalLogged_ = false;
};

// The caps for a process whose descriptor limit is LIMIT: the total leaves
// room for the relay's own files, and one address gets at most half of it.
// A wish of 0 takes the largest cap the limit allows.
struct ConnectionCaps {
    std::size_t total = 0;
    std::size_t perAddress = 0;
};
ConnectionCaps connectionCapsFor(std::uint64_t descriptorLimit, std::size_t wishedTotal, std::size_t wishedPerAddress);

}  // namespace quillon::relay
