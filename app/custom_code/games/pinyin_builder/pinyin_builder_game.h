#pragma once
// The room-game descriptor of "pinyin_builder": the bird control in its pinyin mode: size, lead flag, nickname, round controller.
// Until the game's own control lands, buildPlay builds a stand-in with these arguments.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class PinyinBuilderGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "pinyin_builder";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
