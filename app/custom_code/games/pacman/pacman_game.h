#pragma once
// The room-game descriptor of "pacman": no size; session, lead flag, nickname, player flag, mode, difficulty and maze, embedded and page-countdown flags, round controller; five rounds.
// Until the game's own control lands, buildPlay builds a stand-in with these arguments.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class PacmanGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "pacman";
    QString id() const override { return QString::fromLatin1(kId); }
    int totalRounds() const override { return 5; }
    std::optional<nlohmann::ordered_json> defaultConfig() const override;
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
