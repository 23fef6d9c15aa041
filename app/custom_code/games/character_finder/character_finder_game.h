#pragma once
// The room-game descriptor of "character_finder": size, nickname, round controller.
// Until the game's own control lands, buildPlay builds a stand-in with these arguments.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class CharacterFinderGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "character_finder";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
