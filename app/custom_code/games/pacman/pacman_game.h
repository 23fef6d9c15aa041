#pragma once
// The room-game descriptor of "pacman": PacManGameControl with the session
// (only with a room code), the lead flag, the nickname, the player flag, the
// mode, difficulty and maze of the configuration (or its default), the room
// page's hosting and countdown flags and the round controller; five rounds.

#include "app/custom_code/games/pacman/pacman_descriptor.h"
#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>

namespace quillon {

class PacmanGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describePacman(); }
    std::optional<nlohmann::ordered_json> defaultConfig() const override;
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makePacmanGame();

}  // namespace quillon
