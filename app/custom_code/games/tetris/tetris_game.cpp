/*
 * Builds the falling-blocks widget for its two callers. For a room, buildPlay passes the round
 * controller and nickname from playArgs into TetrisGameControl; buildHostControl makes one without
 * them, so it plays solo.
 */
#include "app/custom_code/games/tetris/tetris_game.h"

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"
#include "app/custom_code/games/registry/room_game_host.h"
#include "app/custom_code/games/tetris/tetris_game_control.h"

namespace quillon {

RoomPlayArgs TetrisGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.lead.reset();
    a.player.reset();
    a.pageCountdown = true;
    return a;
}

QWidget* TetrisGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    TetrisRoomArgs room;
    room.roundController = a.roundController;
    room.nickname = a.nickname;
    // A lead who also plays has runtime.player set and gets a normal field.
    room.watching = runtime.role == GameRole::lead && !runtime.player;
    // The room page lays it out and counts down before each round.
    return new TetrisGameControl(std::nullopt, gameContextOf(runtime.host), parent, room);
}

QWidget* TetrisGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    std::optional<QSizeF> size;
    // An invalid size stays nullopt, so the control never resizes itself to it.
    if (args.size.isValid()) size = QSizeF(args.size);
    return new TetrisGameControl(size, game, parent);
}

std::shared_ptr<MultiplayerGame> makeTetrisGame() { return std::make_shared<TetrisGame>(); }

}  // namespace quillon
