#include "app/custom_code/games/bird_nest/bird_nest_descriptor.h"

namespace quillon {

const GameDescriptor& describeBirdNest() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("bird_nest");
        g.hubKey = QStringLiteral("bird");
        g.rewardKey = QStringLiteral("bird");
        g.name = {QStringLiteral("Bird Nest"), QStringLiteral("小鸟筑巢")};
        g.title = {QStringLiteral("Bird"), QStringLiteral("小鸟")};
        g.emoji = QStringLiteral("🐦");
        g.zone = GameZoneId::adventure;
        g.exit.emoji = QStringLiteral("🐣");
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.exit.message = GameExitFacts::Message::currentGame;
        g.chip = {QStringLiteral("🐦"), QStringLiteral("Bird Nest"), QColor::fromRgba(0xFFF59E0B)};
        g.hostPage.pageName = QStringLiteral("BirdGameWidget");
        g.hostPage.frame = GamePageFrame::backButton;
        return g;
    }();
    return d;
}

}  // namespace quillon
