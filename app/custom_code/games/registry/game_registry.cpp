/*
 * Keeps the registered games in one list, created on first use, which the look-up searches from
 * the front and games() hands out by reference.
 */
#include "app/custom_code/games/registry/game_registry.h"

namespace quillon {

namespace {
std::vector<std::shared_ptr<MultiplayerGame>>& list() {
    static std::vector<std::shared_ptr<MultiplayerGame>> games;
    return games;
}
}  // namespace

void GameRegistry::registerGame(std::shared_ptr<MultiplayerGame> game) {
    // Null is refused here, which lets byId dereference every entry without a check.
    if (!game || byId(game->id())) return;
    list().push_back(std::move(game));
}

std::shared_ptr<MultiplayerGame> GameRegistry::byId(const QString& id) {
    for (const auto& g : list())
        if (g->id() == id) return g;
    return nullptr;
}

const std::vector<std::shared_ptr<MultiplayerGame>>& GameRegistry::games() { return list(); }

void GameRegistry::clearForTests() { list().clear(); }

}  // namespace quillon
