#include "app/custom_code/games/progress/game_progress_service.h"

namespace quillon {

GameProgressService& GameProgressService::instance() {
    static GameProgressService service;
    return service;
}

void GameProgressService::setDevLevelOverride(std::optional<int> level) {
    devLevelOverride_ = level;
    notifyListeners();
}

}  // namespace quillon
