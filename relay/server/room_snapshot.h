#pragma once
// A room as the store keeps it through a restart of the relay: its code and
// secrets, its lead, every seat with its token and score, the running game
// with its configuration and last state, and the room settings. Sockets are
// not kept: a restored room has none, and its members take their places
// back with their tokens. Times are kept as ages ("idle_ms", "vacant_ms"),
// since the relay's clock starts again with the process.
//
// Reading a snapshot checks it as strictly as the frames that built it: a
// snapshot that does not hold a sound room is refused with a reason.

#include <cstdint>
#include <memory>
#include <string>

#include "relay/protocol/frame_reader.h"
#include "relay/server/room.h"

namespace quillon::relay {

Json roomSnapshot(const Room& room, std::int64_t nowMs);
// The room, or null with the reason in *error.
std::unique_ptr<Room> roomFromSnapshot(const Json& snapshot, std::int64_t nowMs, std::string* error);

}  // namespace quillon::relay
