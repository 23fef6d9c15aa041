#pragma once
// The room-game descriptor of "sentence_builder": no size; daily-task flag clear, lead and player flags, nickname, round controller, page-countdown flag.
// Until the game's own control lands, buildPlay builds a stand-in with these arguments.

#include "app/custom_code/games/registry/multiplayer_game.h"

namespace quillon {

class SentenceBuilderGame : public MultiplayerGame {
public:
    static constexpr const char* kId = "sentence_builder";
    QString id() const override { return QString::fromLatin1(kId); }
    RoomPlayArgs playArgs(const GameRuntime& runtime) const override;
    QWidget* buildPlay(const GameRuntime& runtime, QWidget* parent) const override;
};

}  // namespace quillon
