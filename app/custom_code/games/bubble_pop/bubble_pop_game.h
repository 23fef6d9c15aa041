#pragma once
// The room-game descriptor of "bubble_pop": BubblePopControl with the space
// available, the lead flag, the player flag, the nickname and the round
// controller, on the room game page's game context.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class BubblePopGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "bubble_pop";
    QString id() const override { return QString::fromLatin1(kId); }
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
