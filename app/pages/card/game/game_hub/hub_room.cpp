/*
 * Passes the hub's room calls straight on to the session it was given, handing out the session's
 * own room information by reference.
 */
#include "app/pages/card/game/game_hub/hub_room.h"

#include "app/custom_code/games/room/classroom_session_service.h"

namespace quillon {

WatchedValue<std::optional<ClassroomInfo>>& SessionHubRoom::classroomInfo() { return session_.classroomInfo; }

bool SessionHubRoom::startGame(const nlohmann::ordered_json& config, const QString& gameType) {
    return session_.startGame(config, gameType);
}

void SessionHubRoom::endGame() { session_.endGame(); }

}  // namespace quillon
