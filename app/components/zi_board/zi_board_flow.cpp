/*
 * Computes card places and total height from numbers alone, with both functions sharing perRow so
 * that they agree on the columns.
 */
#include "app/components/zi_board/zi_board_flow.h"

#include <algorithm>

namespace quillon {

namespace {
int perRow(QSize card, int width, int spacing) {
    // The last card needs no spacing after it, hence the added one: width 400, cards of 120 and
    // spacing 10 give 410 / 130 = 3.
    return std::max(1, (width + spacing) / std::max(1, card.width() + spacing));
}
}  // namespace

QList<QRect> ziBoardFlow(int count, QSize card, int width, int spacing) {
    QList<QRect> rects;
    const int columns = perRow(card, width, spacing);
    for (int first = 0; first < count; first += columns) {
        // A short last row is centred by its own width.
        const int inRow = std::min(columns, count - first);
        const int rowWidth = inRow * card.width() + (inRow - 1) * spacing;
        const int left = std::max(0, (width - rowWidth) / 2);
        const int top = (first / columns) * (card.height() + spacing);
        for (int i = 0; i < inRow; ++i) rects.append(QRect(QPoint(left + i * (card.width() + spacing), top), card));
    }
    return rects;
}

int ziBoardFlowHeight(int count, QSize card, int width, int spacing) {
    if (count <= 0) return 0;
    const int columns = perRow(card, width, spacing);
    const int rows = (count + columns - 1) / columns;
    return rows * card.height() + (rows - 1) * spacing;
}

}  // namespace quillon
