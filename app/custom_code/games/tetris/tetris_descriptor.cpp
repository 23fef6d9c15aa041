#include "app/custom_code/games/tetris/tetris_descriptor.h"

namespace quillon {

const GameDescriptor& describeTetris() {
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
        return g;
    }();
    return d;
}

}  // namespace quillon
