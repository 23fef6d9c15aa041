#include "app/custom_code/games/comprehension/comprehension_game.h"

#include "app/custom_code/games/stand_in/stand_in_room_round.h"

namespace quillon {

RoomPlayArgs ComprehensionGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.lead.reset();
    a.player.reset();
    a.gradeLevel = configInt(runtime.config(), "gradeLevel", 3);
    a.dailyTask = false;
    return a;
}

QWidget* ComprehensionGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    return new StandInRoomRound(playArgs(runtime), parent);
}

}  // namespace quillon
