#pragma once
// The room-game descriptor of "flappy_bird": size, session, lead and player flags, nickname, mode, difficulty and theme, no-reward and page-countdown flags, round controller.
// Until the game's own control lands, buildPlay builds a stand-in with these arguments.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class FlappyBirdGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "flappy_bird";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
