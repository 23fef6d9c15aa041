#include "app/custom_code/games/stroke_order_race/stroke_order_race_descriptor.h"

namespace quillon {

const GameDescriptor& describeStrokeOrderRace() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("stroke_order");
        g.hubKey = QStringLiteral("stroke_order");
        g.rewardKey = QStringLiteral("stroke");
        g.name = {QStringLiteral("Stroke Order Race"), QStringLiteral("笔顺竞赛")};
        g.title = {QStringLiteral("Stroke"), QStringLiteral("笔顺")};
        g.emoji = QStringLiteral("✍️");
        g.zone = GameZoneId::speed;
        g.exit.emoji = QStringLiteral("✍️");
        g.exit.accent = QColor::fromRgba(0xFF5E35B1);
        g.chip = {QStringLiteral("✍"), QStringLiteral("Stroke"), QColor::fromRgba(0xFF10B981)};
        g.hostPage.pageName = QStringLiteral("StrokeOrderRaceWidget");
        g.hostPage.frame = GamePageFrame::noSafeArea;
        return g;
    }();
    return d;
}

}  // namespace quillon
