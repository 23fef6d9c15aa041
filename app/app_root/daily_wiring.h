#pragma once

namespace quillon {

// Gives the daily challenge the program's flash-card deck in daily-challenge mode.
void installDailyScreens();

}  // namespace quillon
