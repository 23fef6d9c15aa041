#pragma once
// Registers the eighteen room games with the game registry, in their fixed order.

namespace quillon {

void registerRoomGames();

}  // namespace quillon
