// The games' music on fake players: once or looped at the game's volume,
// only while the music switch is on, silenced by the switch, by stop and by
// its owner going away, with the stop slot cleared only while it is its own.

#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/games/frame/game_music.h"
#include "tests/games/game_env.h"
#include "tests/playback/fake_playback.h"

#include <QDir>
#include <QFile>

namespace quillon {
namespace {

// Drives GameMusic against fake players that write each call into a shared journal, so a test
// reads the journal's lines instead of listening. The fixture puts a small file where the track
// belongs in a temporary assets folder, points the playback service there and hands the service
// over through the games' context. The journal numbers the players, so p2 shows that a new start
// made a new player rather than resuming p1.
class GameMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(assets.filePath(QStringLiteral("assets/audios")));
        QFile file(assets.filePath(QString::fromLatin1(GameMusic::kTrack)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ID3");
        file.close();
        playback.setAssetsFolder(assets.path());
        env.context.playback = &playback;
    }
    // Counts the lines that contain the text, not those equal to it, so "p2 " finds any line of
    // the second player.
    int count(const QString& line) const { return int(journal->lines.filter(line).size()); }

    test::GameEnv env;
    QTemporaryDir assets;
    // Must stay above playback: members are built in the order they are declared, and the
    // factories below are given this pointer.
    std::shared_ptr<test::PlaybackJournal> journal = std::make_shared<test::PlaybackJournal>();
    PlaybackService playback{std::make_shared<test::FakeAudioPlayerFactory>(journal),
                             std::make_shared<test::FakeSpeechEngineFactory>(journal),
                             std::make_shared<test::FakePlaybackTimer>(journal), [] { return std::nullopt; }};
};

TEST_F(GameMusicTest, OncePlaysTheTrackAtTheGamesVolumeUntilStopped) {
    GameMusic music(env.context);
    music.start();
    music.start();  // already on
    EXPECT_TRUE(music.isOn());
    // The whole journal is compared, so a second start that loaded or played anything would show
    // as a fourth line.
    EXPECT_EQ(journal->lines, QStringList({"p1 load bgm_game.mp3", "p1 volume 0.15", "p1 play"}));
    music.stop();
    EXPECT_FALSE(music.isOn());
    EXPECT_EQ(journal->lines.last(), QStringLiteral("p1 release"));
    EXPECT_TRUE(env.progress->onStopBgm == nullptr);
    music.start();
    EXPECT_EQ(count(QStringLiteral("p2 load bgm_game.mp3")), 1) << "a new start plays from the beginning";
}

TEST_F(GameMusicTest, LoopPlaysAgainUntilTheSwitchTurnsItOff) {
    GameMusic music(env.context, GameMusic::Repeat::loop, 0.3);
    music.start();
    ASSERT_TRUE(test::waitUntil([&] { return count(QStringLiteral("p1 play")) >= 3; }));
    EXPECT_EQ(count(QStringLiteral("p1 volume 0.3")), 1);
    // The first play needs no rewind, so three plays mean at least two seeks to the start.
    EXPECT_GE(count(QStringLiteral("p1 seek 0")), 2);
    QCoro::waitFor(env.progress->setBgmEnabled(false));
    EXPECT_FALSE(music.isOn());
    const int plays = count(QStringLiteral("p1 play"));
    test::GameWindow::settle();
    EXPECT_EQ(count(QStringLiteral("p1 play")), plays) << "nothing plays after the switch";
    EXPECT_EQ(count(QStringLiteral("p1 release")), 1);
    music.start();
    EXPECT_FALSE(music.isOn()) << "the switch is off";
    EXPECT_EQ(count(QStringLiteral("p2 ")), 0);
}

TEST_F(GameMusicTest, TheStopSlotIsOnlyClearedWhileItIsThisMusics) {
    {
        GameMusic first(env.context);
        first.start();
        int others = 0;
        env.progress->onStopBgm = [&others] { ++others; };  // another game's music took the slot
        first.stop();
        ASSERT_TRUE(env.progress->onStopBgm != nullptr);
        // Calling the slot proves that it still holds the other function: the count goes from 0 to
        // 1.
        env.progress->onStopBgm();
        EXPECT_EQ(others, 1);
        env.progress->onStopBgm = nullptr;
        // Left playing on purpose, so the release of p2 has to come from the destructor at the end
        // of this block.
        first.start();
    }
    EXPECT_TRUE(env.progress->onStopBgm == nullptr) << "the music's owner went away";
    EXPECT_EQ(journal->lines.last(), QStringLiteral("p2 release"));
}

TEST_F(GameMusicTest, FailuresAreSilent) {
    GameContext bare = env.context;
    bare.playback = nullptr;
    GameMusic noService(bare);
    noService.start();
    noService.stop();
    QFile::remove(assets.filePath(QString::fromLatin1(GameMusic::kTrack)));
    GameMusic noFile(env.context);
    noFile.start();
    // Covers both cases above at once: neither the missing service nor the missing file got as far
    // as a load.
    EXPECT_TRUE(journal->lines.isEmpty());
    noFile.stop();
    GameContext noProgress = env.context;
    noProgress.progress = nullptr;
    GameMusic noSwitch(noProgress);
    noSwitch.start();
    EXPECT_FALSE(noSwitch.isOn());
}

}  // namespace
}  // namespace quillon
