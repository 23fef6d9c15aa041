/*
 * Draws the snake's hub tile and fills in the record that describes the game to the rest of the
 * program. The record carries a pointer to the painting function, so the tile is drawn by whoever
 * holds the record.
 */
#include "app/custom_code/games/snake/snake_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintSnakeTile(QPainter& p) {
    // One path is stroked twice, first 14 wide and then with 4-wide dots, so the pattern follows
    // the body's curve. The head is painted afterwards to cover the path's end at (52, 26).
    QPainterPath body;
    body.moveTo(16, 76);
    body.cubicTo(30, 50, 60, 92, 66, 60);
    body.cubicTo(70, 40, 40, 44, 52, 26);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(rgb(0x43A047), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(body);
    p.setPen(QPen(rgb(0x9CCC65), 4, Qt::DotLine, Qt::RoundCap));
    p.drawPath(body);
    fill(p, rgb(0x2E7D32));
    p.drawEllipse(QPointF(58, 22), 12, 10);
    fill(p, Qt::white);
    p.drawEllipse(QPointF(62, 19), 3.5, 3.5);
    fill(p, rgb(0x212121));
    p.drawEllipse(QPointF(63, 19), 1.8, 1.8);
    p.setPen(QPen(rgb(0xE53935), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(69, 24), QPointF(78, 26));
}

}  // namespace

const GameDescriptor& describeSnake() {
    // Built once, on the first call; later calls answer the same object, so the reference stays
    // good until the program ends.
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("snake");
        g.hubKey = QStringLiteral("snake");
        g.rewardKey = QStringLiteral("snake");
        g.name = {QStringLiteral("Character Snake"), QStringLiteral("字蛇")};
        g.title = {QStringLiteral("Character Snake"), QStringLiteral("字蛇")};
        g.emoji = QStringLiteral("🐍");
        g.zone = GameZoneId::adventure;
        g.exit.emoji = QStringLiteral("🐍");
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.chip = {QStringLiteral("🐍"), QStringLiteral("Snake"), QColor::fromRgba(0xFF4ADE80)};
        // Each inner pair is read as key and value, which makes this an object; ordered_json keeps
        // "mode" before "difficulty".
        g.launchConfig = nlohmann::ordered_json({{"mode", "buildCi"}, {"difficulty", "easy"}});
        g.hostPage.pageName = QStringLiteral("SnakeGameWidget");
        g.hostPage.frame = GamePageFrame::snake;
        g.paintTile = paintSnakeTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
