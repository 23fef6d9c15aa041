#pragma once
// The facts of the game "pinyin_builder" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describePinyinBuilder();

}  // namespace quillon
