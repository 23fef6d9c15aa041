#pragma once
// What a room-game descriptor builds its play control with.

#include "app/custom_code/games/room/room_player.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class ClassroomSessionService;
class RoomGameHost;
class RoundController;
struct ClassroomState;

enum class GameRole { lead, student };

struct GameRuntime {
    ClassroomSessionService* session = nullptr;
    GameRole role = GameRole::student;
    std::optional<RoomPlayer> player;  // none: a lead who only watches, or a pupil not yet listed
    QString roomCode;
    RoundController* roundController = nullptr;
    // The page the game runs on; none outside a room game page.
    RoomGameHost* host = nullptr;

    // A runtime whose room code is that of the client's last state, else
    // the client's own room code, else empty.
    static GameRuntime make(ClassroomSessionService* session, GameRole role, std::optional<RoomPlayer> player,
                            RoundController* roundController);
    static QString roomCodeOf(const ClassroomSessionService* session);

    // The client's last room state at the moment of the call (not a copy);
    // null without a session or before the first state.
    const ClassroomState* state() const;
    // The current game's configuration of that state; an empty object when there is none.
    nlohmann::ordered_json config() const;
};

}  // namespace quillon
