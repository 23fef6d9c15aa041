#pragma once
// The bird control's two games: the nest game (the default) and the pinyin builder.

namespace quillon {

enum class GameMode { birdNest, pinyinSelection };

}  // namespace quillon
