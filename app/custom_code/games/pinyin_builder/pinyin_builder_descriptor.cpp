/*
 * Describes one game to the registry: its ids, names, colours and host page settings, plus a
 * painter for its hub tile that draws a small piano keyboard under a toned syllable.
 */
#include "app/custom_code/games/pinyin_builder/pinyin_builder_descriptor.h"

#include "app/custom_code/games/registry/tile_drawing.h"

namespace quillon {

namespace {

using namespace tile_drawing;

// The hub tile's picture, on the 100 x 100 grid.
void paintPinyinBuilderTile(QPainter& p) {
    fill(p, rgb(0x37474F));
    p.drawRoundedRect(QRectF(8, 30, 84, 48), 8, 8);
    // Six white keys 11 wide at a step of 13: the last runs from 78 to 89, inside the body that
    // ends at 92.
    for (int i = 0; i < 6; ++i) {
        fill(p, Qt::white);
        p.drawRoundedRect(QRectF(13 + i * 13, 36, 11, 38), 2, 2);
    }
    // Index 2 is left out, so the gap between the third and fourth white keys has no black key, as
    // between E and F on a piano.
    for (int i : {0, 1, 3, 4}) {
        fill(p, rgb(0x212121));
        p.drawRoundedRect(QRectF(21 + i * 13, 36, 7, 22), 1.5, 1.5);
    }
    p.setPen(rgb(0xFFCA28));
    unitText(p, QRectF(0, 4, 100, 24), QStringLiteral("pīn"), 18);
}

}  // namespace

const GameDescriptor& describePinyinBuilder() {
    // Built at the first call and kept, so the returned reference stays valid for later callers.
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("pinyin_builder");
        g.hubKey = QStringLiteral("pinyin_builder");
        g.rewardKey = QStringLiteral("bird");
        g.name = {QStringLiteral("Pinyin Builder"), QStringLiteral("拼音组合")};
        g.title = {QStringLiteral("Pinyin"), QStringLiteral("拼音")};
        g.emoji = QStringLiteral("🎹");
        g.zone = GameZoneId::memory;
        g.exit.emoji = QStringLiteral("🎹");
        g.exit.accent = QColor::fromRgba(0xFF2196F3);
        g.chip = {QStringLiteral("🎹"), QStringLiteral("Pinyin Builder"), QColor::fromRgba(0xFFF9A8D4)};
        g.hostPage.pageName = QStringLiteral("PinyinBuilderWidget");
        g.hostPage.frame = GamePageFrame::backButton;
        g.hostPage.back = GameBackAction::confirmExit;
        g.hostPage.mode = QStringLiteral("pinyinSelection");
        g.paintTile = paintPinyinBuilderTile;
        return g;
    }();
    return d;
}

}  // namespace quillon
