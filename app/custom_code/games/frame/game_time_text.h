#pragma once
// A game's elapsed time as its screens show it: two-digit minutes, ":",
// two-digit seconds ("00:00", "03:07"; an hour and more keeps counting
// minutes: "75:00"). Negative times count as 0.

#include <QString>

namespace quillon {

QString gameTimeText(long long elapsedMs);

}  // namespace quillon
