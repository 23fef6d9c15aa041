#pragma once
// The room-game descriptor of "sentence_builder": SentenceBuilderControl with
// no size, the daily-task flag clear, the lead and player flags, the nickname,
// the round controller and the page-countdown flag set, on the room game
// page's game context.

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
