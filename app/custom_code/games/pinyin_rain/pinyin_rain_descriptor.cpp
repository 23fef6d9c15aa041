/*
 * Builds the single descriptor that holds this game's keys, English and Chinese names, emojis,
 * colours, zone and tile painter. It is assembled on the first call, and later calls return the
 * same object. The tile painter is stored in it as a function, so the picture is drawn only when a
 * holder of the descriptor calls it with a painter.
 */
#include "app/custom_code/games/pinyin_rain/pinyin_rain_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintPinyinRainTile(QPainter& p) {
    fill(p, rgb(0x90A4AE));
    // Two ellipses and a rounded bar overlap in one fill, so they merge into a single cloud.
    p.drawEllipse(QRectF(14, 18, 40, 30));
    p.drawEllipse(QRectF(36, 10, 44, 38));
    p.drawRoundedRect(QRectF(14, 32, 70, 18), 9, 9);
    fill(p, rgb(0x29B6F6));
    for (const QPointF c :
         {QPointF(26, 64), QPointF(48, 74), QPointF(70, 62), QPointF(38, 88), QPointF(62, 88)}) {
        QPainterPath drop;
        // A teardrop around c: the tip lies 9 above and the round bottom 5 below, so the drop at
        // (26, 64) spans y 55 to 69.
        drop.moveTo(c.x(), c.y() - 9);
        drop.cubicTo(c.x() + 6, c.y() - 1, c.x() + 6, c.y() + 5, c.x(), c.y() + 5);
        drop.cubicTo(c.x() - 6, c.y() + 5, c.x() - 6, c.y() - 1, c.x(), c.y() - 9);
        p.drawPath(drop);
    }
}

}  // namespace

const GameDescriptor& describePinyinRain() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("pinyin_rain");
        g.hubKey = QStringLiteral("pinyin_rain");
        g.rewardKey = QStringLiteral("pinyin_rain");
        g.name = {QStringLiteral("Pinyin Rain"), QStringLiteral("拼音雨")};
        g.title = {QStringLiteral("Rain"), QStringLiteral("拼音雨")};
        g.emoji = QStringLiteral("🌧️");
        g.zone = GameZoneId::speed;
        g.exit.emoji = QStringLiteral("🌧️");
        g.exit.accent = QColor::fromRgba(0xFF2196F3);
        g.chip = {QStringLiteral("🌧"), QStringLiteral("Pinyin Rain"), QColor::fromRgba(0xFF60A5FA)};
        g.hostPage.pageName = QStringLiteral("PinyinRainGameWidget");
        g.paintTile = paintPinyinRainTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
