// The real program with a stand-in application library that plays a video
// through the plugin into a texture view (player_probe_app.cpp).

#include "tests/fftools/test_media.h"
#include "tests/support/fakes/rtsp/fake_rtsp_server.h"
#include "tests/support/test_helpers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program folder of its own with the stand-in application library.
class PlayerInTheProgram : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString prog, xdg, media;

    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        prog = tmp.path() + "/prog";
        xdg = tmp.path() + "/xdg";
        media = tmp.path() + "/media";
        QDir().mkpath(prog + "/data/app_assets");
        QDir().mkpath(media);
        const QString bin = quillon::test::binDir();
        for (const char* f : {"quillon", "libquillon_engine.so", "libvornplayer_plugin.so", "libvornplayer_media.so"})
            ASSERT_TRUE(QFile::copy(bin + "/" + f, prog + "/" + f)) << f;
        QFile::setPermissions(prog + "/quillon", QFile::permissions(bin + "/quillon"));
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUILLON_PLAYER_PROBE"), prog + "/data/app.so"));
    }
    int run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", xdg);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(prog + "/quillon", args);
        EXPECT_TRUE(p.waitForFinished(60000)) << "the program did not exit";
        errors = p.readAllStandardError().toStdString();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    std::string errors;
};

// Closing the program in the middle of an export or a recording leaves a complete file.
TEST_F(PlayerInTheProgram, ClosingDuringAnExportOrARecordingLeavesCompleteFiles) {
    fftools::test::VideoSpec spec;
    spec.seconds = 30;
    const std::string source = (media + "/source.mp4").toStdString();
    ASSERT_EQ(fftools::test::make_video(source, spec), "");
    quillon::test::FakeRtspServer camera(source, true);
    ASSERT_TRUE(camera.started());
    const std::vector<std::pair<QStringList, std::string>> runs = {
        {{"--export", QString::fromStdString(source), media + "/export.mp4"}, (media + "/export.mp4").toStdString()},
        {{"--record", QString::fromStdString(camera.url()), media + "/recording.mp4"},
         (media + "/recording.mp4").toStdString()},
    };
    for (const auto& [args, out] : runs) {
        EXPECT_EQ(run(args), 0) << errors;
        const auto boxes = fftools::test::mp4_boxes(out);
        EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat")) << out;
        const fftools::test::Probe p = fftools::test::probe(out);
        EXPECT_EQ(p.error, "") << out;
        EXPECT_GT(p.decoded_video_frames, 0) << out;
    }
}

TEST_F(PlayerInTheProgram, PlaysAVideoIntoATextureAndReleasesIt) {
    fftools::test::ClipSpec spec;
    spec.frames = 50;
    const QString clip = media + "/clip.avi";
    ASSERT_EQ(fftools::test::make_clip(clip.toStdString(), spec), "");

    EXPECT_EQ(run({"--play", clip}), 0) << errors;

    QFile f(xdg + "/Quillon/player.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << errors;
    const QJsonObject r = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_FALSE(r.contains("error")) << r["error"].toString().toStdString();
    EXPECT_EQ(r["events"].toArray(), (QJsonArray{0, "prepared", 6, 1, 2, 1, 7, 3}));
    EXPECT_EQ(r["frame"].toArray(), (QJsonArray{64, 48}));
    EXPECT_TRUE(r["drawn"].toBool());
    EXPECT_EQ(r["snapshot"].toArray(), (QJsonArray{64, 48}));
    EXPECT_TRUE(r["released"].toBool());
    EXPECT_TRUE(r["afterReleasePlayer"].toBool());
}

}  // namespace
