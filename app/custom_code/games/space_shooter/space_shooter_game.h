#pragma once
// The room-game descriptor of "space_shooter": SpaceShooterControl with the
// space available, the session, the lead and player flags, the nickname,
// the mode, difficulty, answer rule and theme of the room's configuration
// (or the game's defaults), no solo dialog, the page's countdown and the
// round controller, on the room game page's game context.

#include "app/custom_code/games/registry/multiplayer_game.h"
#include "app/custom_code/games/space_shooter/space_shooter_descriptor.h"

#include <memory>

namespace quillon {

class SpaceShooterGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeSpaceShooter(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildSoloControl(const GameContext& game, QWidget* parent) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeSpaceShooterGame();

}  // namespace quillon
