#pragma once
// The room-game descriptor of "sentence_builder": SentenceBuilderControl with
// no size, the daily-task flag clear, the lead and player flags, the nickname,
// the round controller and the page-countdown flag set, on the room game
// page's game context.

#include "app/custom_code/games/registry/multiplayer_game.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_descriptor.h"

#include <memory>

namespace quillon {

class SentenceBuilderGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeSentenceBuilder(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeSentenceBuilderGame();

}  // namespace quillon
