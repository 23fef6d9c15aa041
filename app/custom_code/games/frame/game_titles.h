#pragma once
// Each game's one title, in both languages, by its hub key (its descriptor's
// title): the hub's tile, the game's own set-up and end screens and its
// dialogs all show this one.
// And the three learning modes the arcade games share (characters, pinyin
// and words), with their titles and short names in both languages.

#include "app/custom_code/games/registry/game_title.h"

#include <QString>

namespace quillon {

// A key outside the table is its own title.
GameTitle gameTitle(const QString& hubKey);

struct LearningModeTitle {
    GameTitle title;  // "Character Mode" / "认字模式"
    GameTitle name;   // "Characters" / "认字", for a statistic or a chip
};

// "character", "pinyin", and "ci" or "word" (the games' two keys for the
// word mode); any other key reads as the character mode.
LearningModeTitle learningModeTitle(const QString& mode);

}  // namespace quillon
