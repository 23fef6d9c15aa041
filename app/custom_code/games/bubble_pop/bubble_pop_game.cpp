#include "app/custom_code/games/bubble_pop/bubble_pop_game.h"

#include "app/custom_code/games/stand_in/stand_in_room_round.h"

namespace quillon {

RoomPlayArgs BubblePopGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    return a;
}

QWidget* BubblePopGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    return new StandInRoomRound(playArgs(runtime), parent);
}

}  // namespace quillon
