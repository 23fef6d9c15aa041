/*
 * Supplies the facts that describe this game, together with the picture for its hub tile.
 * describeTetris builds the record on its first call and hands out the same object afterwards,
 * with paintTetrisTile stored in it as the tile's painter.
 */
#include "app/custom_code/games/tetris/tetris_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintTetrisTile(QPainter& p) {
    const auto block = [&p](qreal x, qreal y, QColor c) {
        fill(p, c, c.darker(130), 2);
        p.drawRect(QRectF(x, y, 18, 18));
    };
    // Blocks are 18 wide and start at 14, 32, 50 or 68, so neighbours share an edge and the stack
    // spans 14 to 86, centred on the grid.
    for (int i = 0; i < 3; ++i) block(14 + i * 18, 68, rgb(0x42A5F5));
    block(50, 50, rgb(0x42A5F5));
    block(68, 68, rgb(0xFFCA28));
    block(68, 50, rgb(0xFFCA28));
    block(32, 50, rgb(0xEF5350));
    block(32, 32, rgb(0xEF5350));
    block(50, 14, rgb(0x66BB6A));
    block(50, 32, rgb(0x66BB6A));
    block(68, 32, rgb(0x66BB6A));
}

}  // namespace

const GameDescriptor& describeTetris() {
    // A function-local static is built once, so the returned reference stays valid for later
    // callers.
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("tetris");
        g.hubKey = QStringLiteral("tetris");
        g.rewardKey = QStringLiteral("tetris");
        g.name = {QStringLiteral("Character Blocks"), QStringLiteral("汉字方块")};
        g.title = {QStringLiteral("Tetris"), QStringLiteral("方块")};
        g.emoji = QStringLiteral("🧱");
        g.zone = GameZoneId::speed;
        g.exit.emoji = QStringLiteral("🧱");
        g.exit.accent = QColor::fromRgba(0xFF9C27B0);
        g.chip = {QStringLiteral("🧱"), QStringLiteral("Tetris"), QColor::fromRgba(0xFFFB923C)};
        g.hostPage.pageName = QStringLiteral("TetrisGameWidget");
        g.paintTile = paintTetrisTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
