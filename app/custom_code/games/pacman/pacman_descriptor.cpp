/*
 * Holds the fixed facts under which the game is listed and paints its tile, a yellow pie with an
 * open mouth facing a pink ghost. describePacman fills the record on its first call and hands out
 * the same object from then on, with the tile painter stored in it as a function.
 */
#include "app/custom_code/games/pacman/pacman_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintPacmanTile(QPainter& p) {
    fill(p, rgb(0xFFEE58));
    // Qt counts pie angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 35 and spanning 290 ends at 325, which leaves a mouth of 70 degrees open to the
    // right.
    p.drawPie(QRectF(6, 26, 48, 48), 35 * 16, 290 * 16);
    fill(p, rgb(0xFFF59D));
    p.drawEllipse(QPointF(62, 50), 4, 4);
    fill(p, rgb(0xEC407A));
    QPainterPath ghost;
    ghost.moveTo(70, 72);
    ghost.lineTo(70, 46);
    // The negative sweep runs clockwise from the left side over the top to (94, 46), which makes
    // the head.
    ghost.arcTo(QRectF(70, 30, 24, 32), 180, -180);
    ghost.lineTo(94, 72);
    // Three teeth, each 8 wide, from right to left: the first goes by (90, 66) to (86, 72), and
    // the last ends at (70, 72), where the path began.
    for (int i = 0; i < 3; ++i) {
        ghost.lineTo(94 - i * 8 - 4, 66);
        ghost.lineTo(94 - (i + 1) * 8, 72);
    }
    ghost.closeSubpath();
    p.drawPath(ghost);
    fill(p, Qt::white);
    p.drawEllipse(QPointF(77, 46), 4, 4.5);
    p.drawEllipse(QPointF(87, 46), 4, 4.5);
    fill(p, rgb(0x1A237E));
    p.drawEllipse(QPointF(78, 47), 2, 2);
    p.drawEllipse(QPointF(88, 47), 2, 2);
}

}  // namespace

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
        // The same three settings as PacmanGame::defaultConfig; a change here has to be made there
        // too.
        g.launchConfig = nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}, {"maze", "classic"}});
        g.totalRounds = 5;
        g.hostPage.pageName = QStringLiteral("PacManGameWidget");
        g.hostPage.frame = GamePageFrame::shell;
        g.paintTile = paintPacmanTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
