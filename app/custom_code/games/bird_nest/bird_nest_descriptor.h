#pragma once
// The facts of the game "bird" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeBirdNest();

}  // namespace quillon
