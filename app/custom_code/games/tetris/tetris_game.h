#pragma once
// The room-game descriptor of "tetris": the falling-blocks screen with the
// room's round controller and the device's nickname; a lead who only watches
// gets its watching view. The room page counts down before each round.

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
