/*
 * Supplies the fixed facts of the reading game and the painter of its hub tile, an open book. The
 * facts are built on the first call and shared afterwards, with the painter stored among them as a
 * function.
 */
#include "app/custom_code/games/comprehension/comprehension_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintComprehensionTile(QPainter& p) {
    fill(p, rgb(0x1E88E5));
    p.drawRoundedRect(QRectF(8, 22, 84, 60), 6, 6);
    fill(p, Qt::white, rgb(0xBDBDBD), 1);
    QPainterPath left;
    left.moveTo(50, 30);
    left.quadTo(32, 22, 14, 28);
    left.lineTo(14, 76);
    left.quadTo(32, 70, 50, 78);
    left.closeSubpath();
    p.drawPath(left);
    // Mirrors the left page by x' = 100 - x: the outer edge at 14 lands on 86, while the spine at
    // 50 stays put, so the pages meet. Reshaping the left page reshapes both.
    p.drawPath(QTransform(-1, 0, 0, 1, 100, 0).map(left));
    p.setPen(QPen(rgb(0x90A4AE), 2.5, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        // Each line drops 2 units towards the spine and its partner rises again by as much,
        // mirrored about x = 50.
        p.drawLine(QPointF(20, 40 + i * 9), QPointF(44, 42 + i * 9));
        p.drawLine(QPointF(56, 42 + i * 9), QPointF(80, 40 + i * 9));
    }
}

}  // namespace

const GameDescriptor& describeComprehension() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("comprehension");
        g.hubKey = QStringLiteral("reading_comprehension");
        g.name = {QStringLiteral("Reading Comprehension"), QStringLiteral("阅读理解")};
        g.title = {QStringLiteral("Comprehension"), QStringLiteral("阅读理解")};
        g.emoji = QStringLiteral("📘");
        g.zone = GameZoneId::word;
        g.exit.emoji = QStringLiteral("📚");
        g.exit.accent = QColor::fromRgba(0xFF4CAF50);
        g.exit.message = GameExitFacts::Message::currentGame;
        g.chip = {QStringLiteral("📖"), QStringLiteral("Comprehension"), QColor::fromRgba(0xFFFBBF24)};
        // This grade level belongs to the launch configuration and is separate from the host
        // page's own value of 1 below; changing one does not change the other.
        g.launchConfig = nlohmann::ordered_json({{"gradeLevel", 3}});
        g.hostPage.pageName = QStringLiteral("ReadingComprehensionGameWidget");
        g.hostPage.frame = GamePageFrame::reading;
        g.hostPage.gradeLevel = 1;
        g.hostPage.dailyTask = true;
        g.hostPage.model = false;
        g.paintTile = paintComprehensionTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
