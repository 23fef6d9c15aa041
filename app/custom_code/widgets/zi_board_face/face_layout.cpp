/*
 * Works out a card face's geometry from the character count and box size alone, touching no widget
 * and keeping no state. It first divides the face between the panel and the pinyin section, then
 * derives an ideal cell side from the grid shape, and last places the cells, scaled down to the
 * room that is left. Two width tests steer it: the whole box sets the outer insets and the grid
 * shape, while the area inside those insets picks the row or column arrangement.
 */
#include "app/custom_code/widgets/zi_board_face/face_layout.h"

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

double clampTo(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

constexpr double kStarSize = 30;
constexpr double kPinyinHeight = 72;

}  // namespace

// Columns stop at three, so longer words only add rows: 14 characters give (14 + 2) / 3 = 5 rows.
// The shape sets the ideal cell size; the number of cells per row is worked out again from the
// real room.
FaceGridShape calculateGridLayout(int n, bool wide) {
    if (n <= 1) return {1, 1};
    if (n == 2) return wide ? FaceGridShape{2, 1} : FaceGridShape{1, 2};
    if (n <= 4) return {2, 2};
    if (n <= 6) return {3, 2};
    if (n <= 9) return {3, 3};
    if (n <= 12) return {3, 4};
    return {3, (n + 2) / 3};
}

