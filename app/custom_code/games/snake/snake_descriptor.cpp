#include "app/custom_code/games/snake/snake_descriptor.h"

namespace quillon {

const GameDescriptor& describeSnake() {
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
        g.launchConfig = nlohmann::ordered_json({{"mode", "buildCi"}, {"difficulty", "easy"}});
        g.hostPage.pageName = QStringLiteral("SnakeGameWidget");
        g.hostPage.frame = GamePageFrame::snake;
        return g;
    }();
    return d;
}

}  // namespace quillon
