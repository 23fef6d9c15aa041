#include "app/custom_code/games/comprehension/comprehension_descriptor.h"

namespace quillon {

const GameDescriptor& describeComprehension() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("comprehension");
        g.hubKey = QStringLiteral("reading_comprehension");
        g.name = {QStringLiteral("Reading Comprehension"), QStringLiteral("阅读理解")};
        g.title = {QStringLiteral("Comprehension"), QStringLiteral("阅读理解")};
        g.emoji = QStringLiteral("📘");
        g.zone = GameZoneId::word;
        g.exit.emoji = QStringLiteral("📚");
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.exit.message = GameExitFacts::Message::currentGame;
        g.chip = {QStringLiteral("📖"), QStringLiteral("Comprehension"), QColor::fromRgba(0xFFFBBF24)};
        g.launchConfig = nlohmann::ordered_json({{"gradeLevel", 3}});
        g.hostPage.pageName = QStringLiteral("ReadingComprehensionGameWidget");
        g.hostPage.frame = GamePageFrame::reading;
        g.hostPage.gradeLevel = 1;
        g.hostPage.dailyTask = true;
        g.hostPage.model = false;
        return g;
    }();
    return d;
}

}  // namespace quillon
