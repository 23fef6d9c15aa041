#include "app/custom_code/games/flappy_bird/flappy_bird_game.h"

#include "app/custom_code/games/stand_in/stand_in_room_round.h"

namespace quillon {

RoomPlayArgs FlappyBirdGame::playArgs(const GameRuntime& runtime) const {
    RoomPlayArgs a = commonPlayArgs(id(), totalRounds(), runtime);
    a.takesSession = true;
    a.session = sessionWithRoomCode(runtime);
    const nlohmann::ordered_json config = configOrFallback(runtime, nlohmann::ordered_json{{"mode", "character"}, {"difficulty", "very_easy"}, {"theme", "sky"}});
    for (const char* key : {"mode", "difficulty", "theme"}) a.texts.emplace_back(QString::fromLatin1(key), configText(config, key));
    a.noReward = true;
    a.pageCountdown = true;
    return a;
}

QWidget* FlappyBirdGame::buildPlay(const GameRuntime& runtime, QWidget* parent) const {
    return new StandInRoomRound(playArgs(runtime), parent);
}

}  // namespace quillon
