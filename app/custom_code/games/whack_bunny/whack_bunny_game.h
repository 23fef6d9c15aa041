#pragma once
// The room-game descriptor of "whack_bunny": WhackBunnyControl with the room
// client (only with a room code), the lead flag, the nickname, the player
// flag, the mode and difficulty of the configuration (or its default), the
// room code, the room page's hosting and the round controller; one round.

#include "app/custom_code/games/registry/multiplayer_game.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_descriptor.h"

#include <memory>

namespace quillon {

class WhackBunnyGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describeWhackBunny(); }
    std::optional<nlohmann::ordered_json> defaultConfig() const override;
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makeWhackBunnyGame();

}  // namespace quillon
