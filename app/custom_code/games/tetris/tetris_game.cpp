#include "app/custom_code/games/tetris/tetris_game.h"

#include "app/custom_code/games/stand_in/stand_in_game_control.h"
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
    // No room wiring: every device plays the stand-in alone.
    GameControlArgs solo;
    const GameContext& game = runtime.host ? runtime.host->gameContext() : appGameContext();
    return new StandInGameControl(id(), solo, game, parent);
}

}  // namespace quillon
