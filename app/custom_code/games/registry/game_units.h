#pragma once
// Every game of the game list as its room game (MultiplayerGame: its
// descriptor with what builds its controls), made once, in the list's order.
// The hub and the solo pages build a game's controls through these; the
// program's start-up registers them with the room's registry.

#include "app/custom_code/games/registry/multiplayer_game.h"

#include <memory>
#include <vector>

namespace quillon {

class GameUnits {
public:
    static const std::vector<std::shared_ptr<MultiplayerGame>>& all();
    // None for a hub key or room id no game has.
    static std::shared_ptr<MultiplayerGame> byHubKey(const QString& hubKey);
    static std::shared_ptr<MultiplayerGame> byRoomId(const QString& roomId);
};

}  // namespace quillon
