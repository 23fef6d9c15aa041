/*
 * Builds the facts of bubble pop as one GameDescriptor and draws the picture for its tile. The
 * descriptor is filled on the first call and the same object is returned on each later one. The
 * tile painter is handed over as a function in paintTile, so nothing is drawn while the descriptor
 * is built.
 */
#include "app/custom_code/games/bubble_pop/bubble_pop_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintBubblePopTile(QPainter& p) {
    for (const auto& [c, r, col] :
         {std::tuple{QPointF(38, 56), 26.0, rgb(0x4FC3F7)}, std::tuple{QPointF(70, 34), 17.0, rgb(0xBA68C8)},
          std::tuple{QPointF(72, 74), 12.0, rgb(0x81C784)}}) {
        // The highlight starts a third of the radius up and left of the centre and reaches 1.3
        // radii. The far rim lies about 1.47 radii from there, so it gets the plain end colour:
        // for the radius of 26, the shading ends at 33.8.
        QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.3);
        g.setColorAt(0, QColor(255, 255, 255, 230));
        g.setColorAt(1, col);
        p.setBrush(g);
        p.setPen(QPen(col.darker(115), 2));
        p.drawEllipse(c, r, r);
        fill(p, QColor(255, 255, 255, 200));
        p.drawEllipse(c + QPointF(-r / 2.5, -r / 2.5), r / 5, r / 7);
    }
}

}  // namespace

const GameDescriptor& describeBubblePop() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("bubble_pop");
        g.hubKey = QStringLiteral("bubble_pop");
        g.rewardKey = QStringLiteral("bubble_pop");
        g.name = {QStringLiteral("Bubble Pop"), QStringLiteral("泡泡乐")};
        g.title = {QStringLiteral("Bubble"), QStringLiteral("泡泡")};
        g.emoji = QStringLiteral("🫧");
        g.zone = GameZoneId::memory;
        g.exit.emoji = QStringLiteral("🫧");
        g.exit.accent = QColor::fromRgba(0xFF03A9F4);
        g.chip = {QStringLiteral("🫧"), QStringLiteral("Bubble"), QColor::fromRgba(0xFF22D3EE)};
        g.hostPage.pageName = QStringLiteral("BubblePopGameWidget");
        g.paintTile = paintBubblePopTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
