#pragma once
// The room-game descriptor of "flip_game": size, the 4x4 board, lead and player flags, nickname, round controller.
// Until the game's own control lands, buildPlay builds a stand-in with these arguments.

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
