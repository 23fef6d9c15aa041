#pragma once
// The room-game descriptor of "tetris": size only: the game plays solo on every device and has no room wiring.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class TetrisGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "tetris";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
