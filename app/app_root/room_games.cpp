/*
 * Hands each game of GameUnits::all() to GameRegistry, one by one, in list order.
 */
#include "app/app_root/room_games.h"

#include "app/custom_code/games/registry/game_registry.h"
#include "app/custom_code/games/registry/game_units.h"

namespace quillon {

void registerRoomGames() {
    for (const auto& game : GameUnits::all()) GameRegistry::registerGame(game);
}

}  // namespace quillon
