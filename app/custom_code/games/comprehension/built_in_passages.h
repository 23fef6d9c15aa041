#pragma once
// The six passages the reading comprehension game ships with, two for each
// grade band (1-2, 3-4, 5-6), each with three questions of four choices.

#include "app/custom_code/games/comprehension/reading_comprehension_rules.h"

#include <array>

namespace quillon {

std::array<QList<ReadingPassage>, 3> builtInReadingPassages();

}  // namespace quillon
