#pragma once
// Where the relay keeps its rooms and quizzes so that they outlive the
// process: a local file (FileRelayStore) or, with several relays, Redis.
// The store holds one snapshot per room or quiz, by kind ("room", "quiz")
// and code; it is read once at start and written from then on with what
// changed. Snapshots hold the rooms' secrets (host, seat and display
// tokens): a store keeps them from other users and never logs them.

#include <string>
#include <vector>

#include "relay/protocol/frame_reader.h"

namespace quillon::relay {

struct StoredItem {
    std::string kind;
    std::string code;
    Json snapshot;
};

class RelayStore {
public:
    virtual ~RelayStore() = default;
    // Everything the store holds, read at start. What cannot be read is
    // logged and left out; nothing is thrown.
    virtual std::vector<StoredItem> load() = 0;
    // Some of what load() gave could not be used: a copy of it all is kept
    // aside for the operator before the store is written again.
    virtual void setAside() = 0;
    // The latest snapshot of one room or quiz (compact JSON text), or its end.
    virtual void put(const std::string& kind, const std::string& code, std::string snapshot) = 0;
    virtual void remove(const std::string& kind, const std::string& code) = 0;
    // Writes what changed since the last write; with WAIT (at shutdown) it is
    // written, as far as the store can, before this returns.
    virtual void write(bool wait) = 0;
};

}  // namespace quillon::relay
