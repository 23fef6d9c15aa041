/*
 * Builds the egg_catch descriptor once, on first request, and hands out the same object after
 * that; its paintTile entry points at the painter here, which draws the hub tile from simple
 * shapes.
 */
#include "app/custom_code/games/egg_catch/egg_catch_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintEggCatchTile(QPainter& p) {
    fill(p, rgb(0xFFF3E0), rgb(0xBCAAA4), 2);
    p.drawEllipse(QRectF(36, 8, 26, 34));
    fill(p, rgb(0xA1887F), rgb(0x6D4C41), 3);
    QPainterPath basket;
    basket.moveTo(14, 54);
    basket.lineTo(86, 54);
    basket.lineTo(76, 88);
    basket.lineTo(24, 88);
    basket.closeSubpath();
    p.drawPath(basket);
    p.setPen(QPen(rgb(0x6D4C41), 2));
    // Three weave lines step down by 8.5 and in by 2 on both sides, following the slanted walls:
    // the first runs from x 19 to 81 at y 62.5, the last from 23 to 77 at y 79.5.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(17 + i * 2, 54 + i * 8.5), QPointF(83 - i * 2, 54 + i * 8.5));
    // Painted after the basket, since these two eggs must cover its rim at y 54.
    fill(p, rgb(0xFFFDE7), rgb(0xBCAAA4), 1.5);
    p.drawEllipse(QRectF(30, 44, 18, 22));
    p.drawEllipse(QRectF(50, 42, 18, 22));
}

}  // namespace

const GameDescriptor& describeEggCatch() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("egg_catch");
        g.hubKey = QStringLiteral("egg_catch");
        g.rewardKey = QStringLiteral("eggcatch");
        g.name = {QStringLiteral("Egg Catch"), QStringLiteral("接鸡蛋")};
        g.title = {QStringLiteral("Egg"), QStringLiteral("接鸡蛋")};
        g.emoji = QStringLiteral("🥚");
        g.zone = GameZoneId::word;
        g.exit.emoji = QStringLiteral("🥚");
        g.exit.accent = QColor::fromRgba(0xFF2196F3);
        g.chip = {QStringLiteral("🥚"), QStringLiteral("Egg Catch"), QColor::fromRgba(0xFFFDE047)};
        g.hostPage.pageName = QStringLiteral("EggCatchGameWidget");
        g.paintTile = paintEggCatchTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
