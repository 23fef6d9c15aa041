/*
 * Builds the bird control for room play and for the host's view, fixing its mode to pinyin
 * selection in both. playArgs adapts the common room arguments, and buildPlay translates those
 * into the control's own.
 */
#include "app/custom_code/games/pinyin_builder/pinyin_builder_game.h"

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"

namespace quillon {

RoomPlayArgs PinyinBuilderGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.birdMode = GameMode::pinyinSelection;
    a.player.reset();
    return a;
}

QWidget* PinyinBuilderGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    BirdGameControl::Args args;
    // The page lays the control out over its whole area.
    args.mode = GameMode::pinyinSelection;
    // With no lead flag given, the control is built as a non-lead.
    args.isLead = a.lead.value_or(false);
    args.nickname = a.nickname;
    args.roundController = a.roundController;
    // Only a lead who does not also play watches. This reads the runtime, because playArgs has
    // already cleared its copy of the player value.
    args.watching = runtime.role == GameRole::lead && !runtime.player;
    return new BirdGameControl(args, gameContextOf(runtime.host), parent);
}

QWidget* PinyinBuilderGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    BirdGameControl::Args a;
    a.size = args.size;
    a.mode = GameMode::pinyinSelection;
    a.isLead = args.lead;
    return new BirdGameControl(a, game, parent);
}

std::shared_ptr<MultiplayerGame> makePinyinBuilderGame() { return std::make_shared<PinyinBuilderGame>(); }

}  // namespace quillon
