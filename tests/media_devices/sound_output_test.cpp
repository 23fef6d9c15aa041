// The player under the media backend the program chooses (ffmpeg), on this
// computer as it is: with an audio output a clip plays to its end; without
// one the clip is refused with an error instead of crashing the backend's
// audio thread.

#include "app/custom_code/actions/playback/playback_error.h"
#include "app/media_devices/qt_playback_player.h"
#include "app/custom_code/actions/playback/sound_output.h"

#include "tests/playback/playback_error_of.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QAudioDevice>
#include <QMediaDevices>

#include <gtest/gtest.h>

namespace quillon {
namespace {

std::optional<QString> errorOf(QCoro::Task<> task) { return test::playbackErrorOf(std::move(task)); }

TEST(SoundOutput, TheFfmpegBackendPlaysOnlyWhereThereIsAnOutput) {
    qputenv("QT_MEDIA_BACKEND", QByteArrayLiteral("ffmpeg"));
    const bool hasOutput = !QMediaDevices::audioOutputs().isEmpty();
    EXPECT_EQ(soundOutputUsable(), hasOutput);

    const QString clip = test::sourceDir() + QStringLiteral("/assets/app_assets/assets/audios/pinyin/ma1.mp3");
    QtPlaybackPlayer player;
    ASSERT_EQ(errorOf(player.load(clip)), std::nullopt);
    const std::optional<QString> error = errorOf(player.play());
    if (hasOutput) {
        EXPECT_EQ(error, std::nullopt);
    } else {
        EXPECT_EQ(error, QStringLiteral("this computer has no audio output"));
    }
    player.release();
}

}  // namespace
}  // namespace quillon
