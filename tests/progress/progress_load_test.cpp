// Loading and saving the progress store: a new pupil, every field back after
// a restart, malformed and wrong-typed stored values, and saves that fail.

#include "tests/progress/progress_fixture.h"

#include "app/loomwork/prefs/preferences_batch.h"

#include <QCoreApplication>
#include <QDir>

namespace quillon::test {
namespace {

using ProgressLoadTest = ProgressTest;

// The load in the fixture's SetUp() has already run against an empty folder. It both sets the
// defaults in memory and stores the starting coins and the set-up mark, as the last two checks of
// this group show.
TEST_F(ProgressLoadTest, ANewPupilStartsWithFiftyCoinsAndTheDefaults) {
    GameProgressService& s = service();
    EXPECT_EQ(s.coins(), 50);
    EXPECT_EQ(s.totalXP(), 0);
    EXPECT_EQ(s.level(), 1);
    EXPECT_EQ(s.streak(), 0);
    EXPECT_TRUE(s.bgmEnabled());
    EXPECT_EQ(s.avatarPresetId(), QStringLiteral("default"));
    EXPECT_EQ(s.nickname(), QString());
    EXPECT_TRUE(s.purchasedItems().isEmpty());
    EXPECT_TRUE(s.achievements().isEmpty());
    EXPECT_EQ(s.avatarConfig().toJson(), AvatarConfig().toJson());
    EXPECT_EQ(prefs()->getBool("gp_initialized"), true);
    EXPECT_EQ(prefs()->getInt("gp_coins"), 50);

    // Later loads do not pay the starting coins again.
    run(s.purchaseItem("mascot_panda", 20));
    // 50 - 20 = 30. If the starting coins were paid again, or put back, this would read 80 or 50.
    EXPECT_EQ(restart().coins(), 30);
}

TEST_F(ProgressLoadTest, AStoreWithCoinsButNoSetUpMarkKeepsItsCoins) {
    service_.reset();
    // Clearing the store also removes the mark that the fixture's load had set. Stored coins alone
    // must then be enough to hold back the starting coins: the load keeps 320 and only adds the
    // mark.
    prefs()->clear();
    prefs()->setInt("gp_coins", 320);
    EXPECT_EQ(restart().coins(), 320);
    EXPECT_EQ(prefs()->getBool("gp_initialized"), true);
}

TEST_F(ProgressLoadTest, LoadNotifiesRightAfterItCompletes) {
    QCoreApplication::processEvents();  // the fixture's own load
    int heard = 0;
    const auto id = service().addListener([&] { ++heard; });
    run(service().load());
    // The notification is delivered by the event loop after the load has completed, so waiting for
    // the load is not enough to hear it. Code that needs the listeners told must let pending
    // events run first.
    EXPECT_EQ(heard, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 1);
    service().removeListener(id);
}

TEST_F(ProgressLoadTest, EveryFieldComesBackAfterARestart) {
    GameProgressService& s = service();
    // Three stars pay 25 XP and 5 coins, and as the first game with full stars this earns
    // first_win and perfect_star.
    run(s.awardGameCompletion("snake", 120, 3));
    // Two stars in the daily challenge pay 35 XP and 7 coins and start the streak at 1. The
    // challenge does not count as a game played, which is why gamesPlayed() is 1 below.
    run(s.completeDailyChallenge(2));
    run(s.purchaseItem("costume_ninja", 10));
    run(s.setNickname("Mei"));
    AvatarConfig look(QStringLiteral("ninja"), std::nullopt, {{"hat", "santa_hat"}});
    look.hairColor = 4;
    run(s.setAvatarConfig(look));
    run(s.setBgmEnabled(false));
    run(s.recordWrongChar("学"));
    // This call is not waited for like the others, yet its mark must be in the store by the time
    // the service is replaced.
    s.recordDailyQuizCompleted();
    // The value is copied out here because the object behind s does not survive the restart.
    const auto xpBefore = s.totalXP();

    // restart() replaces the service: s is gone from here on.
    GameProgressService& r = restart();
    EXPECT_EQ(r.totalXP(), xpBefore);
    EXPECT_EQ(r.totalXP(), 25 + 35);
    // The starting coins, the game, the daily challenge and the costume add up to 50 + 5 + 7 - 10
    // = 52.
    EXPECT_EQ(r.coins(), 50 + 5 + 7 - 10);
    EXPECT_EQ(r.streak(), 1);
    EXPECT_EQ(r.gamesPlayed(), 1);
    EXPECT_EQ(r.perfectGames(), 1);
    EXPECT_EQ(r.lastDailyDate(), today());
    EXPECT_EQ(r.lastActiveDate(), today());
    EXPECT_TRUE(r.hasItem("costume_ninja"));
    EXPECT_EQ(r.nickname(), QStringLiteral("Mei"));
    EXPECT_EQ(r.avatarConfig().toJson(), look.toJson());
    EXPECT_FALSE(r.bgmEnabled());
    EXPECT_EQ(r.weakCharacters(), QStringList{"学"});
    EXPECT_EQ(r.highScore("snake"), 120);
    // The saved avatar wears a costume: "First Look" is earned with it.
    EXPECT_EQ(r.achievements(), (QStringList{"first_win", "perfect_star", "avatar_first"}));
    EXPECT_TRUE(r.dailyQuizCompleted());
    EXPECT_EQ(r.dailyGamesPlayed(), 1);
}

TEST_F(ProgressLoadTest, EveryGamesBestScoreIsKnownAgainAfterARestart) {
    // The last key stands for a game the service has no knowledge of. Its best score must come
    // back like the others, so the loading cannot depend on a fixed list of games.
    const QStringList games{"flip",         "bird",          "snake",       "sentence",      "stroke",
                            "whack_bunny",  "pacman",        "pinyin_rain", "bubble_pop",    "character_finder",
                            "ci_crossword", "eggcatch",      "flappy_bird", "space_shooter", "tetris",
                            "flipcard",     "flipcard_quiz", "writepad",    "writepad_quiz", "a_game_added_later"};
    // The score contains the index, 10 for the first game up to 29 for the last, so two games
    // whose scores were mixed up would be noticed.
    for (int i = 0; i < games.size(); ++i) run(service().awardGameCompletion(games[i], 10 + i, 1));
    GameProgressService& r = restart();
    for (int i = 0; i < games.size(); ++i) EXPECT_EQ(r.highScore(games[i]), 10 + i) << games[i].toStdString();
    // The stored best of the last game is 10 + 19 = 29. Reaching it again is no new best, which
    // shows that the award compares against the reloaded score.
    EXPECT_FALSE(run(r.awardGameCompletion("a_game_added_later", 10 + games.size() - 1, 1)).newHighScore);
}

TEST_F(ProgressLoadTest, MalformedEntriesAreSkippedOneByOne) {
    service_.reset();
    auto p = prefs();
    // An entry needs a slot, one colon and an item. The three in the middle break this and are
    // dropped, while the two for "head" are both valid and the later one wins.
    p->setStringList("gp_avatarEquipped",
                     {"head:avatar_head_cap_red", "outfit:", "accessory:a:b", ":avatar_x", "head:avatar_head_crown"});
    // Only counts above 0 are taken, so 0, -3, "x" and a missing count drop their entries. 大 is
    // stored twice but must come out once.
    p->setStringList("gp_wrongChars", {"大:2", "小:0", "中:x", "人", "上:1", "下:-3", "大:3"});
    GameProgressService& r = restart();
    EXPECT_EQ(r.equippedAvatar(), (GameProgressService::SlotMap{{"head", "avatar_head_crown"}}));
    EXPECT_EQ(r.weakCharacters(), (QStringList{"大", "上"}));
}

TEST_F(ProgressLoadTest, AnAvatarConfigurationThatCannotBeReadGivesTheDefault) {
    // This text is valid JSON with a plausible skin tone, but it has 33 accessories. Too many
    // entries reject the whole configuration, and the skin tone is not kept either.
    QString tooManyEntries = QStringLiteral(R"({"skinTone":3,"accessories":{)");
    for (int i = 0; i < 33; ++i) tooManyEntries += QStringLiteral("%1\"slot%2\":\"x\"").arg(i ? "," : "").arg(i);
    tooManyEntries += QStringLiteral("}}");
    for (const QString& stored : {QStringLiteral("not json"), QStringLiteral("[1]"),
                                  QStringLiteral(R"({"skinTone":"2"})"), QStringLiteral(""), tooManyEntries}) {
        SCOPED_TRACE(stored.toStdString());
        service_.reset();
        prefs()->setString("gp_avatarConfig", stored);
        // Comparing the JSON of both objects covers the whole configuration, so a partly read one
        // would not pass for the default.
        EXPECT_EQ(restart().avatarConfig().toJson(), AvatarConfig().toJson());
    }
}

TEST_F(ProgressLoadTest, WrongTypesAndNegativeCountsReadAsTheInitialValues) {
    service_.reset();
    PreferencesBatch b;
    // Each bad value falls back by itself, and the valid 7 for gp_perfectGames shows that its
    // neighbours do not suffer. The tracking date is set to the fixture's today, so the daily
    // count of 0 comes from its wrong type and not from a change of day.
    b.setString("gp_totalXP", "900")
        .setInt("gp_coins", -40)
        .setDouble("gp_streak", 4.0)
        .setInt("gp_gamesPlayed", -1)
        .setInt("gp_perfectGames", 7)
        .setString("gp_purchasedItems", "mascot_panda")
        .setInt("gp_bgmEnabled", 0)
        .setStringList("gp_nickname", {"Mei"})
        .setInt("gp_lastDailyDate", 20240611)
        .setInt("gp_highScore_snake", -5)
        .setString("gp_dailyTrackingDate", "2024-06-12")
        .setString("gp_dailyGamesPlayed", "3")
        .setInt("gp_dailyFlipCardDone", 1);
    prefs()->commit(b);
    GameProgressService& r = restart();
    EXPECT_EQ(r.totalXP(), 0);
    // A stored negative balance reads as 0 and not as the 50 of a new pupil, because the store has
    // already been set up.
    EXPECT_EQ(r.coins(), 0);
    EXPECT_EQ(r.streak(), 0);
    EXPECT_EQ(r.gamesPlayed(), 0);
    EXPECT_EQ(r.perfectGames(), 7);
    EXPECT_TRUE(r.purchasedItems().isEmpty());
    EXPECT_TRUE(r.bgmEnabled());
    EXPECT_EQ(r.nickname(), QString());
    EXPECT_EQ(r.lastDailyDate(), QString());
    // A negative best score counts as no score at all, which differs from a best of 0.
    EXPECT_EQ(r.highScore("snake"), std::nullopt);
    EXPECT_EQ(r.dailyGamesPlayed(), 0);
    EXPECT_FALSE(r.dailyFlipCardDone());
    // A count too large for the service stops at the largest it holds.
    service_.reset();
    // 2^40 does not fit into an int, and its low 32 bits are all 0. A plain narrowing would turn
    // the pupil's progress into 0, so the value is held at the maximum instead.
    prefs()->setInt("gp_totalXP", 1LL << 40);
    EXPECT_EQ(restart().totalXP(), std::numeric_limits<int>::max());
}

TEST_F(ProgressLoadTest, AchievementsAndItemsThisVersionDoesNotKnowAreKept) {
    service_.reset();
    // The repeated first_win is reduced to one, the unknown id keeps its place, and perfect_star
    // from the game below is added at the end.
    prefs()->setStringList("gp_achievements", {"first_win", "moon_landing", "first_win"});
    prefs()->setStringList("gp_purchasedItems", {"hoverboard_x", "mascot_panda"});
    GameProgressService& r = restart();
    run(r.awardGameCompletion("snake", 10, 3));
    run(r.purchaseItem("mascot_fox", 5));
    EXPECT_EQ(restart().achievements(), (QStringList{"first_win", "moon_landing", "perfect_star"}));
    EXPECT_EQ(service().purchasedItems(), (QStringList{"hoverboard_x", "mascot_panda", "mascot_fox"}));
    EXPECT_TRUE(service().hasItem("hoverboard_x"));
}

TEST_F(ProgressLoadTest, AnAwardBeforeAnyLoadAddsToTheStoredProgress) {
    service_.reset();
    prefs()->setInt("gp_totalXP", 500);
    prefs()->setStringList("gp_wrongChars", {"大:4"});
    prefs()->setString("gp_dailyTrackingDate", today());
    prefs()->setInt("gp_dailyGamesPlayed", 3);
    Preferences::resetDefaultInstance();
    const QString folder = dir_.path();
    // The service is built by hand because restart() would load it. The first award has to fetch
    // the stored values itself: 500 + 15 = 515 XP and 3 + 1 = 4 games today. Without that it would
    // write its own 15 and 1 over them.
    GameProgressService fresh([folder] { return Preferences::open(folder); }, clock_);
    run(fresh.awardGameCompletion("snake", 1, 1));
    run(fresh.recordWrongChar("大"));
    EXPECT_EQ(fresh.totalXP(), 515);
    GameProgressService& r = restart();
    EXPECT_EQ(r.totalXP(), 515);
    EXPECT_EQ(r.dailyGamesPlayed(), 4);
    EXPECT_EQ(prefs()->getStringList("gp_wrongChars"), QStringList{"大:5"});
}

TEST_F(ProgressLoadTest, AnAwardThatCannotBeWrittenIsUndoneAndWhatWasStoredStands) {
    GameProgressService& s = service();
    run(s.awardGameCompletion("snake", 5, 2));
    // These totals, 20 XP and 54 coins, are the state to which each failed award must return.
    const int xp = s.totalXP(), coins = s.coins();
    ASSERT_EQ(xp, 20);
    ASSERT_TRUE(QDir(dir_.path()).removeRecursively());
    // Stored, this game would have paid 25 XP and brought a best score and perfect_star. As the
    // save fails, the reward reports none of it, so a screen showing the reward promises nothing
    // that was lost.
    const GameReward lost = run(s.awardGameCompletion("bird", 9, 3));
    EXPECT_FALSE(lost.stored);
    EXPECT_EQ(lost.xp, 0);
    EXPECT_EQ(lost.coins, 0);
    EXPECT_TRUE(lost.newAchievements.isEmpty());
    EXPECT_FALSE(lost.newHighScore);
    EXPECT_FALSE(s.lastSaveSucceeded());
    EXPECT_EQ(s.awardsNotStored(), 1);
    EXPECT_EQ(s.totalXP(), xp);
    EXPECT_EQ(s.coins(), coins);
    EXPECT_EQ(s.gamesPlayed(), 1);
    EXPECT_EQ(s.perfectGames(), 0);
    EXPECT_EQ(s.dailyGamesPlayed(), 1);
    EXPECT_FALSE(s.highScore("bird").has_value());
    // A reread of the store (the hub's, after every game) does not bring it back.
    run(s.load());
    EXPECT_EQ(s.totalXP(), xp);
    EXPECT_FALSE(s.highScore("bird").has_value());
    EXPECT_FALSE(s.achievements().contains("perfect_star"));
    // The day's challenge alike: not kept, it is still to do.
    const GameReward daily = run(s.completeDailyChallenge(3));
    EXPECT_FALSE(daily.stored);
    EXPECT_EQ(daily.xp, 0);
    EXPECT_EQ(s.totalXP(), xp);
    EXPECT_EQ(s.coins(), coins);
    // The failed challenge must not mark the day as done, or the pupil could not try it again.
    EXPECT_FALSE(s.isDailyChallengeCompletedToday());
    EXPECT_EQ(s.streak(), 0);

    // Once the store can be written again the next award is kept, and only it.
    ASSERT_TRUE(QDir().mkpath(dir_.path()));
    // Two stars pay another 20 XP, giving 40 in all over two games. The lost round of "bird" must
    // not slip into the store with this save.
    EXPECT_TRUE(run(s.awardGameCompletion("snake", 6, 2)).stored);
    GameProgressService& r = restart();
    EXPECT_EQ(r.totalXP(), 40);
    EXPECT_EQ(r.gamesPlayed(), 2);
    EXPECT_FALSE(r.highScore("bird").has_value());
}

TEST_F(ProgressLoadTest, AStoreThatCannotBeOpenedKeepsNoAwardAndSaysSo) {
    // A plain file stands where the path needs a folder, so "file/sub" cannot be created and the
    // store cannot be opened.
    QFile blocker(dir_.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = dir_.filePath("file/sub");
    GameProgressService s([folder] { return Preferences::open(folder); }, clock_);
    run(s.load());
    const GameReward reward = run(s.awardGameCompletion("snake", 5, 3));
    EXPECT_FALSE(reward.stored);
    EXPECT_EQ(reward.xp, 0);
    EXPECT_EQ(s.totalXP(), 0);
    EXPECT_EQ(s.awardsNotStored(), 1);
    // The item is on sale and costs nothing, so there is no ground to refuse it. The outcome must
    // name the failed save instead.
    EXPECT_EQ(run(s.buyItem("mascot_fox", 0)), GameProgressService::PurchaseOutcome::notSaved);
}

}  // namespace
}  // namespace quillon::test
