#pragma once
// The facts of the game "space_shooter" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeSpaceShooter();

}  // namespace quillon
