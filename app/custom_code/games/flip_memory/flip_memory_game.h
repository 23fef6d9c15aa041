#pragma once
// The room-game descriptor of "flip_game": FlipGameControl with the space
// available, the 3×4 board (level4x4), the lead flag, the player flag, the
// nickname and the round controller, on the room game page's game context.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class FlipMemoryGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "flip_game";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
