// A test program that is not about playback plays through the media module's
// silent players: they open what the real ones open and refuse what they
// refuse, play into nothing, and never start the media back-end.

#include "app/custom_code/actions/playback/media_clip_players.h"
#include "app/custom_code/actions/playback/playback_error.h"
#include "app/custom_code/actions/playback/sound_output.h"
#include "app/custom_code/actions/reader/lesson_player.h"
#include "app/custom_code/actions/speech/pcm_recorder.h"
#include "app/loomwork/audio_player/platform_audio_player.h"
#include "tests/playback/playback_error_of.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

bool mapped(const char* name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// The error an open ends with, empty when it opens.
QCoro::Task<QString> openError(PlatformAudioPlayer& player, LoomworkAudioSource source) {
    try {
        co_await player.open(std::move(source));
    } catch (const AudioOpenError& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

TEST(SilentMedia, PlayersOpenAndPlayIntoNothingWithoutAMediaPipeline) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("clip.mp3"));
    QFile file(clip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(512, 'x'));
    file.close();
    EXPECT_TRUE(soundOutputUsable());

    // A clip plays to its end at once; a missing one is refused as the real player does.
    const std::shared_ptr<AudioPlayer> player = MediaClipPlayerFactory().createPlayer();
    ASSERT_NE(player, nullptr);
    QCoro::waitFor(player->load(clip));
    QCoro::waitFor(player->play());
    QCoro::waitFor(player->waitUntilCompleted());
    const std::shared_ptr<AudioPlayer> missing = MediaClipPlayerFactory().createPlayer();
    EXPECT_EQ(test::playbackErrorOf(missing->load(dir.filePath(QStringLiteral("none.mp3")))),
              QStringLiteral("no such file: ") + dir.filePath(QStringLiteral("none.mp3")));

    // The player card's player and the reader's plays until paused or stopped.
    std::unique_ptr<PlatformAudioPlayer> card(newPlatformAudioPlayer());
    EXPECT_TRUE(QCoro::waitFor(openError(*card, {dir.filePath(QStringLiteral("none.mp3")), AudioSourceKind::file, {}}))
                    .startsWith(QStringLiteral("no such file")));
    EXPECT_EQ(QCoro::waitFor(openError(*card, {clip, AudioSourceKind::file, {}})), QString());
    QList<bool> states;
    QObject::connect(card.get(), &PlatformAudioPlayer::playerStateChanged, [&](bool playing) { states << playing; });
    card->play();
    EXPECT_TRUE(card->isPlaying());
    card->pause();
    EXPECT_EQ(states, (QList<bool>{true, false}));
    card->play();
    test::turnEventLoop();
    EXPECT_FALSE(card->isPlaying()) << "played to its end";
    EXPECT_EQ(states, (QList<bool>{true, false, true, false}));

    std::unique_ptr<LessonPlayer> lesson(newLessonPlayer());
    EXPECT_EQ(QCoro::waitFor(openError(*lesson, {clip, AudioSourceKind::file, {}})), QString());
    EXPECT_EQ(lesson->processing(), LessonPlayer::Processing::ready);
    lesson->play();
    EXPECT_TRUE(lesson->isPlaying());
    lesson->stop();
    EXPECT_FALSE(lesson->isPlaying());
    EXPECT_EQ(lesson->processing(), LessonPlayer::Processing::idle);
    EXPECT_EQ(QCoro::waitFor(openError(*lesson, {clip, AudioSourceKind::file, {}})), QString());
    lesson->play();
    test::turnEventLoop();
    EXPECT_FALSE(lesson->isPlaying());
    EXPECT_EQ(lesson->processing(), LessonPlayer::Processing::completed);

    // No microphone.
    const std::unique_ptr<speech::PcmRecorder> recorder = speech::newPcmRecorder();
    EXPECT_FALSE(QCoro::waitFor(recorder->hasPermission()));

    EXPECT_TRUE(mapped("/app_media.so"));
    EXPECT_FALSE(mapped("libgstreamer-1.0.so"));
}

}  // namespace
}  // namespace quillon
