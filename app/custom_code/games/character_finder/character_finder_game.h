#pragma once
// The room-game descriptor of "character_finder": CharacterFinderControl
// with the space available, the nickname and the round controller, on the
// room game page's game context (the control has no lead flag: the lead
// finds words too).

#include "app/custom_code/games/character_finder/character_finder_descriptor.h"
#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>

namespace quillon {

class CharacterFinderGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeCharacterFinder(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeCharacterFinderGame();

}  // namespace quillon
