#pragma once
// The room-game descriptor of "tetris": the falling-blocks screen with the
// room's round controller and the device's nickname; a lead who only watches
// gets its watching view. The room page counts down before each round.

#include "app/custom_code/games/registry/multiplayer_game.h"
#include "app/custom_code/games/tetris/tetris_descriptor.h"

#include <memory>

namespace quillon {

class TetrisGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeTetris(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeTetrisGame();

}  // namespace quillon
