#pragma once
// The room-game descriptor of "treasure_island": TreasureIslandControl in the
// space the room game page gives it, with the local player's nickname and
// the round controller, on the room game page's game context.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class TreasureIslandGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "treasure_island";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
