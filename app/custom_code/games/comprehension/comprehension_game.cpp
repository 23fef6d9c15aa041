/*
 * Builds the reading control for two callers. In a room, buildPlay takes its values from playArgs
 * and hands over the round controller; for a host, buildHostControl copies them from
 * GameControlArgs and leaves round controller and nickname unset, so the control loads a passage
 * by itself and reports its end through onComplete. In both cases the returned widget is a child
 * of the parent given.
 */
#include "app/custom_code/games/comprehension/comprehension_game.h"

#include "app/custom_code/games/comprehension/reading_comprehension_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"

namespace quillon {

RoomPlayArgs ComprehensionGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    // Cleared because buildPlay passes on grade, nickname and round controller alone.
    a.lead.reset();
    a.player.reset();
    a.gradeLevel = configInt(runtime.config(), "gradeLevel", 3);
    a.dailyTask = false;
    return a;
}

QWidget* ComprehensionGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    ReadingComprehensionControl::Args args;
    args.gradeLevel = a.gradeLevel.value_or(3);
    args.isDailyTask = false;
    args.nickname = a.nickname;
    args.roundController = a.roundController;
    // The page lays the control out over its whole area.
    return new ReadingComprehensionControl(std::move(args), gameContextOf(runtime.host), parent);
}

QWidget* ComprehensionGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    ReadingComprehensionControl::Args a;
    a.size = args.size;
    a.gradeLevel = args.gradeLevel;
    a.isDailyTask = args.dailyTask;
    a.onComplete = args.onComplete;
    return new ReadingComprehensionControl(std::move(a), game, parent);
}

std::shared_ptr<MultiplayerGame> makeComprehensionGame() { return std::make_shared<ComprehensionGame>(); }

}  // namespace quillon
