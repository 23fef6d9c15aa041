/*
 * Builds the same crossword control for two uses: a room round, driven by the runtime's round
 * controller, and a host page, which has no controller. The room's flags all come from playArgs,
 * so a change there reaches buildPlay without further edits.
 */
#include "app/custom_code/games/ci_crossword/ci_crossword_game.h"

#include "app/custom_code/games/ci_crossword/ci_crossword_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"

namespace quillon {

RoomPlayArgs CiCrosswordGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.takesNickname = false;
    a.nickname.reset();
    a.noReward = true;
    a.pageCountdown = true;
    return a;
}

QWidget* CiCrosswordGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    // An unset lead or player flag counts as false. The other two flags are set in playArgs, so
    // their fallbacks here do not come into play.
    const RoomPlayArgs a = playArgs(runtime);
    // The page lays the control out over its whole area.
    return new CiCrosswordControl(QSizeF(), a.lead.value_or(false), a.player.value_or(false), a.roundController,
                                  a.noReward.value_or(true), a.pageCountdown.value_or(true),
                                  gameContextOf(runtime.host), parent);
}

QWidget* CiCrosswordGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    // The null controller is what makes this a solo game, and the first false leaves rewards on.
    return new CiCrosswordControl(QSizeF(args.size), args.lead, args.player, nullptr, false, false, game, parent);
}

std::shared_ptr<MultiplayerGame> makeCiCrosswordGame() { return std::make_shared<CiCrosswordGame>(); }

}  // namespace quillon
