#pragma once
// The room-game descriptor of "space_shooter": size, session, lead and player flags, nickname, mode, difficulty, answer rule and theme, no-reward and page-countdown flags, round controller.
// Until the game's own control lands, buildPlay builds a stand-in with these arguments.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class SpaceShooterGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "space_shooter";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
