#pragma once

#include "app/custom_code/widgets/search_range_control/search_range_context.h"

namespace quillon {

// The program's: the app state, the shipped catalogues, the process's
// out-of-range search and lesson word list builder (no back action).
SearchRangeContext appSearchRangeContext();

// Makes the "searchRange" page host the range checker.
void installRangeChecker();

}  // namespace quillon
