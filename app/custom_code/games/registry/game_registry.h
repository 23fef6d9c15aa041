#pragma once
// The registered room games, process-wide, in registration order. Ids
// compare exactly; registering an id again changes nothing.

#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>
#include <vector>

namespace quillon {

class GameRegistry {
public:
    // Appends the descriptor unless one with its id is registered (the first stays).
    static void registerGame(std::shared_ptr<MultiplayerGame> game);
    // The descriptor with exactly this id, or null.
    static std::shared_ptr<MultiplayerGame> byId(const QString& id);
    static const std::vector<std::shared_ptr<MultiplayerGame>>& games();
    static void clearForTests();
};

}  // namespace quillon
