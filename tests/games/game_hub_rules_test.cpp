// The hub's window-free rules: the layout classes at their thresholds and
// the zone stars, read under each game's reward key from the real progress
// service (so the Word Zone can earn its stars).

#include "app/custom_code/games/frame/game_keys.h"
#include "app/pages/card/game/game_hub/game_hub_rules.h"
#include "app/pages/card/game/game_hub/game_zone.h"
#include "tests/games/game_env.h"

namespace quillon {
namespace {

TEST(GameHubRules, LayoutClassesAtTheirThresholds) {
    EXPECT_EQ(hubLayoutFor({599, 1000}), HubLayout::portraitPhone);
    EXPECT_EQ(hubLayoutFor({600, 1000}), HubLayout::tablet);
    EXPECT_EQ(hubLayoutFor({1000, 599}), HubLayout::landscapePhone);
    EXPECT_EQ(hubLayoutFor({700, 599}), HubLayout::portraitPhone);  // not more than 1.2 times as wide
    EXPECT_EQ(hubLayoutFor({1280, 800}), HubLayout::tablet);
}

TEST(GameHubRules, SixZonesOfThreeCoverEveryGameOnce) {
    QStringList all;
    for (const GameZone& z : gameZones()) {
        EXPECT_EQ(z.gameKeys.size(), 3);
        all += z.gameKeys;
    }
    EXPECT_EQ(all.removeDuplicates(), 0);
    EXPECT_EQ(all, GameKeys::hubKeys());
    EXPECT_EQ(gameInfo(QStringLiteral("flip")).titleZh, QStringLiteral("翻转"));
    EXPECT_EQ(gameInfo(QStringLiteral("unknown")).titleEn, QStringLiteral("unknown"));
}

TEST(GameHubRules, ZoneStarsCountTheGamesWithABestScoreUnderTheirRewardKeys) {
    test::GameEnv env;
    const GameZone& word = gameZones()[5];
    const GameZone& memory = gameZones()[4];
    EXPECT_EQ(zoneStars(word, *env.progress), 0);
    // The games report under their own keys: sentence, eggcatch, and pinyin builder under bird.
    QCoro::waitFor(env.progress->awardGameCompletion(QStringLiteral("sentence"), 8, 2));
    QCoro::waitFor(env.progress->awardGameCompletion(QStringLiteral("eggcatch"), 5, 1));
    EXPECT_EQ(zoneStars(word, *env.progress), 2);  // reading comprehension records no score
    QCoro::waitFor(env.progress->awardGameCompletion(QStringLiteral("flip"), 3, 1));
    QCoro::waitFor(env.progress->awardGameCompletion(QStringLiteral("bubble_pop"), 3, 1));
    EXPECT_EQ(zoneStars(memory, *env.progress), 2);
    QCoro::waitFor(env.progress->awardGameCompletion(QStringLiteral("bird"), 4, 1));
    EXPECT_EQ(zoneStars(memory, *env.progress), 3);
    // A score of 0 earns no star.
    QCoro::waitFor(env.progress->awardGameCompletion(QStringLiteral("ci_crossword"), 0, 0));
    EXPECT_EQ(zoneStars(gameZones()[2], *env.progress), 0);
    QCoro::waitFor(env.progress->awardGameCompletion(QStringLiteral("ci_crossword"), 6, 2));
    EXPECT_EQ(zoneStars(gameZones()[2], *env.progress), 1);
}

}  // namespace
}  // namespace quillon
