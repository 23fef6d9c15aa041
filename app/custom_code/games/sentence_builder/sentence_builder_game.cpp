#include "app/custom_code/games/sentence_builder/sentence_builder_game.h"

#include "app/custom_code/games/stand_in/stand_in_room_round.h"

namespace quillon {

RoomPlayArgs SentenceBuilderGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.sized = false;
    a.dailyTask = false;
    a.pageCountdown = true;
    return a;
}

QWidget* SentenceBuilderGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    return new StandInRoomRound(playArgs(runtime), parent);
}

}  // namespace quillon
