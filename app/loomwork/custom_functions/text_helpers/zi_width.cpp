/*
 * Derives an item's width from the smaller of width and height, with the item count deciding how
 * many share a row.
 */
#include "app/loomwork/custom_functions/text_helpers/zi_width.h"

#include <algorithm>

namespace quillon {

int getZiWidthFunction(qsizetype itemCount, double width, double height) {
    if (itemCount <= 0) return 130;
    const double m = std::min(width, height);
    if (itemCount == 1) return int(std::clamp(m - 32.0, 150.0, 300.0));

    const int perRow = itemCount == 2 ? 1 : itemCount <= 4 ? 2 : itemCount <= 9 ? 3 : 4;
    // Four items in 260 by 400: two per row, (260 - 32 - 12) / 2 = 108, within 80 to 120.
    const double size = (m - 32.0 - 12.0 * (perRow - 1)) / perRow;
    double clamped;
    switch (perRow) {
    case 1: clamped = std::clamp(size, 120.0, 200.0); break;
    case 2: clamped = std::clamp(size, 80.0, 120.0); break;
    default: clamped = std::clamp(size, 70.0, 100.0); break;
    }
    return int(clamped);  // truncated toward zero
}

}  // namespace quillon
