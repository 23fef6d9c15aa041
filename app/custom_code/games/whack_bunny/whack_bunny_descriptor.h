#pragma once
// The facts of the game "whack_bunny" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeWhackBunny();

}  // namespace quillon
