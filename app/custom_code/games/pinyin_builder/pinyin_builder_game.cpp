#include "app/custom_code/games/pinyin_builder/pinyin_builder_game.h"

#include "app/custom_code/games/stand_in/stand_in_room_round.h"

namespace quillon {

RoomPlayArgs PinyinBuilderGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.birdMode = GameMode::pinyinSelection;
    a.player.reset();
    return a;
}

QWidget* PinyinBuilderGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    return new StandInRoomRound(playArgs(runtime), parent);
}

}  // namespace quillon
