#pragma once
// Registers every game of the game list with the game registry, in its order.

namespace quillon {

void registerRoomGames();

}  // namespace quillon
