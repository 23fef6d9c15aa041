#include "app/custom_code/games/room/classroom_session_service.h"

namespace quillon {

ClassroomSessionService& ClassroomSessionService::instance() {
    static ClassroomSessionService service;
    return service;
}

void ClassroomSessionService::resetForTests() {
    gameStartEvent.setValue(std::nullopt);
    syncMode.setValue(SyncMode::passive);
    classroomInfo.setValue(std::nullopt);
    serverActive.setValue(false);
}

}  // namespace quillon
