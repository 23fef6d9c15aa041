#pragma once

namespace quillon {

// Makes the "searchRange" page host the range checker.
void installRangeChecker();

}  // namespace quillon
