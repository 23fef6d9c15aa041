#pragma once
// The facts of the game "sentence_builder" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describeSentenceBuilder();

}  // namespace quillon
