/*
 * Makes a BubblePopControl in two ways: from a room's runtime, with its round controller and
 * nickname, or from plain host arguments. Both pass the parent on.
 */
#include "app/custom_code/games/bubble_pop/bubble_pop_game.h"

#include "app/custom_code/games/bubble_pop/bubble_pop_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"

namespace quillon {

QWidget* BubblePopGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    // A lead or player flag that is not set counts as false.
    const RoomPlayArgs a = playArgs(runtime);
    // The page lays the control out over its whole area.
    return new BubblePopControl(QSize(), a.lead.value_or(false), a.player.value_or(false), a.nickname,
                                a.roundController, gameContextOf(runtime.host), parent);
}

QWidget* BubblePopGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    // Without a round controller the control plays solo, so its board starts as soon as it is
    // made.
    return new BubblePopControl(args.size, args.lead, args.player, std::nullopt, nullptr, game, parent);
}

std::shared_ptr<MultiplayerGame> makeBubblePopGame() { return std::make_shared<BubblePopGame>(); }

}  // namespace quillon
