#include "app/custom_code/games/space_shooter/space_shooter_descriptor.h"

namespace quillon {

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
        g.exit.accent = QColor::fromRgba(0xFF4FC3F7);
        g.exit.title = {QStringLiteral("Quit Mission?"), QStringLiteral("退出任务？")};
        g.exit.ownMessage = {QStringLiteral("Current mission progress will be lost."),
                             QStringLiteral("当前任务进度将会丢失。")};
        g.chip = {QStringLiteral("🚀"), QStringLiteral("Space"), QColor::fromRgba(0xFF818CF8)};
        g.launchConfig = nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}, {"theme", "nebula"}});
        return g;
    }();
    return d;
}

}  // namespace quillon
