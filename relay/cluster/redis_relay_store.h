#pragma once
// The rooms and quizzes of a relay that shares a Redis with others, kept in
// that Redis (registry_keys.h names the keys): each room or quiz in a hash of
// its own, with the relay that wrote it and its snapshot as a store text, and
// each relay's codes in a set, so that a relay started again finds its own.
//
// At start (before the relay listens) the store beats this relay's heartbeat,
// claims each of its codes back in the registry and reads their snapshots,
// all on a connection of its own that waits at most 2 s for Redis; a room
// that another relay took over meanwhile is left to it. From then on each
// write goes through a script that writes only while the registry names this
// relay for the code (or names none and the entry is this relay's), so a room
// another relay holds now is never written back. Entries expire after the
// keep time unless written or kept again; while Redis is away the writes
// wait, and once it is back everything is written again.

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include <QElapsedTimer>
#include <QObject>

#include "relay/cluster/redis_connection.h"
#include "relay/cluster/registry_keys.h"
#include "relay/cluster/relay_cluster.h"
#include "relay/server/relay_store.h"
#include "relay/server/store_text.h"

namespace quillon::relay {

class RedisRelayStore : public QObject, public RelayStore {
public:
    // KEEPMS: how long an entry outlives its last write or keeping.
    RedisRelayStore(ClusterSettings settings, std::int64_t keepMs, QObject* parent = nullptr);

    std::vector<StoredItem> load() override;
    void setAside() override;
    void put(const std::string& kind, const std::string& code, std::string snapshot) override;
    void remove(const std::string& kind, const std::string& code) override;
    void write(bool wait) override;

private:
    using Key = std::pair<std::string, std::string>;  // kind, code
    std::vector<std::string> putCommand(const Key& key, const std::string& snapshot) const;
    std::vector<std::string> removeCommand(const Key& key) const;
    void send(const Key& key);
    void keepAll();

    ClusterSettings settings_;
    RegistryKeys keys_;
    std::int64_t keepMs_;
    RedisConnection connection_;
    StoreSnapshots held_;
    std::set<Key> pending_;  // written (or removed, once not held) at the next write
    QElapsedTimer sinceKept_;
};

}  // namespace quillon::relay
