/*
 * Gathers the fixed facts of the bird nest game in one descriptor, from its keys and bilingual
 * names to its exit texts and host page. It also hands over the function that draws the hub tile,
 * so the picture is painted on demand.
 */
#include "app/custom_code/games/bird_nest/bird_nest_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintBirdNestTile(QPainter& p) {
    // Later shapes cover earlier ones: the bowl, its lighter rim, two eggs, then the bird.
    fill(p, rgb(0x8D6E63));
    p.drawEllipse(QRectF(14, 58, 72, 28));
    fill(p, rgb(0xA1887F));
    p.drawEllipse(QRectF(22, 56, 56, 16));
    fill(p, rgb(0xFFFFFF), rgb(0xBDBDBD), 1.5);
    p.drawEllipse(QRectF(36, 56, 12, 14));
    p.drawEllipse(QRectF(50, 56, 12, 14));
    bird(p, rgb(0x42A5F5), QPointF(46, 34), 0.9);
}

}  // namespace

const GameDescriptor& describeBirdNest() {
    // Built on the first call and kept until the program ends, so pointers to it, such as the one
    // BirdNestGame::descriptor() returns, stay valid.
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
        // fromRgba reads the top byte as alpha; without the leading FF the colour would be fully
        // transparent.
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.exit.message = GameExitFacts::Message::currentGame;
        g.chip = {QStringLiteral("🐦"), QStringLiteral("Bird Nest"), QColor::fromRgba(0xFFF59E0B)};
        g.hostPage.pageName = QStringLiteral("BirdGameWidget");
        g.hostPage.frame = GamePageFrame::backButton;
        g.paintTile = paintBirdNestTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
