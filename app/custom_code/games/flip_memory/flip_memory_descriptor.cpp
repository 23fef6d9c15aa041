/*
 * Holds the fixed facts of the flip board, from its ids and bilingual names to its tile painter,
 * exit look and host page. The record is put together on the first call, and later calls return a
 * reference to the same object.
 */
#include "app/custom_code/games/flip_memory/flip_memory_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintFlipMemoryTile(QPainter& p) {
    // The two rectangles overlap from x 44 to 54, so the order of these calls decides which card
    // lies on top.
    card(p, QRectF(14, 22, 40, 56), rgb(0x7E57C2), -12, QString());
    card(p, QRectF(44, 20, 40, 56), rgb(0xEF5350), 10, QStringLiteral("字"));
}

}  // namespace

const GameDescriptor& describeFlipMemory() {
    // Initialised once, even when threads race to the first call.
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("flip_game");
        g.hubKey = QStringLiteral("flip");
        g.rewardKey = QStringLiteral("flip");
        g.name = {QStringLiteral("Flip Memory"), QStringLiteral("翻牌记忆")};
        g.title = {QStringLiteral("Flip"), QStringLiteral("翻转")};
        g.emoji = QStringLiteral("🎴");
        g.zone = GameZoneId::memory;
        g.exit.emoji = QStringLiteral("🃏");
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.exit.message = GameExitFacts::Message::currentGame;
        g.chip = {QStringLiteral("🃏"), QStringLiteral("Memory"), QColor::fromRgba(0xFFA78BFA)};
        g.hostPage.pageName = QStringLiteral("FlipGameWidget");
        g.hostPage.frame = GamePageFrame::backButton;
        g.hostPage.mode = QStringLiteral("level4x4");
        g.paintTile = paintFlipMemoryTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
