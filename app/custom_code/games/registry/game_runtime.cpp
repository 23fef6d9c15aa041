/*
 * Bundles what a play control needs from a session. The room code is copied once in make, while
 * state() and config() go back to the session on every call and so follow its latest state.
 */
#include "app/custom_code/games/registry/game_runtime.h"

#include "app/custom_code/games/room/classroom_session_service.h"

namespace quillon {

GameRuntime GameRuntime::make(ClassroomSessionService* session, GameRole role, std::optional<RoomPlayer> player,
                              RoundController* roundController) {
    GameRuntime runtime;
    runtime.session = session;
    runtime.role = role;
    runtime.player = std::move(player);
    runtime.roomCode = roomCodeOf(session);
    runtime.roundController = roundController;
    return runtime;
}

QString GameRuntime::roomCodeOf(const ClassroomSessionService* session) {
    if (!session) return {};
    // The state's code wins even if it is empty; the session's own code counts only while there is
    // no state.
    if (session->lastState()) return session->lastState()->classroomCode;
    return session->classroomCode().value_or(QString());
}

const ClassroomState* GameRuntime::state() const {
    if (!session || !session->lastState()) return nullptr;
    return &*session->lastState();
}

nlohmann::ordered_json GameRuntime::config() const {
    const ClassroomState* s = state();
    return s ? s->currentGame.config : nlohmann::ordered_json::object();
}

}  // namespace quillon
