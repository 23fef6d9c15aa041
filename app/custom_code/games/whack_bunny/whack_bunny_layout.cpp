/*
 * Computes the measures of the whack-a-bunny screens as plain functions that hold no state. Both
 * grid fits work the same way: they find the widest cell that the width and the height allow,
 * derive the cell height from the aspect, place the grid's rectangle and let layCells fill in the
 * nine cells. The remaining functions turn single numbers or names into drawn heights, clock text,
 * colours and leaderboard labels.
 */
#include "app/custom_code/games/whack_bunny/whack_bunny_layout.h"

#include "app/custom_code/games/whack_bunny/whack_bunny_round.h"

#include <algorithm>

namespace quillon {

QPointF WhackGridGeometry::popOrigin(int hole) const {
    // Holes count row by row from the top left, as in layCells: hole 5 is column 2, row 1. The
    // point lies 20 left of the cell's centre and 42% down its height.
    const int column = hole % 3, row = hole / 3;
    return {grid.left() + column * (cellWidth + columnGap) + cellWidth / 2 - 20,
            grid.top() + row * (cellHeight + rowGap) + 0.42 * cellHeight};
}

namespace {

// Needs the grid's rectangle, the gaps and the cell size to be set already, so both fits call it
// last.
void layCells(WhackGridGeometry& g) {
    for (int i = 0; i < 9; ++i) {
        const int row = i / 3, column = i % 3;
        g.cells[size_t(i)] = QRectF(g.grid.left() + column * (g.cellWidth + g.columnGap),
                                    g.grid.top() + row * (g.cellHeight + g.rowGap), g.cellWidth, g.cellHeight);
    }
}

}  // namespace

WhackGridGeometry fitHoleGrid(QSizeF space, bool landscapePhone, bool bottomStrip, bool roomLead) {
    WhackGridGeometry g;
    if (landscapePhone) {
        g.rowGap = 6;
        g.columnGap = 4;
        g.aspect = 1.5;
    }
    const double W = std::max(0.0, space.width()), H = std::max(0.0, space.height());
    const double a = g.rowGap, b = g.columnGap, aspect = g.aspect;
    const double t = W > H ? 8 : 0;
    const double r = bottomStrip ? (roomLead ? 68 : 62) : 8;
    const double U = std::max(0.0, W - 28);
    const double V = std::max(0.0, H - t - r);
    // The cell width at which three rows and two gaps just fill the height V. The grid then takes
    // the smaller of this and the width limit. For 360 x 500 with the mode strip, V is 438 and w1
    // about 108.7, which would need 338, so the width limit of 332 wins and cells become about
    // 106.7 x 136.8.
    const double w1 = std::max(0.0, (V - 2 * a) / 3 * aspect);
    const double GW = std::max(0.0, std::min(U, 3 * w1 + 2 * b));
    g.cellWidth = std::max(0.0, (GW - 2 * b) / 3);
    g.cellHeight = g.cellWidth / aspect;
    const double GH = 3 * g.cellHeight + 2 * a;
    // Centred both ways in what the inset and the reserve leave; the example's grid starts at x 14
    // and y about 3.9.
    g.grid = QRectF((W - GW) / 2, t + std::max(0.0, (V - GH) / 2), GW, GH);
    layCells(g);
    return g;
}

WhackGridGeometry fitStudentGrid(QSizeF space) {
    WhackGridGeometry g;
    const double W = std::max(0.0, space.width()), H = std::max(0.0, space.height());
    const double a = g.rowGap, b = g.columnGap;
    double cw = std::max(0.0, (W - 28 - 2 * b) / 3);
    // As tall as the cells need, but never above the space's top.
    const double most = std::max(0.0, (H - 80 - 2 * a) / 3);
    // A low space narrows the cells too, which keeps their aspect. At 360 x 400 the height allows
    // 100 per cell, so the width drops from about 106.7 to 78 and the grid's top lands at 0.
    cw = std::min(cw, most * g.aspect);
    g.cellWidth = cw;
    g.cellHeight = cw / g.aspect;
    const double GW = 3 * cw + 2 * b, GH = 3 * g.cellHeight + 2 * a;
    g.grid = QRectF((W - GW) / 2, std::max(0.0, H - 80 - GH), GW, GH);
    layCells(g);
    return g;
}

// The lower bound wins over the space given: 50 available still gives 60.
double holeDrawnHeight(double available) { return std::clamp(available - 2, 60.0, 112.0); }
// The lift stops shrinking at 58, reached at a drawn height of 74; the tallest cell, 112, gives
// 96.
double bubbleLift(double drawnHeight) { return std::clamp(drawnHeight - 16, 58.0, 96.0); }

QString whackClockText(int seconds) {
    // Negative time shows as 00:00. Two digits are only a minimum, so 6000 seconds gives 100:00.
    const int s = std::max(0, seconds);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QColor whackClockColour(int seconds) { return seconds > 10 ? QColor(0xFF, 0x98, 0x00) : QColor(0xF4, 0x43, 0x36); }

double heartOpacity(int heart, int lives) { return heart < lives ? 1.0 : 0.2; }

QString stripPlace(int place) {
    switch (place) {
    case 1: return QString::fromUtf8("🥇");
    case 2: return QString::fromUtf8("🥈");
    case 3: return QString::fromUtf8("🥉");
    default: return QString::number(place) + QLatin1Char('.');
    }
}

QString stripNickname(const QString& nickname) {
    const QString cut = cutToChars(nickname, 5);
    // Comparing lengths adds the ellipsis only when the cut really dropped something.
    return cut.size() < nickname.size() ? cut + QString::fromUtf8("…") : nickname;
}

}  // namespace quillon
