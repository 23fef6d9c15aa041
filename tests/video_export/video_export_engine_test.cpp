// The video export end to end: the real media plugin registered on the
// engine layer's messenger, its command engine in process, and the MP4 read
// back with the libraries: MPEG-4 picture and AAC sound, an even size, one
// frame per 1/30 s recorded, and sound as long as the recording's track; and
// a cancel while the frames stream into the encoder.

#include "app/custom_code/actions/video_export/video_export_service.h"
#include "app/custom_code/actions/vorn_ffmpeg_kit/vorn_ffmpeg_kit.h"
#include "engine/embedding/binary_messenger.h"
#include "engine/embedding/plugin_registrar.h"
#include "engine/embedding/texture_registrar.h"
#include "plugins/vornplayer/vornplayer_plugin.h"
#include "tests/fftools/test_media.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

using namespace quillon::embedding;

class VideoExportEngineTest : public ::testing::Test {
protected:
    void SetUp() override { VornplayerPluginRegisterWithRegistrar(handle.get()); }
    void TearDown() override { handle.reset(); }

    // A shipped clip copied into the folder, as the recording copies it.
    static QString shippedClip(const QString& folder, const QString& asset) {
        const QString to = folder + "/" + QFileInfo(asset).fileName();
        if (!QFile::exists(to)) {
            EXPECT_TRUE(QFile::copy(sourceDir() + "/assets/app_assets/" + asset, to)) << asset.toStdString();
        }
        return to;
    }

    // A service with its temporary folder (of that name) and the chosen folder below a home of its own.
    std::shared_ptr<VideoExportService> makeService(const QString& tempName) {
        EXPECT_TRUE(home.isValid());
        temp = home.path() + "/" + tempName;
        target = home.path() + "/Videos";
        QDir().mkpath(temp);
        QDir().mkpath(target);
        return std::make_shared<VideoExportService>(&kit, VideoExportPlaces{temp, home.path()});
    }

    QTemporaryDir home{QDir::home().filePath("video_export_engine_XXXXXX")};
    QString temp;
    QString target;
    MessengerHub hub;
    TextureRegistrar textures{&hub};
    std::unique_ptr<DesktopPluginRegistrar> handle =
        std::make_unique<DesktopPluginRegistrar>("VornplayerPlugin", &hub.platformEnd(), &textures);
    VornFFmpegKit kit{&hub.appEnd()};
};

TEST_F(VideoExportEngineTest, TheVideoDecodesBackWithItsPictureAndSound) {
    // An apostrophe in the folder: the clip list must still name the clips.
    auto service = makeService("pupil's temp");
    QCoro::waitFor(service->initialize({}));

    const QString silence = shippedClip(temp, "assets/audios/silence/silence_100ms.mp3");
    const QString ni = shippedClip(temp, "assets/audios/pinyin/ni3.mp3");
    const QString hao = shippedClip(temp, "assets/audios/pinyin/hao3.mp3");
    service->audioFiles() << silence << silence << silence << ni;
    for (int i = 0; i < 7; ++i) service->audioFiles() << silence;
    service->audioFiles() << hao;
    double trackSeconds = 0;
    for (const QString& clip : service->audioFiles()) {
        const fftools::test::Probe p = fftools::test::probe(clip.toStdString());
        ASSERT_TRUE(p.error.empty()) << p.error;
        trackSeconds += p.duration;
    }

    // As many frames at 30 a second as the track lasts, some from late ticks.
    const int kFrames = int(trackSeconds * 30) + 1;
    int given = 0;
    for (int i = 0; given < kFrames; ++i) {
        QImage image(101, 75, QImage::Format_ARGB32_Premultiplied);  // odd sizes are padded
        image.fill(QColor(250, 245, 230));
        QPainter(&image).fillRect(i % 90, 20, 12, 30, Qt::black);
        const int copies = std::min(i % 4 == 3 ? 3 : 1, kFrames - given);
        service->captureFrame(image, copies);
        given += copies;
    }
    const std::optional<QString> out = QCoro::waitFor(service->exportToVideo("你_好", target));
    ASSERT_TRUE(out.has_value());
    EXPECT_TRUE(QFileInfo(*out).fileName().startsWith("你_好_"));

    const fftools::test::Probe probe = fftools::test::probe(out->toStdString());
    ASSERT_TRUE(probe.error.empty()) << probe.error;
    std::string videoCodec, audioCodec;
    double audioSeconds = -1;
    for (const auto& s : probe.streams) {
        if (s.type == "video") videoCodec = s.codec;
        if (s.type == "audio") {
            audioCodec = s.codec;
            audioSeconds = s.duration;
        }
    }
    EXPECT_EQ(videoCodec, "mpeg4");
    EXPECT_EQ(audioCodec, "aac");
    EXPECT_EQ(probe.decode_errors, 0);
    EXPECT_NEAR(audioSeconds, trackSeconds, 0.15) << "the sound is the whole track";

    const fftools::test::DecodedVideo video = fftools::test::decode_video(out->toStdString());
    ASSERT_TRUE(video.error.empty()) << video.error;
    EXPECT_EQ(video.width, 102);
    EXPECT_EQ(video.height, 76);
    EXPECT_EQ(video.pix_fmt, "yuv420p");
    // The picture runs to the end of the sound ("-shortest" cuts at the shorter).
    EXPECT_NEAR(double(video.pts.size()), kFrames, 1) << "one frame per 1/30 s recorded";
    EXPECT_NEAR(video.frame_rate, 30, 0.01);

    // Only the video is left in the chosen folder, and the export folder is gone.
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QDir(service->exportDir()).exists());
}

TEST_F(VideoExportEngineTest, ACancelMidwayStopsTheEncoderAndTheNextExportRuns) {
    auto service = makeService("tmp");
    auto record = [&](int frames) {
        QCoro::waitFor(service->initialize({}));
        QImage image(640, 360, QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < frames; ++i) {
            image.fill(QColor(250, 245, 230));
            QPainter(&image).fillRect(i * 7 % 600, 40, 30, 200, Qt::black);
            service->captureFrame(image);
        }
    };

    // Frames are on their way into the encoder, which waits for more, when the cancel comes.
    record(20);
    const QString dir = service->exportDir();
    ASSERT_TRUE(waitUntil([&] { return service->framesWritten() > 0; }, 10000));
    QCoro::waitFor(service->cancel());
    EXPECT_FALSE(QDir(dir).exists());
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());

    // The stopped run has let the engine go: the next recording exports whole.
    record(15);
    const std::optional<QString> out = QCoro::waitFor(service->exportToVideo("next", target));
    ASSERT_TRUE(out.has_value());
    const fftools::test::DecodedVideo video = fftools::test::decode_video(out->toStdString());
    ASSERT_TRUE(video.error.empty()) << video.error;
    EXPECT_EQ(video.width, 640);
    EXPECT_EQ(video.height, 360);
    EXPECT_EQ(video.pts.size(), 15u);
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 1);
}

}  // namespace
}  // namespace quillon::test
