#pragma once
// The room-game descriptor of "bird_nest": BirdGameControl in its default
// mode (the nest game) with the space available, the lead flag, the
// nickname and the round controller, on the room game page's game context.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class BirdNestGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "bird_nest";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
