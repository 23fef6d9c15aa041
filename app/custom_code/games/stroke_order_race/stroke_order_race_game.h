#pragma once
// The room-game descriptor of "stroke_order": StrokeOrderRaceControl with no
// size, the daily-task flag clear, the local player's nickname, the round
// controller and the page-countdown flag set, on the room game page's game
// context.

#include "app/custom_code/games/registry/multiplayer_game.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_descriptor.h"

#include <memory>

namespace quillon {

class StrokeOrderRaceGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeStrokeOrderRace(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeStrokeOrderRaceGame();

}  // namespace quillon
