#pragma once
// Counts of the reward economy never wrap: sums stop at the largest int and
// never fall below 0.

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace quillon {

inline int addCapped(int count, qint64 amount) {
    return int(std::clamp<qint64>(qint64(count) + amount, 0, std::numeric_limits<int>::max()));
}

inline int capped(qint64 amount) { return addCapped(0, amount); }

}  // namespace quillon