FaceLayout computeFaceLayout(int n, QSizeF box, bool showPinyin) {
    FaceLayout out;
    out.wide = box.width() > 1.2 * box.height();
    const bool pinyinShown = showPinyin && n > 0;
    QMarginsF outer = out.wide ? QMarginsF(4, 2, 2, 4) : (n == 2 ? QMarginsF(2, 2, 2, 35) : QMarginsF(6, 6, 6, 35));
    out.cardArea = QRectF(QPointF(0, 0), box).marginsRemoved(outer);
    const QRectF area = out.cardArea;
    // This can be true when out.wide is false, because the portrait insets take more height than
    // width: a 400 by 360 box is not wide, but with one character its area is 388 by 319, and 388
    // exceeds 382.8.
    const bool L = area.width() > 1.2 * area.height();

    double inset = 8;
    QMarginsF innerInset(8, 8, 8, 8);
    if (!L) {
        out.panel = area;
        innerInset = n == 2 ? QMarginsF(3, 3, 3, 5) : QMarginsF(8, 8, 8, 8);
        if (pinyinShown && !out.wide) {
            out.pinyinBelow = true;
            out.pinyin = QRectF(0, box.height() - 2 - kPinyinHeight, box.width(), kPinyinHeight);
        }
    } else {
        const double H = area.height();
        int share = 6;
        double maxW = area.width();
        double maxH = H;
        if (n == 1) {
            share = 1, maxW = 0.9 * H, inset = 6;
        } else if (n == 3 || n == 4) {
            share = 4, maxW = 0.85 * H, maxH = 0.92 * H, inset = 4;
        } else {
            inset = 6;
        }
        innerInset = QMarginsF(inset, inset, inset, inset);
        double free = area.width();
        double pinyinW = 0;
        if (pinyinShown) {
            free -= 12;
            // Pinyin gets one part in share + 1, at most 220. One character in an 800 by 400 area:
            // 788 / 2 is capped to 220, the panel takes 360 (0.9 of the height), and the 592 wide
            // row starts 104 from the area's left.
            pinyinW = std::min(220.0, free / (share + 1));
            free -= pinyinW;
        }
        const double panelW = std::min(free, maxW);
        const double panelH = std::min(area.height(), maxH);
        const double rowW = panelW + (pinyinShown ? 12 + pinyinW : 0);
        const double left = area.left() + (area.width() - rowW) / 2;
        out.panel = QRectF(left, area.top() + (area.height() - panelH) / 2, panelW, panelH);
        if (pinyinShown)
            out.pinyin = QRectF(out.panel.right() + 12 + 2, area.top(), std::max(0.0, pinyinW - 2), area.height());
    }
    out.star = QRectF(out.panel.right() - 4 - kStarSize, out.panel.top() + 4, kStarSize, kStarSize);
    // With no characters the panel and star are still set, but there are no cells and cellSide
    // stays 0.
    if (n <= 0) return out;

    const QRectF inner = out.panel.marginsRemoved(innerInset);
    const FaceGridShape shape = calculateGridLayout(n, out.wide);
    const int cols = shape.cols, rows = shape.rows;
    const bool sideBySide = L && cols == 2 && rows == 1;
    const bool stacked = !L && cols == 1 && rows == 2;
    const double h = sideBySide ? 0 : (cols - 1) * (L ? 2 : 8);
    const double g = (stacked || L) ? 4 : 8;
    const double p = (!L && pinyinShown) ? 80 : 0;
    const double A = L ? area.height() : inner.height();
    const double w = (inner.width() - h) / cols;
    // Height of one row once the gaps and the portrait pinyin reserve are taken off.
    const double t = (A - (rows - 1) * g - p) / rows;
    double v;
    if (sideBySide) {
        v = clampTo(std::min(w - 8, 0.85 * t), 150, 500);
    } else if (stacked) {
        v = clampTo(0.85 * std::min(w, t), 140, 400);
    } else {
        const double lower = n == 1 ? clampTo(0.3 * A, 150, 300) : clampTo(0.15 * A, 80, 150);
        const double upper = L ? clampTo(t, 200, 600) : clampTo(t, 200, 550);
        // The lower bound may exceed the space there is on a small face; the fit steps below
        // shrink the cells again.
        v = clampTo(std::min(w, t), lower, std::max(lower, upper));
    }
    if (L && (n == 3 || n == 4)) v = clampTo(0.95 * v, 60, clampTo((A - 6) / 2, 60, 320));

    // The grid's own room: the panel's inside, less the pinyin reserve in portrait.
    QRectF room = inner;
    // The pinyin section overlaps the panel's lower edge, so the cells give up as much as 64
    // pixels at the bottom, but the room keeps a height of at least 1.
    if (p > 0) room.setBottom(std::max(room.top() + 1, room.bottom() - std::min(p, kPinyinHeight - 8)));

    if (L && (n == 3 || n == 4)) {
        const double boxW = 2 * v + 20, boxH = 2 * v + 6;
        // The whole block, gaps included, scales together: v = 150 needs 320 by 306, so a room 288
        // wide and 300 high gives k = 0.9 and cells of 135.
        const double k = std::min({1.0, room.width() / boxW, room.height() / boxH});
        const double s = v * k;
        const QPointF origin(room.center().x() - boxW * k / 2, room.center().y() - boxH * k / 2);
        out.cells << QRectF(origin.x() + 4 * k, origin.y(), s, s)
                  << QRectF(origin.x() + (v + 12) * k, origin.y(), s, s);
        const double y2 = origin.y() + (v + 6) * k;
        if (n == 3)
            out.cells << QRectF(room.center().x() - s / 2, y2, s, s);
        else
            out.cells << QRectF(origin.x() + 4 * k, y2, s, s) << QRectF(origin.x() + (v + 12) * k, y2, s, s);
        out.cellSide = s;
        return out;
    }

    // Cells larger than the room shrink to fit, so they never spill out of the panel.
    const double hs = sideBySide ? 8 : (L ? 4 : 8);
    const double vs = (stacked || L) ? 4 : 8;
    // The last cell needs no gap after it, hence the added hs: a room of 300 with cells of 92 and
    // gaps of 8 gives 308 / 100, so three per row.
    int perRow = std::max(1, int(std::floor((room.width() + hs) / (v + hs))));
    if (sideBySide) perRow = 2;
    perRow = std::min(perRow, n);
    const int rowCount = (n + perRow - 1) / perRow;
    // Gaps keep their size here and only the cells shrink; the tighter of width and height
    // decides.
    const double fit = std::min({1.0, (room.width() - (perRow - 1) * hs) / (perRow * v),
                                 (room.height() - (rowCount - 1) * vs) / (rowCount * v)});
    v = std::max(8.0, v * fit);
    const double blockH = rowCount * v + (rowCount - 1) * vs;
    double y = room.top() + (room.height() - blockH) / 2;
    for (int r = 0, i = 0; r < rowCount; ++r) {
        const int inRow = std::min(perRow, n - i);
        const double rowW = inRow * v + (inRow - 1) * hs;
        double x = room.left() + (room.width() - rowW) / 2;
        for (int c = 0; c < inRow; ++c, ++i) {
            out.cells << QRectF(x, y, v, v);
            x += v + hs;
        }
        y += v + vs;
    }
    out.cellSide = v;
    return out;
}

}  // namespace quillon
