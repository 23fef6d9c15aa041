#pragma once
// The facts of the game "snake" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeSnake();

}  // namespace quillon
