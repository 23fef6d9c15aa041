#pragma once
// Keeps the relay's rooms and quizzes in a store through a restart: at start
// it gives every service back what the store holds under the service's kind
// of code, and from then on, once a clock tick, it hands the store the
// snapshots of what changed (and the ends of what closed). At shutdown it
// writes everything and waits for the store.

#include <cstddef>
#include <vector>

#include "relay/server/relay_clock.h"
#include "relay/server/relay_service.h"
#include "relay/server/relay_store.h"

namespace quillon::relay {

class RelayPersistence {
public:
    RelayPersistence(RelayStore& store, std::vector<RelayService*> services, RelayClock& clock);

    // Before the relay serves any socket. How many rooms and quizzes came back.
    std::size_t restore();
    // What changed since the last save (also on every clock tick).
    void save();
    // Everything, written before it returns.
    void saveAll();

private:
    void put(RelayService& service, const std::string& code);

    RelayStore& store_;
    std::vector<RelayService*> services_;
};

}  // namespace quillon::relay
