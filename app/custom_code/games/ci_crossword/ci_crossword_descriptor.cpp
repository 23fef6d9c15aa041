/*
 * Supplies the fixed facts of one game together with the painter of its hub tile. The facts are
 * put together on the first call and later calls hand out the same object. The painter travels
 * inside them as a function, so whoever holds the descriptor can draw the tile.
 */
#include "app/custom_code/games/ci_crossword/ci_crossword_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintCiCrosswordTile(QPainter& p) {
    const bool cells[4][4] = {{1, 1, 1, 0}, {0, 1, 0, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            fill(p, cells[r][c] ? rgb(0xFFFFFF) : rgb(0x455A64), rgb(0x263238), 2);
            p.drawRect(QRectF(14 + c * 18, 14 + r * 18, 18, 18));
        }
    p.setPen(rgb(0xE53935));
    // Both characters lie on white cells of column 1, rows 0 and 2: x = 14 + 1 * 18 = 32, y = 14
    // and 14 + 2 * 18 = 50. A new cell size or origin has to move them too.
    unitText(p, QRectF(32, 14, 18, 18), QStringLiteral("词"), 13);
    unitText(p, QRectF(32, 50, 18, 18), QStringLiteral("语"), 13);
    p.save();
    // The pencil is drawn around its own origin, so one move and one turn place both shaft and
    // tip; restore() then gives the caller its transform back.
    p.translate(78, 70);
    p.rotate(40);
    fill(p, rgb(0xFFB300));
    p.drawRect(QRectF(-4, -22, 8, 30));
    fill(p, rgb(0x5D4037));
    p.drawPolygon(QPolygonF({QPointF(-4, 8), QPointF(4, 8), QPointF(0, 16)}));
    p.restore();
}

}  // namespace

const GameDescriptor& describeCiCrossword() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("crossword");
        g.hubKey = QStringLiteral("crossword");
        g.rewardKey = QStringLiteral("ci_crossword");
        g.name = {QStringLiteral("Word Crossword"), QStringLiteral("词语填字")};
        g.title = {QStringLiteral("Crossword"), QStringLiteral("填字")};
        g.emoji = QStringLiteral("✏️");
        g.zone = GameZoneId::puzzle;
        g.exit.emoji = QStringLiteral("🧩");
        g.exit.accent = QColor::fromRgba(0xFF2196F3);
        g.chip = {QStringLiteral("🧩"), QStringLiteral("Crossword"), QColor::fromRgba(0xFFC084FC)};
        g.hostPage.pageName = QStringLiteral("CiCrosswordGameWidget");
        g.paintTile = paintCiCrosswordTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
