// The Qt Multimedia players themselves: what they refuse to open, and a
// lesson recording that they open.

#include "app/backend/content/pack_installer.h"
#include "app/loomwork/util/assets.h"
#include "app/media_devices/qt_audio_player.h"
#include "app/media_devices/qt_lesson_player.h"
#include "tests/controls/await_result.h"
#include "tests/support/test_helpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(QtAudioPlayer, RefusesMissingFilesAndAssetsOutsideTheAssetFolder) {
    QTemporaryDir assets;
    // An empty folder as the root: a relative asset path can find nothing in it.
    setAssetsRoot(assets.path());
    QtAudioPlayer player;
    EXPECT_THROW(
        test::awaitResult(player.open({assets.path() + QStringLiteral("/none.wav"), AudioSourceKind::file, {}})),
        AudioOpenError);
    // Climbs one level out of the root, to a neighbour of the temporary folder.
    EXPECT_THROW(test::awaitResult(player.open({QStringLiteral("../x.wav"), AudioSourceKind::asset, {}})),
                 AudioOpenError);
    EXPECT_THROW(test::awaitResult(player.open({QStringLiteral("audios/none.mp3"), AudioSourceKind::asset, {}})),
                 AudioOpenError);
    EXPECT_THROW(test::awaitResult(player.open({QStringLiteral("no scheme"), AudioSourceKind::network, {}})),
                 AudioOpenError);
    // The root outlives this test, while the temporary folder is deleted at its end, so the
    // setting must not go on pointing there.
    setAssetsRoot(QString());
}

// On a file that is not MP3 and on the content pack tool's recording.
TEST(QtLessonPlayer, RefusesABrokenRecordingAndOpensThePacksOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PackPreparation request;
    request.key = QStringLiteral("2015/p/1");
    request.archivePath =
        test::sourceDir() + QStringLiteral("/tests/content/data/packs/tallowby/books/2015/p/grade1.zip");
    request.packDir = dir.filePath(QStringLiteral("grade1"));
    // A fixed time keeps the prepared pack independent of when the test runs.
    request.extractedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    const PreparedPack pack = preparePack(request);
    // Stops here on failure, because the recording opened at the end is looked up under the pack's
    // folder.
    ASSERT_TRUE(pack.error.isEmpty()) << pack.error.toStdString();

    const QString broken = dir.filePath(QStringLiteral("broken.mp3"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    // Closing writes out the buffered bytes, so the player finds all 4096 on disk.
    f.close();
    QtLessonPlayer refusing;
    EXPECT_THROW(test::awaitResult(refusing.open({broken, AudioSourceKind::file, {}})), AudioOpenError);
    // A failed open must leave the player idle, not stuck in loading.
    EXPECT_EQ(refusing.processing(), LessonPlayer::Processing::idle);

    // A fresh player, so nothing carries over from the refusal. Opening alone has to bring it to
    // ready, as play is not called.
    QtLessonPlayer player;
    EXPECT_NO_THROW(test::awaitResult(
        player.open({pack.folder + QStringLiteral("/orig_audios/1A01.mp3"), AudioSourceKind::file, {}})));
    EXPECT_EQ(player.processing(), LessonPlayer::Processing::ready);
}

}  // namespace
}  // namespace quillon
