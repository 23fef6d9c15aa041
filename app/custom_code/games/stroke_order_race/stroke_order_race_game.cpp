/*
 * Connects the stroke order race to the room game framework and creates its widgets. playArgs
 * starts from the common room arguments and overrides what differs for this game, and buildPlay
 * passes a few of them on to StrokeOrderRaceControl. buildHostControl makes the same control
 * without room arguments.
 */
#include "app/custom_code/games/stroke_order_race/stroke_order_race_game.h"

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"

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
    const RoomPlayArgs a = playArgs(runtime);
    StrokeOrderRaceControl::Args args;
    args.nickname = a.nickname;
    args.roundController = a.roundController;
    args.hostRunsCountdown = a.pageCountdown.value_or(true);
    // A lead without a local player of their own watches the round; a lead who also has a player
    // takes part like the others.
    args.watching = runtime.role == GameRole::lead && !runtime.player;
    // The page lays the control out over its whole area.
    return new StrokeOrderRaceControl(std::move(args), gameContextOf(runtime.host), parent);
}

QWidget* StrokeOrderRaceGame::buildHostControl(QWidget* parent, const GameControlArgs&, const GameContext& game) const {
// Every argument at its default: a solo game.
    return new StrokeOrderRaceControl({}, game, parent);
}

std::shared_ptr<MultiplayerGame> makeStrokeOrderRaceGame() { return std::make_shared<StrokeOrderRaceGame>(); }

}  // namespace quillon
