#include "app/custom_code/games/treasure_island/treasure_island_descriptor.h"

namespace quillon {

const GameDescriptor& describeTreasureIsland() {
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
        return g;
    }();
    return d;
}

}  // namespace quillon
