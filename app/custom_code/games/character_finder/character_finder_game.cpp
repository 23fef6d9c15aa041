#include "app/custom_code/games/character_finder/character_finder_game.h"

#include "app/custom_code/games/character_finder/character_finder_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/game_control_args.h"

namespace quillon {

RoomPlayArgs CharacterFinderGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.lead.reset();
    a.player.reset();
    return a;
}

QWidget* CharacterFinderGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    const RoomPlayArgs a = playArgs(runtime);
    // The page lays the control out over its whole area.
    // A lead without a player watches.
    const bool watching = runtime.role == GameRole::lead && !runtime.player;
    return new CharacterFinderControl(QSize(), a.nickname, a.roundController, gameContextOf(runtime.host), parent,
                                      watching);
}

QWidget* CharacterFinderGame::buildHostControl(QWidget* parent, const GameControlArgs& args, const GameContext& game) const {
// The size only: the control has no lead or player flag.
    return new CharacterFinderControl(args.size, std::nullopt, nullptr, game, parent);
}

std::shared_ptr<MultiplayerGame> makeCharacterFinderGame() { return std::make_shared<CharacterFinderGame>(); }

}  // namespace quillon
