// The app's clip player over the Qt Multimedia lesson player, on a pack made
// by tools/content_packs: a lesson sentence's clip loads, plays to its end
// and says so, twice over. (Loading once awaited a braced temporary, which
// GCC 12 destroyed twice and so broke the heap.) No sound device is assumed:
// the backend plays into nothing and still moves the position.

#include "app/backend/content/pack_installer.h"
#include "app/custom_code/actions/card_back/lesson_clip.h"
#include "app/media_devices/qt_lesson_player.h"
#include "app/custom_code/widgets/zi_board_back/clip_player.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::test;

namespace {

QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(LessonClipPlayerOnAPack, PlaysASentencesClipTwice) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PackPreparation request;
    request.key = QStringLiteral("2015/p/1");
    request.archivePath = sourceDir() + QStringLiteral("/tests/content/data/packs/tallowby/books/2015/p/grade1.zip");
    request.packDir = dir.filePath(QStringLiteral("grade1"));
    request.extractedAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    const PreparedPack pack = preparePack(request);
    ASSERT_TRUE(pack.error.isEmpty()) << pack.error.toStdString();

    const auto timings = parseClipTimings(fileText(pack.folder + QStringLiteral("/orig_timing/1A01_timing.json")));
    ASSERT_TRUE(timings);
    const QStringList lines = fileText(pack.folder + QStringLiteral("/orig/1A01.txt")).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    const auto range = findSegmentClipRange(*timings, lines[1]);
    ASSERT_TRUE(range);

    LessonClipPlayer player(std::make_unique<QtLessonPlayer>());
    int completed = 0;
    QObject::connect(&player, &ClipPlayer::completed, [&] { ++completed; });
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // A path of its own each time, held by nothing else: a text destroyed
        // once too often is then freed while still in use.
        QString recording = pack.folder + QStringLiteral("/orig_audios/1A01.mp3");
        QCoro::waitFor(player.load(std::move(recording), range));
        player.play();
        ASSERT_TRUE(waitUntil([&] { return completed >= round; }, 20000));
        EXPECT_EQ(completed, round);
    }
}

}  // namespace
