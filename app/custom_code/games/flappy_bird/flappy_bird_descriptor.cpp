/*
 * Gathers the game's ids, its names in English and Chinese, its exit facts, chip, start settings
 * and tile painter into one record. The painter is stored as a function, so a tile is drawn only
 * when the holder of the record calls it.
 */
#include "app/custom_code/games/flappy_bird/flappy_bird_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintFlappyBirdTile(QPainter& p) {
    fill(p, rgb(0x66BB6A), rgb(0x2E7D32), 2);
    // Each post carries a lip 4 units wider on both sides. The lips end at y = 36 and begin again
    // at y = 64, so the bird's point at y = 50 is the middle of the gap.
    p.drawRect(QRectF(70, 0, 20, 34));
    p.drawRect(QRectF(66, 28, 28, 8));
    p.drawRect(QRectF(70, 66, 20, 34));
    p.drawRect(QRectF(66, 64, 28, 8));
    bird(p, rgb(0xFFCA28), QPointF(38, 50), 1.0);
}

}  // namespace

const GameDescriptor& describeFlappyBird() {
    // Filled by the lambda on the first call and kept until the program ends, so the returned
    // reference stays valid.
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("flappy_bird");
        g.hubKey = QStringLiteral("flappy_bird");
        g.rewardKey = QStringLiteral("flappy_bird");
        g.name = {QStringLiteral("Flappy Gates"), QStringLiteral("飞越拼音门")};
        g.title = {QStringLiteral("Flappy Gates"), QStringLiteral("飞越拼音门")};
        g.emoji = QStringLiteral("🐦");
        g.zone = GameZoneId::action;
        g.exit.emoji = QStringLiteral("🐦");
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.exit.message = GameExitFacts::Message::currentGame;
        g.chip = {QStringLiteral("🐦"), QStringLiteral("Flappy"), QColor::fromRgba(0xFF38BDF8)};
        g.launchConfig = nlohmann::ordered_json({{"mode", "character"}, {"difficulty", "easy"}, {"theme", "sky"}});
        g.paintTile = paintFlappyBirdTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
