/*
 * Turns the room's runtime or the host page's arguments into the arguments of a BirdGameControl
 * and creates it under the given parent. In a room, playArgs prepares the values and buildPlay
 * copies over those the control needs.
 */
#include "app/custom_code/games/bird_nest/bird_nest_game.h"

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"

namespace quillon {

RoomPlayArgs BirdNestGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.birdMode = GameMode::birdNest;
    a.player.reset();
    return a;
}

QWidget* BirdNestGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    BirdGameControl::Args args;
    // The page lays the control out over its whole area; the nest game is the control's default mode.
    args.isLead = a.lead.value_or(false);
    args.nickname = a.nickname;
    args.roundController = a.roundController;
    // A lead who is not also a player only watches; a lead with a player takes part.
    args.watching = runtime.role == GameRole::lead && !runtime.player;
    return new BirdGameControl(args, gameContextOf(runtime.host), parent);
}

QWidget* BirdNestGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    // Only size and lead flag are set here, so the control gets no round controller from this
    // path.
    BirdGameControl::Args a;
    a.size = args.size;
    a.isLead = args.lead;
    return new BirdGameControl(a, game, parent);
}

std::shared_ptr<MultiplayerGame> makeBirdNestGame() { return std::make_shared<BirdNestGame>(); }

}  // namespace quillon
