#include "app/custom_code/games/ci_crossword/ci_crossword_game.h"

#include "app/custom_code/games/stand_in/stand_in_room_round.h"

namespace quillon {

RoomPlayArgs CiCrosswordGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.takesNickname = false;
    a.nickname.reset();
    a.noReward = true;
    a.pageCountdown = true;
    return a;
}

QWidget* CiCrosswordGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    return new StandInRoomRound(playArgs(runtime), parent);
}

}  // namespace quillon
