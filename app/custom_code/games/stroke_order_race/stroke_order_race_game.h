#pragma once
// The room-game descriptor of "stroke_order": StrokeOrderRaceControl with no
// size, the daily-task flag clear, the local player's nickname, the round
// controller and the page-countdown flag set, on the room game page's game
// context.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class StrokeOrderRaceGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "stroke_order";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
