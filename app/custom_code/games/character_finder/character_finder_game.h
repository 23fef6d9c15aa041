#pragma once
// The room-game descriptor of "character_finder": CharacterFinderControl
// with the space available, the nickname and the round controller, on the
// room game page's game context (the control has no lead flag: the lead
// finds words too).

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
