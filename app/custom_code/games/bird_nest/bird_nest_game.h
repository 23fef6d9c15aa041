#pragma once
// The room-game descriptor of "bird_nest": BirdGameControl in its default
// mode (the nest game) with the space available, the lead flag, the
// nickname and the round controller, on the room game page's game context.

#include "app/custom_code/games/bird_nest/bird_nest_descriptor.h"
#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>

namespace quillon {

class BirdNestGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeBirdNest(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeBirdNestGame();

}  // namespace quillon
