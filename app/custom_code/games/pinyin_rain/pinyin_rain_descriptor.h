#pragma once
// The facts of the game "pinyin_rain" (GameDescriptor).

#include "app/custom_code/games/registry/game_descriptor.h"

namespace quillon {

const GameDescriptor& describePinyinRain();

}  // namespace quillon
