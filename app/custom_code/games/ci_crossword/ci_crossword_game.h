#pragma once
// The room-game descriptor of "crossword": CiCrosswordControl with the
// space available, the lead flag, the player flag, the round controller and
// the no-reward and page-countdown flags set.

#include "app/custom_code/games/ci_crossword/ci_crossword_descriptor.h"
#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>

namespace quillon {

class CiCrosswordGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeCiCrossword(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeCiCrosswordGame();

}  // namespace quillon
