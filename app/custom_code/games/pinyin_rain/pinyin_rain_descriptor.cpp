#include "app/custom_code/games/pinyin_rain/pinyin_rain_descriptor.h"

namespace quillon {

const GameDescriptor& describePinyinRain() {
    static const GameDescriptor d = [] {
        GameDescriptor g;
        g.roomId = QStringLiteral("pinyin_rain");
        g.hubKey = QStringLiteral("pinyin_rain");
        g.rewardKey = QStringLiteral("pinyin_rain");
        g.name = {QStringLiteral("Pinyin Rain"), QStringLiteral("拼音雨")};
        g.title = {QStringLiteral("Rain"), QStringLiteral("拼音雨")};
        g.emoji = QStringLiteral("🌧️");
        g.zone = GameZoneId::speed;
        g.exit.emoji = QStringLiteral("🌧️");
        g.exit.accent = QColor::fromRgba(0xFF2196F3);
        g.chip = {QStringLiteral("🌧"), QStringLiteral("Pinyin Rain"), QColor::fromRgba(0xFF60A5FA)};
        g.hostPage.pageName = QStringLiteral("PinyinRainGameWidget");
        return g;
    }();
    return d;
}

}  // namespace quillon
