#include "app/custom_code/games/character_finder/character_finder_descriptor.h"

namespace quillon {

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
        return g;
    }();
    return d;
}

}  // namespace quillon
