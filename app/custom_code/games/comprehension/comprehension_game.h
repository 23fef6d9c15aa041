#pragma once
// The room-game descriptor of "comprehension": ReadingComprehensionControl
// over the room page's whole area, with the configuration's "gradeLevel"
// (3 when absent), the daily-task flag clear, the local player's nickname
// (none when the lead only watches) and the round controller, on the room
// game page's game context.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class ComprehensionGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "comprehension";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
