#pragma once
// The facts of the game "stroke_order" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeStrokeOrderRace();

}  // namespace quillon
