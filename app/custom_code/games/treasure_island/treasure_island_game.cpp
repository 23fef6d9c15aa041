#include "app/custom_code/games/treasure_island/treasure_island_game.h"

#include "app/custom_code/games/stand_in/stand_in_room_round.h"

namespace quillon {

RoomPlayArgs TreasureIslandGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.lead.reset();
    a.player.reset();
    return a;
}

QWidget* TreasureIslandGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    return new StandInRoomRound(playArgs(runtime), parent);
}

}  // namespace quillon
