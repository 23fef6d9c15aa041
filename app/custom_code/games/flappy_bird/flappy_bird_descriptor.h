#pragma once
// The facts of the game "flappy_bird" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeFlappyBird();

}  // namespace quillon
