#include "app/custom_code/games/flappy_bird/flappy_bird_descriptor.h"

namespace quillon {

const GameDescriptor& describeFlappyBird() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("flappy_bird");
        g.hubKey = QStringLiteral("flappy_bird");
        g.rewardKey = QStringLiteral("flappy_bird");
        g.name = {QStringLiteral("Flappy Gates"), QStringLiteral("飞越拼音门")};
        g.title = {QStringLiteral("Flappy Gates"), QStringLiteral("飞越拼音门")};
        g.emoji = QStringLiteral("🐦");
        g.zone = GameZoneId::action;
        g.exit.emoji = QStringLiteral("🐦");
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.exit.message = GameExitFacts::Message::currentGame;
        g.chip = {QStringLiteral("🐦"), QStringLiteral("Flappy"), QColor::fromRgba(0xFF38BDF8)};
        g.launchConfig = nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}, {"theme", "sky"}});
        return g;
    }();
    return d;
}

}  // namespace quillon
