#include "app/custom_code/games/pacman/pacman_descriptor.h"

namespace quillon {

const GameDescriptor& describePacman() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("pacman");
        g.hubKey = QStringLiteral("pacman");
        g.rewardKey = QStringLiteral("pacman");
        g.name = {QStringLiteral("Maze Chase"), QStringLiteral("字·吃豆豆")};
        g.title = {QStringLiteral("Maze Chase"), QStringLiteral("字·吃豆豆")};
        g.emoji = QStringLiteral("👾");
        g.zone = GameZoneId::puzzle;
        g.exit.emoji = QStringLiteral("👾");
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.exit.message = GameExitFacts::Message::currentGame;
        g.chip = {QStringLiteral("👻"), QStringLiteral("Pac-Man"), QColor::fromRgba(0xFFFACC15)};
        g.launchConfig = nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}, {"maze", "classic"}});
        g.totalRounds = 5;
        g.hostPage.pageName = QStringLiteral("PacManGameWidget");
        g.hostPage.frame = GamePageFrame::shell;
        return g;
    }();
    return d;
}

}  // namespace quillon
