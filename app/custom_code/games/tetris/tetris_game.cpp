#include "app/custom_code/games/tetris/tetris_game.h"

#include "app/custom_code/games/tetris/tetris_game_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/registry/room_game_host.h"

namespace quillon {

RoomPlayArgs TetrisGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.lead.reset();
    a.player.reset();
    a.takesNickname = false;
    a.nickname.reset();
    a.takesRoundController = false;
    a.roundController = nullptr;
    return a;
}

QWidget* TetrisGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    // No room wiring: every device plays its own game and sends nothing; the room page lays it out.
    return new TetrisGameControl(std::nullopt, gameContextOf(runtime.host), parent);
}

}  // namespace quillon
