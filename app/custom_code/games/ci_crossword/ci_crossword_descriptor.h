#pragma once
// The facts of the game "crossword" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeCiCrossword();

}  // namespace quillon
