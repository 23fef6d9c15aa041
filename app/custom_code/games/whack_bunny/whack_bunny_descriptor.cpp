#include "app/custom_code/games/whack_bunny/whack_bunny_descriptor.h"

namespace quillon {

const GameDescriptor& describeWhackBunny() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("whack_bunny");
        g.hubKey = QStringLiteral("whack_bunny");
        g.rewardKey = QStringLiteral("whack_bunny");
        g.name = {QStringLiteral("Whack-a-Bunny"), QStringLiteral("打兔子")};
        g.title = {QStringLiteral("Whack-a-Bunny"), QStringLiteral("打兔子")};
        g.emoji = QStringLiteral("🐰");
        g.zone = GameZoneId::action;
        g.exit.emoji = QStringLiteral("🐰");
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.chip = {QStringLiteral("🐰"), QStringLiteral("Bunny"), QColor::fromRgba(0xFFF472B6)};
        g.launchConfig = nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}});
        g.hostPage.pageName = QStringLiteral("WhackBunnyGameWidget");
        return g;
    }();
    return d;
}

}  // namespace quillon
