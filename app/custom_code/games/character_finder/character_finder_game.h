#pragma once
// The room-game descriptor of "character_finder". Until the game's own control exists,
// its play control is a plain page with the game's id.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class CharacterFinderGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "character_finder";
    QString id() const override { return QString::fromLatin1(kId); }
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
