/*
 * Supplies the fixed facts of the stroke_order game, from its ids and bilingual names to its
 * colours and host page, together with the painter of its hub tile. The descriptor is filled in on
 * the first call and shared by reference after that. It carries the painter as a function, so the
 * tile is drawn later, by whoever calls it with a painter set up for the 100 x 100 grid.
 */
#include "app/custom_code/games/stroke_order_race/stroke_order_race_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintStrokeOrderRaceTile(QPainter& p) {
    fill(p, rgb(0xFFF8E1), rgb(0x8D6E63), 3);
    p.drawRoundedRect(QRectF(12, 14, 60, 72), 6, 6);
    p.setPen(QPen(rgb(0x212121), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 36), QPointF(60, 36));
    p.drawLine(QPointF(42, 26), QPointF(42, 74));
    p.setPen(QPen(rgb(0xE53935), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(26, 58), QPointF(58, 58));
    p.save();
    // The pen is drawn in its own upright coordinates around (76, 48) and tilted as one piece, so
    // barrel and tip meet at y = 16 whatever the angle.
    p.translate(76, 48);
    p.rotate(35);
    fill(p, rgb(0x6D4C41));
    p.drawRoundedRect(QRectF(-5, -34, 10, 50), 4, 4);
    fill(p, rgb(0x212121));
    p.drawPolygon(QPolygonF({QPointF(-5, 16), QPointF(5, 16), QPointF(0, 32)}));
    p.restore();
}

}  // namespace

const GameDescriptor& describeStrokeOrderRace() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("stroke_order");
        g.hubKey = QStringLiteral("stroke_order");
        g.rewardKey = QStringLiteral("stroke");
        g.name = {QStringLiteral("Stroke Order Race"), QStringLiteral("笔顺竞赛")};
        g.title = {QStringLiteral("Stroke"), QStringLiteral("笔顺")};
        g.emoji = QStringLiteral("✍️");
        g.zone = GameZoneId::speed;
        g.exit.emoji = QStringLiteral("✍️");
        g.exit.accent = QColor::fromRgba(0xFF5E35B1);
        g.chip = {QStringLiteral("✍"), QStringLiteral("Stroke"), QColor::fromRgba(0xFF10B981)};
        g.hostPage.pageName = QStringLiteral("StrokeOrderRaceWidget");
        g.hostPage.frame = GamePageFrame::noSafeArea;
        g.paintTile = paintStrokeOrderRaceTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
