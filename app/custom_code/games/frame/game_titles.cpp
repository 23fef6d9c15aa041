/*
 * Turns keys into bilingual titles, a game's through the catalog and a learning mode's through
 * fixed strings.
 */
#include "app/custom_code/games/frame/game_titles.h"

#include "app/custom_code/games/registry/game_catalog.h"

namespace quillon {

GameTitle gameTitle(const QString& hubKey) {
    const GameDescriptor* game = GameCatalog::byHubKey(hubKey);
    // An unknown key fills both language slots, so the title is never left blank for it.
    return game ? game->title : GameTitle{hubKey, hubKey};
}

LearningModeTitle learningModeTitle(const QString& mode) {
    if (mode == QLatin1String("pinyin"))
        return {{QStringLiteral("Pinyin Mode"), QStringLiteral("拼音模式")}, {QStringLiteral("Pinyin"), QStringLiteral("拼音")}};
    // Keys are compared exactly, case included: "Word" would fall through to the character mode.
    if (mode == QLatin1String("ci") || mode == QLatin1String("word"))
        return {{QStringLiteral("Word Mode"), QStringLiteral("词语模式")}, {QStringLiteral("Words"), QStringLiteral("词语")}};
    return {{QStringLiteral("Character Mode"), QStringLiteral("认字模式")},
            {QStringLiteral("Characters"), QStringLiteral("认字")}};
}

}  // namespace quillon
