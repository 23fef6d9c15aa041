#pragma once
// The room-game descriptor of "snake": SnakeGameControl with the room client
// (only with a room code), the lead flag, the nickname, the player flag, the
// mode and difficulty of the configuration (or its default), the
// skip-countdown and stay-on-game-end flags and the round controller.

#include "app/custom_code/games/registry/multiplayer_game.h"
#include "app/custom_code/games/snake/snake_descriptor.h"

#include <memory>

namespace quillon {

class SnakeGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeSnake(); }
    std::optional<nlohmann::ordered_json> defaultConfig() const override;
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeSnakeGame();

}  // namespace quillon
