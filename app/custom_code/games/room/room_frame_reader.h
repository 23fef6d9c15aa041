#pragma once
// Reading the relay's frames on the client side. Pure functions: no socket,
// no service state.
//
// A frame is one JSON object per text frame. Text nested deeper than
// kMaxRoomFrameDepth is refused before it is parsed, so a peer cannot make
// the reader (or anything that later walks the value) recurse without bound.
//
// A room state is read strictly: a value of the wrong kind anywhere the
// state is read (a score that is not an integer, a student name that is not
// a text, a "config" that is not an object) makes the whole push unusable.
// Null counts as absent.

#include "app/custom_code/games/room/classroom_state.h"
#include "app/custom_code/games/room/classroom_types.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace quillon {

// Room frames are shallow, so they get a tighter cap than other JSON from
// outside (the outermost object is depth 1).
inline constexpr int kMaxRoomFrameDepth = 32;

// The object a text frame holds, or none for anything else (not JSON, not an
// object, nested too deep).
std::optional<nlohmann::ordered_json> decodeRoomFrame(const QString& text);

// A "classroom_state" push; none when a value has the wrong kind. The room
// code defaults to `currentCode` (the client's own), then to empty.
std::optional<ClassroomState> readClassroomState(const nlohmann::ordered_json& frame,
                                                 const std::optional<QString>& currentCode);

// A "game_started" push: "game_type" (default "whack_bunny") and the config's
// "session_code" (default empty). Values of the wrong kind count as absent.
GameStartEvent readGameStartEvent(const nlohmann::ordered_json& frame);

// The wire name of a sync mode and back; an unknown name (any case but
// lower) is passive.
QString syncModeName(SyncMode mode);
SyncMode syncModeFromName(std::string_view name);

}  // namespace quillon
