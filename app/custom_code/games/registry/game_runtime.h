#pragma once
// What a room-game descriptor builds its play control with.

#include "app/custom_code/games/room/room_player.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class ClassroomSessionService;
class RoundController;

enum class GameRole { lead, student };

struct GameRuntime {
    ClassroomSessionService* session = nullptr;
    GameRole role = GameRole::student;
    std::optional<RoomPlayer> player;  // none: a lead who only watches, or a pupil not yet listed
    QString roomCode;
    RoundController* roundController = nullptr;
    // The current game's configuration of the room's last state; an empty object before the first state.
    nlohmann::ordered_json config() const;
};

}  // namespace quillon
