#pragma once
// The facts of the game "character_finder" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeCharacterFinder();

}  // namespace quillon
