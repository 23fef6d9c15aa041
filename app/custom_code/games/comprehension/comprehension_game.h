#pragma once
// The room-game descriptor of "comprehension": ReadingComprehensionControl
// over the room page's whole area, with the configuration's "gradeLevel"
// (3 when absent), the daily-task flag clear, the local player's nickname
// (none when the lead only watches) and the round controller, on the room
// game page's game context.

#include "app/custom_code/games/comprehension/comprehension_descriptor.h"
#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>

namespace quillon {

class ComprehensionGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeComprehension(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeComprehensionGame();

}  // namespace quillon
