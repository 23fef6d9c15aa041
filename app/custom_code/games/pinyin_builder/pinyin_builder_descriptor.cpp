#include "app/custom_code/games/pinyin_builder/pinyin_builder_descriptor.h"

namespace quillon {

const GameDescriptor& describePinyinBuilder() {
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
        return g;
    }();
    return d;
}

}  // namespace quillon
