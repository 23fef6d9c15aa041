#pragma once
// The room-game descriptor of "egg_catch": size, nickname, round controller, no-reward and page-countdown flags.
// Until the game's own control lands, buildPlay builds a stand-in with these arguments.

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
