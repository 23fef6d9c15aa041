#pragma once
// The room-game descriptor of "egg_catch": EggCatchGameControl with the
// space available, the nickname, the round controller, and the no-reward and
// page-countdown flags set, on the room game page's game context.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class EggCatchGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "egg_catch";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
