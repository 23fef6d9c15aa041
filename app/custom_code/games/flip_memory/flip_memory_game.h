#pragma once
// The room-game descriptor of "flip_game": FlipGameControl with the space
// available, the 3×4 board (level4x4), the lead flag, the player flag, the
// nickname and the round controller, on the room game page's game context.

#include "app/custom_code/games/flip_memory/flip_memory_descriptor.h"
#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>

namespace quillon {

class FlipMemoryGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeFlipMemory(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeFlipMemoryGame();

}  // namespace quillon
