#pragma once
// The facts of the game "egg_catch" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeEggCatch();

}  // namespace quillon
