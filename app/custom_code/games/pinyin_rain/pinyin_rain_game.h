#pragma once
// The room-game descriptor of "pinyin_rain": PinyinRainControl with the
// space available, the lead flag, the player flag, the nickname and the
// round controller, on the room game page's game context.

#include "app/custom_code/games/pinyin_rain/pinyin_rain_descriptor.h"
#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>

namespace quillon {

class PinyinRainGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describePinyinRain(); }
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makePinyinRainGame();

}  // namespace quillon
