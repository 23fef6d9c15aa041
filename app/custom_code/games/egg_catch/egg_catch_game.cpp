/*
 * Turns the room page's runtime into constructor arguments for the game's control: playArgs()
 * adjusts the shared arguments, buildPlay() translates them, and buildHostControl() passes on only
 * a size.
 */
#include "app/custom_code/games/egg_catch/egg_catch_game.h"

#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"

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
    const RoomPlayArgs a = playArgs(runtime);
    EggCatchGameControl::Args args;
    // The page lays the control out over its whole area.
    args.nickname = a.nickname;
    args.roundController = a.roundController;
    args.suppressCompletion = a.noReward.value_or(true);
    args.skipCountdown = a.pageCountdown.value_or(true);
    // A lead who does not also play only watches; the flag comes from the runtime because
    // playArgs() has cleared the lead and player arguments.
    args.watching = runtime.role == GameRole::lead && !runtime.player;
    return new EggCatchGameControl(args, gameContextOf(runtime.host), parent);
}

QWidget* EggCatchGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    EggCatchGameControl::Args a;
    // An invalid size leaves width and height unset, and the control then does not resize itself.
    if (args.size.isValid()) {
        a.width = args.size.width();
        a.height = args.size.height();
    }
    return new EggCatchGameControl(a, game, parent);
}

std::shared_ptr<MultiplayerGame> makeEggCatchGame() { return std::make_shared<EggCatchGame>(); }

}  // namespace quillon
