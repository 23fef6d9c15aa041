#pragma once
// The facts of the game "treasure_island" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeTreasureIsland();

}  // namespace quillon
