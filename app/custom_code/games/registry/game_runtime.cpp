#include "app/custom_code/games/registry/game_runtime.h"

#include "app/custom_code/games/room/classroom_session_service.h"

namespace quillon {

nlohmann::ordered_json GameRuntime::config() const {
    if (!session || !session->lastState()) return nlohmann::ordered_json::object();
    return session->lastState()->currentGame.config;
}

}  // namespace quillon
