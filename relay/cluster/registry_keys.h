#pragma once
// The keys and channels under which relays that share a Redis keep what they
// share, and the scripts that change them atomically, for the cluster (codes,
// heartbeats, links) and for the store of rooms and quizzes alike.
//
//   <prefix>:<kind>:<code>          the relay that holds the code (expires)
//   <prefix>:relay:<instance>       a relay's heartbeat: the id of its running process (expires)
//   <prefix>:links:<instance>       the channel of a relay's links
//   <prefix>:store:<kind>:<code>    a hash: "relay" (who wrote it) and "snapshot" (a store text)
//   <prefix>:stored:<instance>      the set of "<kind>:<code>" a relay keeps in the store

#include <string>
#include <string_view>

namespace quillon::relay {

struct RegistryKeys {
    std::string prefix;

    std::string code(std::string_view kind, const std::string& code) const {
        return prefix + ":" + std::string(kind) + ":" + code;
    }
    std::string heartbeat(const std::string& instance) const { return prefix + ":relay:" + instance; }
    std::string channel(const std::string& instance) const { return prefix + ":links:" + instance; }
    std::string stored(std::string_view kind, const std::string& code) const {
        return prefix + ":store:" + std::string(kind) + ":" + code;
    }
    std::string storedBy(const std::string& instance) const { return prefix + ":stored:" + instance; }
};

// KEYS[1] a code; ARGV[1] this relay, ARGV[2] the expiry in ms. Refreshes a
// code this relay holds, or claims it again when it expired meanwhile; 0
// when another relay holds it now.
inline constexpr const char* kRefreshScript = R"(local v = redis.call('GET', KEYS[1])
if v == ARGV[1] then redis.call('PEXPIRE', KEYS[1], ARGV[2]) return 1 end
if not v then redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2]) return 1 end
return 0)";

}  // namespace quillon::relay
