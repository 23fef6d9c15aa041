#include "app/custom_code/games/ci_crossword/ci_crossword_descriptor.h"

namespace quillon {

const GameDescriptor& describeCiCrossword() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("crossword");
        g.hubKey = QStringLiteral("crossword");
        g.rewardKey = QStringLiteral("ci_crossword");
        g.name = {QStringLiteral("Word Crossword"), QStringLiteral("词语填字")};
        g.title = {QStringLiteral("Crossword"), QStringLiteral("填字")};
        g.emoji = QStringLiteral("✏️");
        g.zone = GameZoneId::puzzle;
        g.exit.emoji = QStringLiteral("🧩");
        g.exit.accent = QColor::fromRgba(0xFF2196F3);
        g.chip = {QStringLiteral("🧩"), QStringLiteral("Crossword"), QColor::fromRgba(0xFFC084FC)};
        g.hostPage.pageName = QStringLiteral("CiCrosswordGameWidget");
        return g;
    }();
    return d;
}

}  // namespace quillon
