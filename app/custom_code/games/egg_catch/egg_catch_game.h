#pragma once
// The room-game descriptor of "egg_catch": EggCatchGameControl with the
// space available, the nickname, the round controller, and the no-reward and
// page-countdown flags set, on the room game page's game context.

#include "app/custom_code/games/egg_catch/egg_catch_descriptor.h"
#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>

namespace quillon {

class EggCatchGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeEggCatch(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeEggCatchGame();

}  // namespace quillon
