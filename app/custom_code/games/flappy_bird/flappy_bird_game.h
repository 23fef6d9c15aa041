#pragma once
// The room-game descriptor of "flappy_bird": FlappyBirdControl with the
// space available, the session, the lead and player flags, the nickname, the
// mode, difficulty and theme of the room's configuration (or the game's
// defaults), no completion dialog, the page's countdown and the round
// controller, on the room game page's game context.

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
