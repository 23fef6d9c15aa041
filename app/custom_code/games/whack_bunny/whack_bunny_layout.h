#pragma once
// The whack-a-bunny screens' measures, without a widget: how the 3 x 3 hole
// grid fits the space it is given (the player's grid and the pupil's), a
// hole cell's drawn height and bubble lift, the clock's text and colour, the
// hearts, and the leaderboard strip's places and names.

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

namespace quillon {

struct WhackGridGeometry {
    double rowGap = 10, columnGap = 6, aspect = 0.78;
    double cellWidth = 0, cellHeight = 0;
    QRectF grid;
    std::array<QRectF, 9> cells;
    // Where a score pop over hole i starts.
    QPointF popOrigin(int hole) const;
};

// The player's grid in a space of W x H: on a landscape phone gaps 6 and 4
// and cells 1.5 wide per unit of height, otherwise 10, 6 and 0.78; a top
// inset of 8 when the space is wider than tall; a bottom reserve of 68 (the
// room lead's leaderboard strip), 62 (the mode strip) or 8 (no strip). Cells
// never have a negative size.
WhackGridGeometry fitHoleGrid(QSizeF space, bool landscapePhone, bool bottomStrip, bool roomLead);
// The pupil's grid: 14 from the left and right, its bottom 80 above the
// space's bottom, as tall as its cells need (smaller when the space is too low).
WhackGridGeometry fitStudentGrid(QSizeF space);

// A hole cell's drawn height h = clamp(available - 2, 60, 112) and bubble lift clamp(h - 16, 58, 96).
double holeDrawnHeight(double available);
double bubbleLift(double drawnHeight);

// "01:00", "00:09".
QString whackClockText(int seconds);
// Orange above 10 seconds, red at 10 or less.
QColor whackClockColour(int seconds);
// Heart i (0 to 2): 1 while i < lives, else 0.2.
double heartOpacity(int heart, int lives);

// The strip's place: the medals for 1 to 3, then "4." and on.
QString stripPlace(int place);
// Up to 5 characters whole, a longer name cut to 5 and "…".
QString stripNickname(const QString& nickname);
inline constexpr int kStripEntries = 5;

}  // namespace quillon
