#include "app/custom_code/games/egg_catch/egg_catch_descriptor.h"

namespace quillon {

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
        return g;
    }();
    return d;
}

}  // namespace quillon
