#include "app/custom_code/games/sentence_builder/sentence_builder_descriptor.h"

namespace quillon {

const GameDescriptor& describeSentenceBuilder() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("sentence_builder");
        g.hubKey = QStringLiteral("sentence_builder");
        g.rewardKey = QStringLiteral("sentence");
        g.name = {QStringLiteral("Sentence Builder"), QStringLiteral("连词成句")};
        g.title = {QStringLiteral("Sentence"), QStringLiteral("造句")};
        g.emoji = QStringLiteral("📝");
        g.zone = GameZoneId::word;
        g.exit.emoji = QStringLiteral("📝");
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.exit.message = GameExitFacts::Message::currentGame;
        g.chip = {QStringLiteral("📝"), QStringLiteral("Sentence"), QColor::fromRgba(0xFF93C5FD)};
        g.hostPage.pageName = QStringLiteral("SentenceBuilderWidget");
        g.hostPage.frame = GamePageFrame::noSafeArea;
        return g;
    }();
    return d;
}

}  // namespace quillon
