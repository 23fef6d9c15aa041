#pragma once
// Chips laid out as wrapping text does: left to right in rows that wrap
// within an area, each row centred, a fixed gap between chips and between
// rows. A chip wider than the area is cut to its width.

#include <QList>
#include <QRectF>

namespace quillon {

// The chips' rectangles in order, the first row at the area's top.
QList<QRectF> wrapChipRows(const QList<double>& widths, const QRectF& area, double height, double gap, double rowGap);
// From the first row's top to the last row's bottom; 0 without chips.
double chipRowsHeight(const QList<QRectF>& chips);

}  // namespace quillon
