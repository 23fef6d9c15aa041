#include "app/custom_code/games/stroke_order_race/stroke_order_race_game.h"

#include "app/custom_code/games/stand_in/stand_in_room_round.h"

namespace quillon {

RoomPlayArgs StrokeOrderRaceGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.sized = false;
    a.lead.reset();
    a.player.reset();
    a.dailyTask = false;
    a.pageCountdown = true;
    return a;
}

QWidget* StrokeOrderRaceGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    return new StandInRoomRound(playArgs(runtime), parent);
}

}  // namespace quillon
