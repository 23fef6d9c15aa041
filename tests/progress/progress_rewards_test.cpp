// The reward rules: what a finished game earns, the level walk and its tiers,
// and the game achievements.

#include "tests/progress/progress_fixture.h"

#include "app/loomwork/prefs/preferences_batch.h"

#include <functional>

namespace quillon::test {
namespace {

using ProgressRewardsTest = ProgressTest;

// One row of the award table: the stored progress, the call, the reward it returns and the totals
// afterwards. The test lays a base of 50 coins under each row, so the coins in the last part
// include them.
struct AwardCase {
    const char* name;
    std::function<void(PreferencesBatch&)> given;  // the stored progress before the award
    struct {
        const char* gameKey;
        int score, stars, bonusXP;
        // Left empty, the level follows from the XP. In the row with 12, 45 + 25 = 70 XP passes
        // the 50 of level one, yet leveledUp stays false, and level_5 and level_10 are earned from
        // the override.
        std::optional<int> levelOverride;
    } award;
    // A game pays 10 XP plus 5 for each star plus the bonus, and 2 coins plus 1 for each star. Two
    // stars with a bonus of 7 give 10 + 10 + 7 = 27 XP and 4 coins. Negative stars and a negative
    // bonus are taken as 0, which leaves 10 XP and 2 coins.
    struct {
        int xp, coins;
        bool leveledUp;
        int level;
        bool newHighScore;
        QStringList newAchievements;
    } reward;
    // gamesToday stays 0 for the flash card and write pad quiz rows, although they pay and earn
    // first_win like the other games.
    struct {
        int totalXP, coins, perfectGames, gamesToday;
    } after;
};

// The test calls the function of every row, and calling an empty std::function throws. Rows with
// nothing to add therefore pass this one.
void none(PreferencesBatch&) {}

// clang-format off
const AwardCase kAwards[] = {
    {"a new pupil's three-star game", none,
     {"snake", 120, 3, 0, {}}, {25, 5, false, 1, true, {"first_win", "perfect_star"}}, {25, 55, 1, 1}},
    {"one star past the first level", [](PreferencesBatch& b) { b.setInt("gp_totalXP", 49); },
     {"bird", 10, 1, 0, {}}, {15, 3, true, 2, true, {"first_win"}}, {64, 53, 0, 1}},
    {"bonus XP on top", none,
     {"flip", 3, 2, 7, {}}, {27, 4, false, 1, true, {"first_win"}}, {27, 54, 0, 1}},
    {"equalling the best is no best", [](PreferencesBatch& b) { b.setInt("gp_highScore_tetris", 30); },
     {"tetris", 30, 1, 0, {}}, {15, 3, false, 1, false, {"first_win"}}, {15, 53, 0, 1}},
    {"flash cards count as a game but not as one played today", none,
     {"flipcard", 8, 2, 0, {}}, {20, 4, false, 1, true, {"first_win"}}, {20, 54, 0, 0}},
    {"the write pad quiz likewise", none,
     {"writepad_quiz", 8, 2, 0, {}}, {20, 4, false, 1, true, {"first_win"}}, {20, 54, 0, 0}},
    {"the streak's achievements come with the next game",
     [](PreferencesBatch& b) {
         // The fixture's clock stands at 2024-06-12, so the last daily challenge was yesterday.
         // first_win is stored as earned, which leaves only the two streak achievements to be
         // reported as new.
         b.setInt("gp_streak", 7).setString("gp_lastDailyDate", "2024-06-11").setStringList("gp_achievements", {"first_win"});
     },
     {"snake", 1, 1, 0, {}}, {15, 3, false, 1, true, {"streak_3", "streak_7"}}, {15, 53, 0, 1}},
    {"reaching a hundred coins", [](PreferencesBatch& b) { b.setInt("gp_coins", 95).setInt("gp_gamesPlayed", 49); },
     {"pacman", 1, 3, 0, {}}, {25, 5, false, 1, true, {"first_win", "games_10", "games_50", "perfect_star", "coin_100"}},
     {25, 100, 1, 1}},
    {"level five by XP", [](PreferencesBatch& b) { b.setInt("gp_totalXP", 380).setInt("gp_perfectGames", 4); },
     {"stroke", 1, 3, 0, {}}, {25, 5, true, 5, true, {"first_win", "perfect_star", "perfect_5", "level_5"}},
     {405, 55, 5, 1}},
    {"with the override no award levels up", [](PreferencesBatch& b) { b.setInt("gp_totalXP", 45); },
     {"snake", 1, 3, 0, 12}, {25, 5, false, 12, true, {"first_win", "perfect_star", "level_5", "level_10"}},
     {70, 55, 1, 1}},
    {"negative stars and bonus count as none", none,
     {"snake", 1, -5, -100, {}}, {10, 2, false, 1, true, {"first_win"}}, {10, 52, 0, 1}},
    {"four stars are paid as four", none,
     {"snake", 1, 4, 0, {}}, {30, 6, false, 1, true, {"first_win"}}, {30, 56, 0, 1}},
};
// clang-format on

TEST_F(ProgressRewardsTest, WhatAFinishedGameEarns) {
    for (const AwardCase& c : kAwards) {
        SCOPED_TRACE(c.name);
        service_.reset();
        // All rows use the same folder, so totals and best scores of the row before have to go
        // first.
        prefs()->clear();
        PreferencesBatch given;
        given.setBool("gp_initialized", true).setInt("gp_coins", 50);
        // This comes after the base values so that a row can replace them. One stores 95 coins in
        // place of 50, and its three-star game then lands exactly on 100.
        c.given(given);
        prefs()->commit(given);
        GameProgressService& s = restart();
        // The override lives only in the service object, so it is set after the restart that
        // creates the object and before the award that uses it.
        s.setDevLevelOverride(c.award.levelOverride);

        const GameReward r = run(s.awardGameCompletion(c.award.gameKey, c.award.score, c.award.stars, c.award.bonusXP));
        EXPECT_EQ(r.xp, c.reward.xp);
        EXPECT_EQ(r.coins, c.reward.coins);
        EXPECT_EQ(r.leveledUp, c.reward.leveledUp);
        EXPECT_EQ(r.level, c.reward.level);
        EXPECT_EQ(r.newHighScore, c.reward.newHighScore);
        EXPECT_EQ(r.newAchievements, c.reward.newAchievements);
        EXPECT_EQ(s.totalXP(), c.after.totalXP);
        EXPECT_EQ(s.coins(), c.after.coins);
        EXPECT_EQ(s.perfectGames(), c.after.perfectGames);
        EXPECT_EQ(s.dailyGamesPlayed(), c.after.gamesToday);
        // The day counts as active for every row, also for those that add no game to today's
        // count.
        EXPECT_EQ(s.lastActiveDate(), today());
        // The override is not stored: a restart brings back the level of the XP.
        GameProgressService& r2 = restart();
        EXPECT_EQ(r2.totalXP(), c.after.totalXP);
        EXPECT_EQ(r2.coins(), c.after.coins);
        EXPECT_EQ(r2.devLevelOverride(), std::nullopt);
    }
}

TEST_F(ProgressRewardsTest, ARoundThatScoredNothingEarnsNothingAndCountsAsNoGame) {
    GameProgressService& s = service();
    run(s.awardGameCompletion("snake", 4, 1));
    // The local today is a count of games and hides the fixture's today() for the rest of this
    // test.
    const int xp = s.totalXP(), coins = s.coins(), games = s.gamesPlayed(), today = s.dailyGamesPlayed();
    for (const int score : {0, -4}) {
        SCOPED_TRACE(score);
        // The star and the bonus of 5 would pay on their own, but a score of 0 or less cancels the
        // whole reward.
        const GameReward r = run(s.awardGameCompletion("whack_bunny", score, 1, 5));
        EXPECT_FALSE(r.scored);
        // Nothing had to be saved, so this is not a failed save. Callers tell the two apart by
        // scored and stored.
        EXPECT_TRUE(r.stored);
        EXPECT_EQ(r.xp, 0);
        EXPECT_EQ(r.coins, 0);
        EXPECT_FALSE(r.newHighScore);
        EXPECT_TRUE(r.newAchievements.isEmpty());
        EXPECT_EQ(r.level, s.level());
        EXPECT_EQ(s.totalXP(), xp);
        EXPECT_EQ(s.coins(), coins);
        EXPECT_EQ(s.gamesPlayed(), games);
        EXPECT_EQ(s.dailyGamesPlayed(), today);
        EXPECT_FALSE(s.highScore("whack_bunny").has_value());
    }
    EXPECT_EQ(restart().gamesPlayed(), games);
}

TEST_F(ProgressRewardsTest, DoubledCoinsLastAsManyGamesAsStored) {
    service_.reset();
    prefs()->setInt("gp_doubleCoinGames", 2);
    GameProgressService& s = restart();
    // Two stars pay 4 coins, doubled to 8 while games are left on the counter. The stored 2 covers
    // the first two awards, and the third pays the plain 4.
    EXPECT_EQ(run(s.awardGameCompletion("snake", 1, 2)).coins, 8);
    EXPECT_EQ(run(s.awardGameCompletion("snake", 1, 2)).coins, 8);
    EXPECT_EQ(run(s.awardGameCompletion("snake", 1, 2)).coins, 4);
    EXPECT_EQ(restart().doubleCoinGames(), 0);
}

TEST_F(ProgressRewardsTest, EachGameAchievementIsEarnedOnce) {
    GameProgressService& s = service();
    // The scores start at 1 because a round without a score is not counted. One star each keeps
    // the other marks out of reach: eleven games bring 165 XP, which is level 3, and 50 + 33 = 83
    // coins.
    for (int i = 1; i <= 9; ++i) run(s.awardGameCompletion("snake", i, 1));
    EXPECT_EQ(run(s.awardGameCompletion("snake", 10, 1)).newAchievements, QStringList{"games_10"});
    EXPECT_TRUE(run(s.awardGameCompletion("snake", 11, 1)).newAchievements.isEmpty());
    EXPECT_EQ(s.achievements(), (QStringList{"first_win", "games_10"}));
}

TEST_F(ProgressRewardsTest, AnAwardNotifiesOnlyThroughTheGamePlayedToday) {
    int heard = 0;
    const auto id = service().addListener([&] { ++heard; });
    run(service().awardGameCompletion("snake", 1, 1));
    EXPECT_EQ(heard, 1);
    run(service().awardGameCompletion("flipcard", 1, 1));
    // Flash cards do not add to the games played today, and the notification hangs on that count.
    // The award is paid, but the listeners hear nothing of it.
    EXPECT_EQ(heard, 1);
    service().removeListener(id);
}

TEST_F(ProgressRewardsTest, TheLevelWalkAtEveryTierBoundary) {
    // The totals at which levels begin: 50, 80 and 110 XP pass levels 1 to 3,
    // then level n takes 40n - 10, so level n >= 4 begins at 20n^2 - 30n + 40.
    struct Boundary {
        const char* tier;
        int level;
        int firstXP;
    };
    const Boundary boundaries[] = {
        {"Learner", 1, 0},      {"Apprentice", 3, 130},      {"Diligent", 5, 390},   {"Top Student", 8, 1080},
        {"Bachelor", 12, 2560}, {"Licentiate", 17, 5310},    {"Graduate", 23, 9930}, {"Academician", 30, 17140},
        {"Scholar", 39, 29290}, {"Grand Master", 50, 48540},
    };
    // It stays null for the first row, since there is no tier below level 1 and no total below 0
    // XP to try.
    const char* previousTier = nullptr;
    for (const Boundary& b : boundaries) {
        SCOPED_TRACE(b.tier);
        service_.reset();
        prefs()->setInt("gp_totalXP", b.firstXP);
        GameProgressService& s = restart();
        EXPECT_EQ(s.level(), b.level);
        // At the exact total the new level has begun with nothing in it yet, so the boundary
        // belongs to the higher level.
        EXPECT_EQ(s.xpInCurrentLevel(), 0);
        EXPECT_EQ(s.currentTier().englishName, QString::fromLatin1(b.tier));
        EXPECT_EQ(s.currentTier().minLevel, b.level);
        if (previousTier) {
            service_.reset();
            // One XP less must still be the level and the tier before. For "Apprentice" that is
            // 129 XP: level 2, still "Learner", with 79 of 80 XP.
            prefs()->setInt("gp_totalXP", b.firstXP - 1);
            // This restart replaces the service once more, so s must not be used after it.
            GameProgressService& below = restart();
            EXPECT_EQ(below.level(), b.level - 1);
            EXPECT_EQ(below.xpInCurrentLevel(), below.xpForNextLevel() - 1);
            EXPECT_EQ(below.currentTier().englishName, QString::fromLatin1(previousTier));
        }
        previousTier = b.tier;
    }
}

TEST_F(ProgressRewardsTest, TheFirstLevelsAndWhatEachTakes) {
    // Each start is the sum of what the levels before it take: 50, then 50 + 80 = 130, then 130 +
    // 110 = 240. The two arrays have to be changed together.
    const int firstXP[] = {0, 50, 130, 240, 390, 580, 810, 1080};
    const int takes[] = {50, 80, 110, 150, 190, 230, 270, 310};
    for (int level = 1; level <= 8; ++level) {
        service_.reset();
        // One XP past the start puts the total clearly inside the level, so xpInCurrentLevel()
        // must be 1 at every step.
        prefs()->setInt("gp_totalXP", firstXP[level - 1] + 1);
        GameProgressService& s = restart();
        EXPECT_EQ(s.level(), level);
        EXPECT_EQ(s.xpInCurrentLevel(), 1);
        EXPECT_EQ(s.xpForNextLevel(), takes[level - 1]);
    }
    // 49 XP and a one-star game: level 2 with 14 of 80.
    service_.reset();
    prefs()->setInt("gp_totalXP", 49);
    GameProgressService& s = restart();
    run(s.awardGameCompletion("snake", 1, 1));
    // 49 + 15 = 64 XP, and the 50 of level one are used up, which leaves 14.
    EXPECT_EQ(s.xpInCurrentLevel(), 14);
    EXPECT_EQ(s.xpForNextLevel(), 80);
}

TEST_F(ProgressRewardsTest, TheDeveloperOverrideStandsForTheLevel) {
    GameProgressService& s = service();
    int heard = 0;
    const auto id = s.addListener([&] { ++heard; });
    s.setDevLevelOverride(12);
    EXPECT_EQ(s.level(), 12);
    EXPECT_EQ(s.currentTier().englishName, QStringLiteral("Bachelor"));
    EXPECT_EQ(s.xpForNextLevel(), 40 * 12 - 10);
    // The pupil's real XP say nothing about progress within a level that was set by hand, so it
    // reads as 0.
    EXPECT_EQ(s.xpInCurrentLevel(), 0);
    s.setDevLevelOverride(0);  // refused
    // Levels start at 1. A refused value leaves the override that was in force and does not clear
    // it.
    EXPECT_EQ(s.devLevelOverride(), 12);
    s.setDevLevelOverride(std::nullopt);
    EXPECT_EQ(s.level(), 1);
    // Setting and clearing the override each notify once, and the refused 0 does not.
    EXPECT_EQ(heard, 2);
    s.removeListener(id);
}

}  // namespace
}  // namespace quillon::test
