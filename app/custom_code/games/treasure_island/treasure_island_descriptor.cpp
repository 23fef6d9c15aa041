/*
 * Draws the palm island picture for the hub tile and gathers the game's names, colours, exit texts
 * and tile painter into one descriptor, which is built on the first call and handed out by
 * reference from then on.
 */
#include "app/custom_code/games/treasure_island/treasure_island_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintTreasureIslandTile(QPainter& p) {
    fill(p, rgb(0x4FC3F7));
    p.drawEllipse(QRectF(4, 62, 92, 30));
    fill(p, rgb(0xFFE082));
    p.drawEllipse(QRectF(16, 58, 68, 24));
    p.setPen(QPen(rgb(0x795548), 5, Qt::SolidLine, Qt::RoundCap));
    QPainterPath trunk;
    trunk.moveTo(40, 68);
    trunk.quadTo(36, 44, 46, 24);
    // With the sand colour still as brush, drawPath would also fill the area between the curve and
    // its chord.
    p.setBrush(Qt::NoBrush);
    p.drawPath(trunk);
    fill(p, rgb(0x43A047));
    // The leaves fan out from the trunk's top at -150, -90, -30, 30 and 90 degrees; save and
    // restore keep each turn from adding to the last.
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(46, 24);
        p.rotate(-150 + i * 60);
        p.drawEllipse(QRectF(0, -4, 24, 8));
        p.restore();
    }
    p.setPen(QPen(rgb(0xE53935), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(60, 64), QPointF(70, 72));
    p.drawLine(QPointF(70, 64), QPointF(60, 72));
}

}  // namespace

const GameDescriptor& describeTreasureIsland() {
    // A function-local static is set up once, even with several threads calling, so the returned
    // reference stays valid until the program ends.
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("treasure_island");
        g.hubKey = QStringLiteral("treasure_island");
        g.name = {QStringLiteral("Treasure Island"), QStringLiteral("寻宝岛")};
        g.title = {QStringLiteral("Island"), QStringLiteral("寻宝")};
        g.emoji = QStringLiteral("🏝️");
        g.zone = GameZoneId::adventure;
        g.exit.emoji = QStringLiteral("🏝️");
        g.exit.accent = QColor::fromRgba(0xFF00BCD4);
        g.exit.stay = {QStringLiteral("Keep Exploring"), QStringLiteral("继续探索")};
        g.chip = {QStringLiteral("🏝"), QStringLiteral("Treasure"), QColor::fromRgba(0xFF34D399)};
        g.hostPage.pageName = QStringLiteral("TreasureIslandGameWidget");
        g.paintTile = paintTreasureIslandTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
