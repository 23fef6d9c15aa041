#include "app/custom_code/games/bubble_pop/bubble_pop_descriptor.h"

namespace quillon {

const GameDescriptor& describeBubblePop() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("bubble_pop");
        g.hubKey = QStringLiteral("bubble_pop");
        g.rewardKey = QStringLiteral("bubble_pop");
        g.name = {QStringLiteral("Bubble Pop"), QStringLiteral("泡泡乐")};
        g.title = {QStringLiteral("Bubble"), QStringLiteral("泡泡")};
        g.emoji = QStringLiteral("🫧");
        g.zone = GameZoneId::memory;
        g.exit.emoji = QStringLiteral("🫧");
        g.exit.accent = QColor::fromRgba(0xFF03A9F4);
        g.chip = {QStringLiteral("🫧"), QStringLiteral("Bubble"), QColor::fromRgba(0xFF22D3EE)};
        g.hostPage.pageName = QStringLiteral("BubblePopGameWidget");
        return g;
    }();
    return d;
}

}  // namespace quillon
