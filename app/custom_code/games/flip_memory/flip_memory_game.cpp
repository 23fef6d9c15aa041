/*
 * Turns a room's runtime or a host page's arguments into a FlipGameControl. Room play takes its
 * arguments from playArgs, which fixes the board level, while a host page brings its own mode,
 * size and flags.
 */
#include "app/custom_code/games/flip_memory/flip_memory_game.h"

#include "app/custom_code/games/flip_memory/flip_game_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"

namespace quillon {

RoomPlayArgs FlipMemoryGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.boardLevel = QStringLiteral("level4x4");
    return a;
}

QWidget* FlipMemoryGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    // A missing level and a name levelNamed does not know both end at level4x4, so there is a
    // board to build either way.
    const GameLevel level = FlipMemory::levelNamed(a.boardLevel.value_or(QString())).value_or(GameLevel::level4x4);
    // The page lays the control out over its whole area.
    return new FlipGameControl(QSize(), level, a.lead.value_or(false), a.player.value_or(false), a.nickname,
                               a.roundController, gameContextOf(runtime.host), parent);
}

QWidget* FlipMemoryGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
    const GameLevel level = FlipMemory::levelNamed(args.mode).value_or(GameLevel::level4x4);
    // A host page has no nickname and no round controller to hand over.
    return new FlipGameControl(args.size, level, args.lead, args.player, std::nullopt, nullptr, game, parent);
}

std::shared_ptr<MultiplayerGame> makeFlipMemoryGame() { return std::make_shared<FlipMemoryGame>(); }

}  // namespace quillon
