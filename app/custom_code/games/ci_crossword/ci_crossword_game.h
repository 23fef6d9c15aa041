#pragma once
// The room-game descriptor of "crossword": CiCrosswordControl with the
// space available, the lead flag, the player flag, the round controller and
// the no-reward and page-countdown flags set.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class CiCrosswordGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "crossword";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
