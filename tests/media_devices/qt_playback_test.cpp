// The Qt Multimedia player and the service with real players, on the shipped
// recordings. No sound device is assumed: the backend plays into nothing and
// still reports the end of each clip.

#include "app/custom_code/actions/playback/playback_actions.h"
#include "app/custom_code/actions/playback/playback_error.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/media_devices/qt_playback_player.h"
#include "app/custom_code/actions/playback/real_playback_timer.h"

#include "tests/playback/fake_playback.h"
#include "tests/support/log_capture.h"
#include "tests/playback/playback_error_of.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Turns an outcome into a value the tests can compare: nullopt when the task ends normally,
// otherwise the message of its error.
std::optional<QString> errorOf(QCoro::Task<> task) { return test::playbackErrorOf(std::move(task)); }

QString shippedAssets() { return test::sourceDir() + QStringLiteral("/assets/app_assets"); }

// The folder name "assets" comes twice in the full path, app_assets/assets/audios/pinyin/ma1.mp3:
// the shipped root holds its own assets folder, which is why the service's paths below also begin
// with "assets/".
QString shippedSyllable(const QString& name) {
    return shippedAssets() + QStringLiteral("/assets/audios/pinyin/") + name;
}

TEST(QtPlaybackPlayer, PlaysAShippedSyllableToItsEnd) {
    QtPlaybackPlayer player;
    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(errorOf(player.load(shippedSyllable(QStringLiteral("ma1.mp3")))), std::nullopt);
    player.setVolume(0.5);
    ASSERT_EQ(errorOf(player.play()), std::nullopt);
    EXPECT_EQ(errorOf(player.waitUntilCompleted()), std::nullopt);
    // The clock started before the load, so the five seconds cover loading, playing and the wait
    // for the end.
    EXPECT_LT(clock.elapsed(), 5000);
    // Rewound, it plays again; released, it is done.
    player.seekToStart();
    EXPECT_EQ(errorOf(player.play()), std::nullopt);
    // Released straight after the second play: the wait that follows has to return without an
    // error instead of hanging on a clip that will not go on.
    player.release();
    EXPECT_EQ(errorOf(player.waitUntilCompleted()), std::nullopt);
}

TEST(QtPlaybackPlayer, RefusesMissingAndUnplayableFiles) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.mp3"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and is not empty, so the refusal has to come from its content and not from
    // the check for a missing file.
    file.write(QByteArray(4096, 'x'));
    file.close();

    QtPlaybackPlayer missing;
    EXPECT_EQ(errorOf(missing.load(dir.filePath(QStringLiteral("none.mp3")))),
              QStringLiteral("no such file: ") + dir.filePath(QStringLiteral("none.mp3")));
    QtPlaybackPlayer unplayable;
    EXPECT_TRUE(errorOf(unplayable.load(bad)).has_value());
    // The clip is the one that plays above, so the release before the load is the only reason left
    // for an error.
    QtPlaybackPlayer released;
    released.release();
    EXPECT_EQ(errorOf(released.load(shippedSyllable(QStringLiteral("ma1.mp3")))),
              QStringLiteral("the player was released"));
}

TEST(QtPlaybackPlayer, ServiceWithRealPlayersPlaysASequenceAndEffects) {
    // Only speech is faked. Players and timer are real, so the elapsed time measured below is real
    // playing time.
    auto journal = std::make_shared<test::PlaybackJournal>();
    PlaybackService service(std::make_shared<QtPlaybackPlayerFactory>(),
                            std::make_shared<test::FakeSpeechEngineFactory>(journal),
                            std::make_shared<RealPlaybackTimer>(), [] { return std::nullopt; });
    service.setAssetsFolder(shippedAssets());
    test::LogCapture log;
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(service.playPinyinSequenceWithOverlap({QStringLiteral("ni3"), QStringLiteral("hao3")}));
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 700);   // the first syllable's slot
    EXPECT_LT(elapsed, 5000);  // the second to its end
    QCoro::waitFor(service.playEffect(QStringLiteral("assets/audios/flip.mp3"), 0.3));
    QCoro::waitFor(service.playEffect(QStringLiteral("assets/audios/flip.mp3")));
    // No recording has this name. The call still returns normally, since waitFor would rethrow an
    // error and fail the test; the one trace is the log line counted at the end.
    QCoro::waitFor(service.playPinyinAudio(QStringLiteral("qx4")));
    EXPECT_TRUE(log.matching(QStringLiteral("[Playback] Sequence skipped")).isEmpty());
    EXPECT_TRUE(log.matching(QStringLiteral("[Playback] Effect")).isEmpty());
    EXPECT_EQ(log.matching(QStringLiteral("Pinyin audio not found or error: qx4")).size(), 1);
}

TEST(PlaybackActions, PlayThroughTheSharedService) {
    // The instance is shared by the whole process, so the assets folder set here stays set for
    // whatever runs later.
    PlaybackService& shared = PlaybackService::instance();
    shared.setAssetsFolder(shippedAssets());
    test::LogCapture log;
    QCoro::waitFor(playPinyinAudioAction(shared, ZiDataStruct({.pinyin = QStringLiteral("ni3")})));
    // An entry without pinyin has nothing to play and must pass quietly: a line such as "Pinyin
    // audio not found or error" would match the "audio" filter below.
    QCoro::waitFor(playPinyinAudioAction(shared, ZiDataStruct()));
    QCoro::waitFor(playPinyinAudioAndWait(shared, QStringLiteral("hao3")));
    QCoro::waitFor(playSingle(shared, QStringLiteral("assets/audios/silence/silence_100ms.mp3")));
    QCoro::waitFor(playEffect(shared, QStringLiteral("assets/audios/match.mp3")));
    QCoro::waitFor(playSequence(shared, {QStringLiteral("assets/audios/silence/silence_100ms.mp3")}));
    EXPECT_TRUE(log.matching(QStringLiteral("audio")).isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace quillon
