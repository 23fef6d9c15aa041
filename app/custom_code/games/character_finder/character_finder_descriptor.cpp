/*
 * Describes the game to the rest of the program as one GameDescriptor: its keys, its names in
 * English and Chinese, its exit and chip colours, and the function that paints its hub tile. The
 * descriptor is built on the first call, and the same object is returned from then on.
 */
#include "app/custom_code/games/character_finder/character_finder_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintCharacterFinderTile(QPainter& p) {
    fill(p, rgb(0xFFF8E1), rgb(0x8D6E63), 2);
    p.drawRoundedRect(QRectF(10, 12, 60, 60), 6, 6);
    p.setPen(rgb(0x6D4C41));
    unitText(p, QRectF(10, 12, 60, 30), QStringLiteral("山 水"), 16, false);
    unitText(p, QRectF(10, 40, 60, 30), QStringLiteral("火 木"), 16, false);
    // The lens is partly transparent (alpha 120 of 255), so the characters drawn before it show
    // through.
    p.setBrush(QColor(179, 229, 252, 120));
    p.setPen(QPen(rgb(0x455A64), 6));
    p.drawEllipse(QPointF(54, 54), 18, 18);
    // The handle starts about 19.8 from the lens centre, inside the rim, which covers 15 to 21
    // (radius 18, pen 6), so no gap shows.
    p.setPen(QPen(rgb(0x5D4037), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(68, 68), QPointF(86, 86));
}

}  // namespace

const GameDescriptor& describeCharacterFinder() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("character_finder");
        g.hubKey = QStringLiteral("character_finder");
        g.rewardKey = QStringLiteral("character_finder");
        g.name = {QStringLiteral("Character Finder"), QStringLiteral("找词游戏")};
        g.title = {QStringLiteral("Finder"), QStringLiteral("找词")};
        g.emoji = QStringLiteral("🔍");
        g.zone = GameZoneId::puzzle;
        g.exit.emoji = QStringLiteral("🔎");
        g.exit.accent = QColor::fromRgba(0xFF009688);
        g.exit.stay = {QStringLiteral("Keep Finding"), QStringLiteral("继续找")};
        g.chip = {QStringLiteral("🔍"), QStringLiteral("Finder"), QColor::fromRgba(0xFF2DD4BF)};
        g.hostPage.pageName = QStringLiteral("CharacterFinderGameWidget");
        g.paintTile = paintCharacterFinderTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
