#pragma once
// The facts of the game "tetris" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeTetris();

}  // namespace quillon
