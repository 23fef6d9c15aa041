// The real program with a stand-in application library that plays a video
// through the plugin into a texture view (player_probe_app.cpp).

#include "tests/fftools/test_media.h"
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

TEST(PlayerInTheProgram, PlaysAVideoIntoATextureAndReleasesIt) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString prog = tmp.path() + "/prog", xdg = tmp.path() + "/xdg", media = tmp.path() + "/media";
    QDir().mkpath(prog + "/data/app_assets");
    QDir().mkpath(media);
    const QString bin = quillon::test::binDir();
    for (const char* f : {"quillon", "libquillon_engine.so", "libvornplayer_plugin.so", "libvornplayer_media.so"})
        ASSERT_TRUE(QFile::copy(bin + "/" + f, prog + "/" + f)) << f;
    QFile::setPermissions(prog + "/quillon", QFile::permissions(bin + "/quillon"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("QUILLON_PLAYER_PROBE"), prog + "/data/app.so"));
    fftools::test::ClipSpec spec;
    spec.frames = 50;
    const QString clip = media + "/clip.avi";
    ASSERT_EQ(fftools::test::make_clip(clip.toStdString(), spec), "");

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", xdg);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(prog + "/quillon", {"--play", clip});
    ASSERT_TRUE(p.waitForFinished(30000)) << "the program did not exit";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    QFile f(xdg + "/Quillon/player.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << p.readAllStandardError().toStdString();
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
