#pragma once
// The records a room game's round controller publishes, and the reading of
// the room's game-event frames they come from.
//
// Reading never throws and takes every value only in its own kind: a value
// of another kind counts as absent (data that is not an object is an empty
// object, a "round_index" that is not a whole number of at least 0 is none).
// The sender is the name the relay stamped on the frame; "from_host" is
// true only when the relay said so.

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace quillon {

enum class RoundPhase { waiting, playing, roundEnd, gameOver };

// One round as the lead pushed it: "round_index" and the game's own keys.
struct RoundStartEvent {
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    bool operator==(const RoundStartEvent&) const = default;
};

// A player's progress note ("shared_progress").
struct ProgressEvent {
    QString action;
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    QString from;  // the sender's nickname, "Player" when unknown
    bool operator==(const ProgressEvent&) const = default;
};

// Any other game event of the room. A game acts on steering events only
// when `fromHost` is set: then the room's lead sent it.
struct GameEvent {
    QString event;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    std::optional<QString> from;
    bool fromHost = false;
    bool operator==(const GameEvent&) const = default;
};

// One row of a room game's leaderboard.
struct PlayerScore {
    QString nickname;
    qint64 score = 0;
    bool isLead = false;
    bool operator==(const PlayerScore&) const = default;
};

// A "classroom_game_event" frame as read.
struct RoomGameFrame {
    std::string event;                                              // empty when absent
    nlohmann::ordered_json data = nlohmann::ordered_json::object();  // empty when absent or not an object
    std::optional<QString> from;                                    // the relay's stamp
    bool fromHost = false;
};

// The frame's game event; none for any other kind of frame (its "type", or
// its "action" when it has no "type").
std::optional<RoomGameFrame> readRoomGameFrame(const nlohmann::ordered_json& frame);

// The whole number of at least 0 under "round_index" of a round object; none otherwise.
std::optional<qint64> readRoundIndex(const nlohmann::ordered_json& object);

// The text under the key, none when absent or of another kind.
std::optional<QString> readText(const nlohmann::ordered_json& object, const char* key);

}  // namespace quillon
