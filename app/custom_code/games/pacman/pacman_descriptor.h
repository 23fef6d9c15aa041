#pragma once
// The facts of the game "pacman" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describePacman();

}  // namespace quillon
