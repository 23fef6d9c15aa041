/*
 * Supplies the facts the rest of the program needs to list, open and leave the space shooter,
 * together with the function that draws its tile. The descriptor is put together on the first call
 * and the same object is handed out by reference from then on. It holds the tile painter as a
 * callable, so nothing is drawn until a caller invokes it with a painter.
 */
#include "app/custom_code/games/space_shooter/space_shooter_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintSpaceShooterTile(QPainter& p) {
    fill(p, rgb(0xFFFFFF));
    for (const QPointF s : {QPointF(14, 18), QPointF(84, 26), QPointF(20, 70), QPointF(80, 80)})
        p.drawEllipse(s, 1.8, 1.8);
    // The rocket is drawn nose up around the origin, and the transform places it: the nose at (0,
    // -36) lands near (75.5, 24.5), the upper right. save and restore keep the transform from the
    // caller.
    p.save();
    p.translate(50, 50);
    p.rotate(45);
    fill(p, rgb(0xECEFF1), rgb(0x90A4AE), 2);
    QPainterPath hull;
    hull.moveTo(0, -36);
    hull.cubicTo(14, -20, 14, 10, 10, 22);
    hull.lineTo(-10, 22);
    hull.cubicTo(-14, 10, -14, -20, 0, -36);
    p.drawPath(hull);
    fill(p, rgb(0xE53935));
    p.drawPolygon(QPolygonF({QPointF(-10, 6), QPointF(-22, 26), QPointF(-10, 22)}));
    p.drawPolygon(QPolygonF({QPointF(10, 6), QPointF(22, 26), QPointF(10, 22)}));
    fill(p, rgb(0x29B6F6), rgb(0x0277BD), 2);
    p.drawEllipse(QPointF(0, -12), 6, 6);
    fill(p, rgb(0xFFA726));
    p.drawPolygon(QPolygonF({QPointF(-7, 24), QPointF(7, 24), QPointF(0, 40)}));
    p.restore();
}

}  // namespace

const GameDescriptor& describeSpaceShooter() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("space_shooter");
        g.hubKey = QStringLiteral("space_shooter");
        g.rewardKey = QStringLiteral("space_shooter");
        g.name = {QStringLiteral("Space Shooter"), QStringLiteral("太空射击")};
        g.title = {QStringLiteral("Space Shooter"), QStringLiteral("太空射击")};
        g.emoji = QStringLiteral("🚀");
        g.zone = GameZoneId::action;
        g.exit.emoji = QStringLiteral("🚀");
        // fromRgba takes the top byte as alpha, so the leading FF is what makes the colour opaque.
        g.exit.accent = QColor::fromRgba(0xFF4FC3F7);
        g.exit.title = {QStringLiteral("Quit Mission?"), QStringLiteral("退出任务？")};
        g.exit.ownMessage = {QStringLiteral("Current mission progress will be lost."),
                             QStringLiteral("当前任务进度将会丢失。")};
        g.chip = {QStringLiteral("🚀"), QStringLiteral("Space"), QColor::fromRgba(0xFF818CF8)};
        // Each inner pair starts with a string, so the library builds an object and not an array;
        // ordered_json keeps the keys in this order.
        g.launchConfig = nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}, {"theme", "nebula"}});
        g.paintTile = paintSpaceShooterTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
