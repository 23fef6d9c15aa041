/*
 * Places chips in two passes: the first breaks the widths into rows, the second centres each row
 * and writes the rectangles in the order the widths came in.
 */
#include "app/custom_code/games/frame/chip_rows.h"

#include <algorithm>

namespace quillon {

QList<QRectF> wrapChipRows(const QList<double>& widths, const QRectF& area, double height, double gap, double rowGap) {
    QList<QList<double>> rows;
    double rowW = 0;
    for (double w : widths) {
        const double cw = std::min(w, area.width());
        if (rows.isEmpty() || rowW + gap + cw > area.width()) {
            rows.append(QList<double>());
            // Starting at -gap cancels the gap added with the first chip: widths 50 and 30 with
            // gap 8 give 50, then 88.
            rowW = -gap;
        }
        rows.last().append(cw);
        rowW += gap + cw;
    }
    QList<QRectF> out;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        double total = -gap;
        for (double cw : rows[r]) total += gap + cw;
        double x = area.left() + (area.width() - total) / 2;
        const double y = area.top() + r * (height + rowGap);
        for (double cw : rows[r]) {
            out.append(QRectF(x, y, cw, height));
            x += cw + gap;
        }
    }
    return out;
}

double chipRowsHeight(const QList<QRectF>& chips) {
    return chips.isEmpty() ? 0 : chips.last().bottom() - chips.first().top();
}

}  // namespace quillon
