#pragma once
// The room-game descriptor of "bubble_pop": BubblePopControl with the space
// available, the lead flag, the player flag, the nickname and the round
// controller, on the room game page's game context.

#include "app/custom_code/games/bubble_pop/bubble_pop_descriptor.h"
#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>

namespace quillon {

class BubblePopGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeBubblePop(); }
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeBubblePopGame();

}  // namespace quillon
