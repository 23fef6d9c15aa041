// A program killed while it saves: the stored progress is the block of one
// save or of the next, never parts of both.

#include "tests/progress/progress_fixture.h"

#include <QDir>

#include <chrono>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon::test {
namespace {

using ProgressCrashTest = ProgressTest;

// Plays one-star games for ever in a child process, each scoring the number
// of games played so far, and writes a byte to the pipe after each one.
pid_t startPlaying(const QString& folder, const ManualProgressClock& clock, int reportFd) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    Preferences::resetDefaultInstance();
    GameProgressService s([folder] { return Preferences::open(folder); }, clock);
    QCoro::waitFor(s.load());
    for (;;) {
        QCoro::waitFor(s.awardGameCompletion(QStringLiteral("snake"), s.gamesPlayed() + 1, 1));
        if (write(reportFd, "x", 1) != 1) _exit(2);
    }
}

TEST_F(ProgressCrashTest, AKillBetweenTwoSavesLeavesOneWholeBlock) {
    service_.reset();
    Preferences::resetDefaultInstance();
    // The kills land at eighths of the time one game takes to save, so that
    // between them they hit every write of an award.
    constexpr int kKills = 8;
    int dailyBehind = 0;  // games played beyond the games today, from kills between the two blocks
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE(k);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = startPlaying(dir_.path(), clock_, fds[1]);
        ASSERT_GT(child, 0);
        char byte = 0;
        ASSERT_EQ(read(fds[0], &byte, 1), 1);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(read(fds[0], &byte, 1), 1);
        const auto oneGame = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(read(fds[0], &byte, 1), 1);
        std::this_thread::sleep_for(oneGame * k / kKills);
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        close(fds[0]);
        close(fds[1]);

        // Every figure of the main block belongs to the same number of games.
        GameProgressService& s = restart();
        const int games = s.gamesPlayed();
        EXPECT_GE(games, 3 * (k + 1));
        EXPECT_EQ(s.totalXP(), 15 * games);
        EXPECT_EQ(s.coins(), 50 + 3 * games);
        EXPECT_EQ(s.highScore("snake"), games);
        EXPECT_EQ(s.achievements().first(), QStringLiteral("first_win"));
        // Today's block is a block of its own, saved just after the main one
        // (only a game that was kept counts today): a kill between the two
        // leaves it one game behind.
        EXPECT_GE(games - s.dailyGamesPlayed(), dailyBehind);
        EXPECT_LE(games - s.dailyGamesPlayed(), dailyBehind + 1);
        dailyBehind = games - s.dailyGamesPlayed();
        EXPECT_EQ(QDir(dir_.path()).entryList({"preferences.json.damaged-*"}), QStringList{});
        service_.reset();
        Preferences::resetDefaultInstance();
    }
}

}  // namespace
}  // namespace quillon::test
