#include "app/custom_code/games/pacman/pacman_game.h"

#include "app/custom_code/games/stand_in/stand_in_room_round.h"

namespace quillon {

std::optional<nlohmann::ordered_json> PacmanGame::defaultConfig() const {
    return nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}, {"maze", "classic"}});
}

RoomPlayArgs PacmanGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.sized = false;
    a.takesSession = true;
    a.session = sessionWithRoomCode(runtime);
    const nlohmann::ordered_json config = configOrFallback(runtime, defaultConfig());
    for (const char* key : {"mode", "difficulty", "maze"}) a.texts.emplace_back(QString::fromLatin1(key), configText(config, key));
    a.embedded = true;
    a.pageCountdown = true;
    return a;
}

QWidget* PacmanGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    return new StandInRoomRound(playArgs(runtime), parent);
}

}  // namespace quillon
