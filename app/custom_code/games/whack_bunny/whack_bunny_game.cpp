#include "app/custom_code/games/whack_bunny/whack_bunny_game.h"

#include "app/custom_code/games/stand_in/stand_in_room_round.h"

namespace quillon {

std::optional<nlohmann::ordered_json> WhackBunnyGame::defaultConfig() const {
    return nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}});
}

RoomPlayArgs WhackBunnyGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.sized = false;
    a.layoutBuilder = false;
    a.takesSession = true;
    a.session = sessionWithRoomCode(runtime);
    const nlohmann::ordered_json config = configOrFallback(runtime, defaultConfig());
    a.whackMode = whackModeOf(configText(config, "mode"));
    a.whackDifficulty = whackDifficultyOf(configText(config, "difficulty"));
    a.roomCode = runtime.roomCode;
    a.embedded = true;
    return a;
}

QWidget* WhackBunnyGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    return new StandInRoomRound(playArgs(runtime), parent);
}

}  // namespace quillon
