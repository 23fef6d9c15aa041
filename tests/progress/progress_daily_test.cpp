// The day: the streak across midnight, gaps and clock changes, the daily
// challenge's reward, and today's activity block.

#include "tests/progress/progress_fixture.h"

#include "app/loomwork/prefs/preferences_batch.h"

namespace quillon::test {
namespace {

using ProgressDailyTest = ProgressTest;

struct StreakCase {
    const char* name;
    const char* now;            // local time in Europe/London
    const char* lastCompleted;  // the stored last daily date
    int storedStreak;
    int streakAfterLoad;
    // The completion that follows, with 2 stars: XP paid (0: refused) and the streak after.
    int xp;
    int streakAfter;
};

const StreakCase kStreaks[] = {
    {"completed today", "2024-06-12T10:00:00", "2024-06-12", 4, 4, 0, 4},
    {"completed yesterday", "2024-06-12T10:00:00", "2024-06-11", 2, 2, 35, 3},
    {"two days ago", "2024-06-12T10:00:00", "2024-06-10", 5, 0, 35, 1},
    {"a week gap", "2024-06-12T10:00:00", "2024-06-05", 9, 0, 35, 1},
    {"bonus from a streak of three", "2024-06-12T10:00:00", "2024-06-11", 3, 3, 40, 4},
    {"bonus from a streak of seven", "2024-06-12T10:00:00", "2024-06-11", 7, 7, 45, 8},
    // Late on the 25-hour day when the clocks go back, 24 hours ago is still that day.
    {"late on the autumn change day", "2024-10-27T23:30:00", "2024-10-26", 5, 5, 40, 6},
    // Early on the day after the 23-hour day, 24 hours ago is two days back.
    {"early after the spring change day", "2024-04-01T00:30:00", "2024-03-31", 2, 2, 35, 3},
    {"just after midnight", "2024-06-12T00:00:30", "2024-06-11", 1, 1, 35, 2},
    // The clock set back over midnight: the completion "tomorrow" stands for today.
    {"the clock set back over midnight", "2024-06-11T23:55:00", "2024-06-12", 3, 3, 0, 3},
    // A clock days ahead, then put right: the streak is broken as for any gap.
    {"a clock put right after days ahead", "2024-06-12T10:00:00", "2024-06-17", 9, 0, 35, 1},
    {"an unreadable date", "2024-06-12T10:00:00", "12/06/2024", 6, 0, 35, 1},
};

TEST_F(ProgressDailyTest, TheStreakOverDaysGapsAndClockChanges) {
    for (const StreakCase& c : kStreaks) {
        SCOPED_TRACE(c.name);
        service_.reset();
        prefs()->commit(PreferencesBatch()
                            .setString("gp_lastDailyDate", c.lastCompleted)
                            .setInt("gp_streak", c.storedStreak)
                            .setInt("gp_totalXP", 0));
        at(c.now);
        GameProgressService& s = restart();
        EXPECT_EQ(s.streak(), c.streakAfterLoad);
        EXPECT_EQ(s.isDailyChallengeCompletedToday(), c.xp == 0);
        const GameReward r = run(s.completeDailyChallenge(2));
        EXPECT_EQ(r.xp, c.xp);
        EXPECT_EQ(r.coins, c.xp ? 7 : 0);
        EXPECT_EQ(s.streak(), c.streakAfter);
        EXPECT_EQ(restart().streak(), c.streakAfter);
    }
}

TEST_F(ProgressDailyTest, TheStreakGrowsFromOneDayToTheNextAcrossMidnight) {
    at("2024-06-12T23:59:00");
    GameProgressService& s = service();
    const GameReward first = run(s.completeDailyChallenge(3));
    EXPECT_EQ(first.xp, 40);
    EXPECT_EQ(first.coins, 8);
    EXPECT_EQ(s.streak(), 1);
    EXPECT_TRUE(s.isDailyChallengeCompletedToday());

    clock_.advanceSecs(120);
    EXPECT_FALSE(s.isDailyChallengeCompletedToday());
    GameProgressService& r = restart();
    EXPECT_EQ(r.streak(), 1);
    EXPECT_EQ(run(r.completeDailyChallenge(2)).xp, 35);
    EXPECT_EQ(r.streak(), 2);
    EXPECT_EQ(r.lastDailyDate(), QStringLiteral("2024-06-13"));
    // The next day's bonus follows the streak of two: 5 + 20 + 5 for 0 stars.
    clock_.advanceDays(1);
    EXPECT_EQ(run(r.completeDailyChallenge(0)).xp, 25);
    EXPECT_EQ(r.streak(), 3);
    clock_.advanceDays(1);
    EXPECT_EQ(run(r.completeDailyChallenge(0)).xp, 30);
}

TEST_F(ProgressDailyTest, ASecondCompletionTheSameDayEarnsNothing) {
    GameProgressService& s = service();
    run(s.completeDailyChallenge(3));
    const int xp = s.totalXP(), coins = s.coins();
    int heard = 0;
    const auto id = s.addListener([&] { ++heard; });
    const GameReward again = run(s.completeDailyChallenge(3));
    EXPECT_EQ(again.xp, 0);
    EXPECT_EQ(again.coins, 0);
    EXPECT_FALSE(again.leveledUp);
    EXPECT_EQ(again.level, s.level());
    EXPECT_TRUE(again.newAchievements.isEmpty());
    EXPECT_EQ(s.totalXP(), xp);
    EXPECT_EQ(s.coins(), coins);
    EXPECT_EQ(s.streak(), 1);
    EXPECT_EQ(heard, 0);
    s.removeListener(id);
}

TEST_F(ProgressDailyTest, TheThreeTasksCompleteTheDailyChallengeOnce) {
    GameProgressService& s = service();
    int heard = 0, streakHeard = -1;
    const auto id = s.addListener([&] {
        ++heard;
        streakHeard = s.streak();
    });
    s.recordDailyFlipCardDone();
    s.recordDailyLearningTaskDone();
    s.recordDailyQuizCompleted();  // a mission of its own, not one of the three
    EXPECT_EQ(s.dailyTasksCompletedCount(), 2);
    EXPECT_EQ(s.streak(), 0);
    EXPECT_EQ(s.totalXP(), 0);

    s.recordDailyWritePadDone();
    EXPECT_EQ(s.dailyTasksCompletedCount(), 3);
    EXPECT_EQ(s.streak(), 1);
    EXPECT_EQ(streakHeard, 1);  // the listeners hear the flag with the streak moved
    EXPECT_EQ(s.totalXP(), 40);
    EXPECT_EQ(s.coins(), 58);
    EXPECT_TRUE(s.isDailyChallengeCompletedToday());
    EXPECT_EQ(heard, 4);
    s.removeListener(id);

    s.recordDailyWritePadDone();
    s.recordDailyFlipCardDone();
    EXPECT_EQ(s.totalXP(), 40);
    EXPECT_EQ(restart().streak(), 1);

    // The next day the three tasks start again and move the streak once more.
    clock_.advanceDays(1);
    GameProgressService& r = restart();
    EXPECT_EQ(r.dailyTasksCompletedCount(), 0);
    r.recordDailyWritePadDone();
    r.recordDailyLearningTaskDone();
    r.recordDailyFlipCardDone();
    EXPECT_EQ(r.streak(), 2);
    EXPECT_EQ(r.totalXP(), 80);
}

TEST_F(ProgressDailyTest, JustAfterMidnightTheBlockIsTodaysAndEmptyWithoutAWrite) {
    at("2024-06-12T23:50:00");
    GameProgressService& s = service();
    s.recordDailyFlipCardDone();
    s.recordDailyCharWritten();
    s.recordDailyCharLearned(5);
    s.recordDailyCharLearned();
    EXPECT_EQ(s.dailyCharsLearned(), 6);
    EXPECT_EQ(s.charsWrittenToday(), 1);

    clock_.advanceSecs(15 * 60);
    EXPECT_EQ(s.dailyTasksCompletedCount(), 0);
    EXPECT_EQ(s.charsWrittenToday(), 0);
    EXPECT_EQ(prefs()->getString("gp_dailyTrackingDate"), QStringLiteral("2024-06-12"));
    EXPECT_EQ(prefs()->getInt("gp_dailyCharsLearned"), 6);
    // Loading again does not bring yesterday's block back as today's.
    run(s.load());
    EXPECT_FALSE(s.dailyFlipCardDone());
    EXPECT_EQ(s.dailyCharsLearned(), 0);
    EXPECT_FALSE(restart().dailyFlipCardDone());

    // The next record dates the block today.
    service().recordDailyQuizCompleted();
    EXPECT_EQ(prefs()->getString("gp_dailyTrackingDate"), QStringLiteral("2024-06-13"));
    EXPECT_EQ(prefs()->getInt("gp_dailyCharsLearned"), 0);
}

TEST_F(ProgressDailyTest, LoadKeepsTheLargerCountsOfTodaysBlock) {
    GameProgressService& s = service();
    for (int i = 0; i < 3; ++i) s.recordDailyGamePlayed();
    prefs()->setInt("gp_dailyGamesPlayed", 2);  // an older write of today's block
    run(s.load());
    EXPECT_EQ(s.dailyGamesPlayed(), 3);
    prefs()->setInt("gp_dailyGamesPlayed", 4);
    prefs()->setBool("gp_dailyWritePadDone", true);
    run(s.load());
    EXPECT_EQ(s.dailyGamesPlayed(), 4);
    EXPECT_TRUE(s.dailyWritePadDone());
}

TEST_F(ProgressDailyTest, RefusedCountsAndABlockFromAClockSetBack) {
    GameProgressService& s = service();
    s.recordDailyCharLearned(0);
    s.recordDailyCharLearned(-3);
    EXPECT_EQ(s.dailyCharsLearned(), 0);
    EXPECT_FALSE(prefs()->containsKey("gp_dailyTrackingDate"));

    // Done at 00:05, then the clock goes back to 23:58 the day before: the
    // block stays, and goes on being today's after midnight.
    at("2024-06-13T00:05:00");
    s.recordDailyFlipCardDone();
    at("2024-06-12T23:58:00");
    EXPECT_TRUE(s.dailyFlipCardDone());
    s.recordDailyLearningTaskDone();
    EXPECT_TRUE(restart().dailyLearningTaskDone());
    at("2024-06-13T00:10:00");
    EXPECT_EQ(service().dailyTasksCompletedCount(), 2);
}

}  // namespace
}  // namespace quillon::test
