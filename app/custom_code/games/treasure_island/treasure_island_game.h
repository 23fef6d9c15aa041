#pragma once
// The room-game descriptor of "treasure_island": TreasureIslandControl in the
// space the room game page gives it, with the local player's nickname and
// the round controller, on the room game page's game context.

#include "app/custom_code/games/registry/multiplayer_game.h"
#include "app/custom_code/games/treasure_island/treasure_island_descriptor.h"

#include <memory>

namespace quillon {

class TreasureIslandGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeTreasureIsland(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeTreasureIslandGame();

}  // namespace quillon
