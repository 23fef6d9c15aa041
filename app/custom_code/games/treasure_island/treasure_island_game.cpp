/*
 * Builds the treasure island control for its two hosts, the room page and the hub's page. The room
 * path takes the nickname and round controller from the runtime, while the hub path passes a size
 * and leaves both unset.
 */
#include "app/custom_code/games/treasure_island/treasure_island_game.h"

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"
#include "app/custom_code/games/treasure_island/treasure_island_control.h"

namespace quillon {

RoomPlayArgs TreasureIslandGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    // Both are cleared here, so code that needs the role or the player has to read the runtime, as
    // buildPlay does for the watching flag.
    a.lead.reset();
    a.player.reset();
    return a;
}

QWidget* TreasureIslandGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    TreasureIslandControl::Args args;
    args.nickname = a.nickname;
    args.roundController = a.roundController;
    args.watching = runtime.role == GameRole::lead && !runtime.player;
    // The page lays the control out over the space it gives the game.
    return new TreasureIslandControl(std::move(args), gameContextOf(runtime.host), parent);
}

// The parent owns the returned widget; without a parent that falls to the caller.
QWidget* TreasureIslandGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    TreasureIslandControl::Args a;
    a.size = args.size;
    return new TreasureIslandControl(std::move(a), game, parent);
}

std::shared_ptr<MultiplayerGame> makeTreasureIslandGame() { return std::make_shared<TreasureIslandGame>(); }

}  // namespace quillon
