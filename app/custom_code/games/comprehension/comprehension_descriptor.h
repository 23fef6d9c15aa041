#pragma once
// The facts of the game "reading_comprehension" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeComprehension();

}  // namespace quillon
