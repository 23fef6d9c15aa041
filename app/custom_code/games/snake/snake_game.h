#pragma once
// The room-game descriptor of "snake": no size; session, lead flag, nickname, player flag, mode and difficulty, page-countdown and embedded flags, round controller.
// Until the game's own control lands, buildPlay builds a stand-in with these arguments.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class SnakeGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "snake";
    QString id() const override { return QString::fromLatin1(kId); }
    std::optional<nlohmann::ordered_json> defaultConfig() const override;
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
