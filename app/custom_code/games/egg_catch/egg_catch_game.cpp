#include "app/custom_code/games/egg_catch/egg_catch_game.h"

#include "app/custom_code/games/stand_in/stand_in_room_round.h"

namespace quillon {

RoomPlayArgs EggCatchGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.lead.reset();
    a.player.reset();
    a.noReward = true;
    a.pageCountdown = true;
    return a;
}

QWidget* EggCatchGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    return new StandInRoomRound(playArgs(runtime), parent);
}

}  // namespace quillon
