#pragma once
// The facts of the game "bubble_pop" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeBubblePop();

}  // namespace quillon
