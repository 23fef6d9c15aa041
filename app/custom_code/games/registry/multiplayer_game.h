#pragma once
// A room-game descriptor: the game's registry id, how many rounds a room game
// of it lasts, and how to build its play control from a runtime. Stateless.

#include "app/custom_code/games/registry/game_runtime.h"
#include "app/custom_code/games/registry/room_play_args.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

class QWidget;

namespace quillon {

class MultiplayerGame {
public:
    virtual ~MultiplayerGame() = default;
    virtual QString id() const = 0;
    virtual int totalRounds() const { return 1; }
    // The arguments buildPlay gives the game's control (read from the runtime on every call).
    virtual RoomPlayArgs playArgs(const GameRuntime& runtime) const { return commonPlayArgs(id(), totalRounds(), runtime); }
    virtual QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const = 0;
    // The configuration used when the runtime's is empty (only some games have one).
    virtual std::optional<nlohmann::ordered_json> defaultConfig() const { return std::nullopt; }
};

}  // namespace quillon
