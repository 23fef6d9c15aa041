/*
 * Supplies the fixed facts of whack-a-bunny as one shared GameDescriptor: its ids, texts, colours,
 * starting configuration and the function that draws its tile. WhackBunnyGame::descriptor() hands
 * out the address of this same object.
 */
#include "app/custom_code/games/whack_bunny/whack_bunny_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintWhackBunnyTile(QPainter& p) {
    // Later shapes cover earlier ones, so the order matters: the head (y 32 to 76) hides the lower
    // ends of the ears (y 8 to 42) and overlaps the top edge of the dark hole, which starts at y
    // 70. The pink and black details come last.
    fill(p, rgb(0x5D4037));
    p.drawEllipse(QRectF(10, 70, 80, 22));
    fill(p, Qt::white, rgb(0xE0E0E0), 2);
    p.drawEllipse(QRectF(32, 8, 12, 34));
    p.drawEllipse(QRectF(56, 8, 12, 34));
    p.drawEllipse(QRectF(26, 32, 48, 44));
    fill(p, rgb(0xF8BBD0));
    p.drawEllipse(QRectF(35, 13, 6, 24));
    p.drawEllipse(QRectF(59, 13, 6, 24));
    p.drawEllipse(QPointF(50, 60), 4, 3);
    fill(p, rgb(0x212121));
    p.drawEllipse(QPointF(41, 50), 3.5, 3.5);
    p.drawEllipse(QPointF(59, 50), 3.5, 3.5);
}

}  // namespace

const GameDescriptor& describeWhackBunny() {
    // Built on the first call and kept until the program ends, so references and pointers to it
    // stay valid.
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("whack_bunny");
        g.hubKey = QStringLiteral("whack_bunny");
        g.rewardKey = QStringLiteral("whack_bunny");
        g.name = {QStringLiteral("Whack-a-Bunny"), QStringLiteral("打兔子")};
        g.title = {QStringLiteral("Whack-a-Bunny"), QStringLiteral("打兔子")};
        g.emoji = QStringLiteral("🐰");
        g.zone = GameZoneId::action;
        g.exit.emoji = QStringLiteral("🐰");
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.chip = {QStringLiteral("🐰"), QStringLiteral("Bunny"), QColor::fromRgba(0xFFF472B6)};
        g.launchConfig = nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}});
        g.hostPage.pageName = QStringLiteral("WhackBunnyGameWidget");
        g.paintTile = paintWhackBunnyTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
