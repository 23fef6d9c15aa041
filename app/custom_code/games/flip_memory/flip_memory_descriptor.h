#pragma once
// The facts of the game "flip" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeFlipMemory();

}  // namespace quillon
