#pragma once
// The room-game descriptor of "bird_nest": the bird control in its bird-nest mode: size, lead flag, nickname, round controller.
// Until the game's own control lands, buildPlay builds a stand-in with these arguments.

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
