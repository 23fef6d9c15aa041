#pragma once
// The room-game descriptor of "pinyin_builder": the bird control in its pinyin mode: size, lead flag, nickname, round controller.
// Until the game's own control lands, buildPlay builds a stand-in with these arguments.

#include "app/custom_code/games/pinyin_builder/pinyin_builder_descriptor.h"
#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>

namespace quillon {

class PinyinBuilderGame : public MultiplayerGame {
public:
    const GameDescriptor* descriptor() const override { return &describePinyinBuilder(); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
    QWidget* buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const override;
};

// The game list's maker of this game.
std::shared_ptr<MultiplayerGame> makePinyinBuilderGame();

}  // namespace quillon
