#pragma once
// The room-game descriptor of "pacman". Until the game's own control exists,
// its play control is a plain page with the game's id.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class PacmanGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "pacman";
    QString id() const override { return QString::fromLatin1(kId); }
    int totalRounds() const override { return 5; }
    std::optional<nlohmann::ordered_json> defaultConfig() const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
