/*
 * Turns what a room page knows into a SentenceBuilderControl. The play path goes through playArgs,
 * which starts from the arguments common to room games and fixes three of them, and buildPlay then
 * copies the result into the control's Args. The host path skips that step and takes its lead and
 * player flags ready-made.
 */
#include "app/custom_code/games/sentence_builder/sentence_builder_game.h"

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"

namespace quillon {

RoomPlayArgs SentenceBuilderGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.sized = false;
    a.dailyTask = false;
    a.pageCountdown = true;
    return a;
}

QWidget* SentenceBuilderGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    SentenceBuilderControl::Args args;
    args.isDailyTask = false;
    // An unset lead or player flag counts as false, so a runtime that gives neither yields a
    // control that is neither lead nor player.
    args.isLead = a.lead.value_or(false);
    args.hasPlayer = a.player.value_or(false);
    args.nickname = a.nickname;
    args.roundController = a.roundController;
    args.hostRunsCountdown = a.pageCountdown.value_or(true);
    // The page lays the control out over its whole area.
    return new SentenceBuilderControl(std::move(args), gameContextOf(runtime.host), parent);
}

QWidget* SentenceBuilderGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    // The other fields keep their defaults here: no round controller, no nickname, and
    // hostRunsCountdown false.
    SentenceBuilderControl::Args a;
    a.isLead = args.lead;
    a.hasPlayer = args.player;
    return new SentenceBuilderControl(std::move(a), game, parent);
}

std::shared_ptr<MultiplayerGame> makeSentenceBuilderGame() { return std::make_shared<SentenceBuilderGame>(); }

}  // namespace quillon
