/*
 * Draws the hub tile of the game and builds its one GameDescriptor. The descriptor carries the
 * painter as a function in paintTile, so no drawing happens while it is built. The same object is
 * handed by reference to each caller.
 */
#include "app/custom_code/games/sentence_builder/sentence_builder_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintSentenceBuilderTile(QPainter& p) {
    const QColor colours[] = {rgb(0xEF5350), rgb(0x42A5F5), rgb(0x66BB6A), rgb(0xFFA726)};
    const QString words[] = {QStringLiteral("我"), QStringLiteral("爱"), QStringLiteral("读"),
                             QStringLiteral("书")};
    // Tiles start at x = 8, 30, 52 and 74, 20 wide with gaps of 2, so the last ends at 94. Odd
    // ones sit 10 lower, ending at y = 70, clear of the line at 80.
    for (int i = 0; i < 4; ++i) {
        const QRectF r(8 + i * 22, i % 2 ? 46 : 36, 20, 24);
        fill(p, colours[i], rgb(0xFFFFFF), 2);
        p.drawRoundedRect(r, 4, 4);
        p.setPen(Qt::white);
        unitText(p, r, words[i], 14);
    }
    p.setPen(QPen(rgb(0x5D4037), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 80), QPointF(90, 80));
}

}  // namespace

const GameDescriptor& describeSentenceBuilder() {
    // A function-local static: built on the first call, even with several threads, and valid until
    // the program ends, so callers may keep the reference.
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("sentence_builder");
        g.hubKey = QStringLiteral("sentence_builder");
        // Differs from the two keys above: solo results are recorded under this shorter name.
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
        g.paintTile = paintSentenceBuilderTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
