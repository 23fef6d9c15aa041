// A local MP4 made here plays on the Oral Test screen in Qt Multimedia's
// direct player, in the picture's own shape.

#include "app/custom_code/widgets/oral_answer_test_control/direct_video_box.h"
#include "app/media_devices/qt_video_playback.h"
#include "tests/fftools/test_media.h"
#include "tests/oral_exam/oral_answer_test_screen_fixture.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace quillon::test {
namespace {

using namespace oral_exam;

TEST_F(OralAnswerTestScreen, ALocalMp4MadeHerePlaysInTheDirectPlayer) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"clip.mp4"_s);
    fftools::test::VideoSpec spec;
    spec.seconds = 2;
    spec.audio = false;
    ASSERT_EQ(fftools::test::make_video(path.toStdString(), spec), "");
    // Qt Multimedia's player where this computer can play video; the fake where it cannot.
    services->makePlayer = [] { return std::make_unique<QtVideoPlayback>(); };
    QtVideoPlayback probe;
    const QString probeError = QCoro::waitFor(probe.initialize(QUrl::fromLocalFile(path)));
    if (!probeError.isEmpty()) services->makePlayer = nullptr;

    services->picked = PickedVideo{path, u"clip.mp4"_s};
    services->pickedSize = QFileInfo(path).size();
    open({1280, 800});
    click(u"sourceMode_upload"_s);
    click(u"pickVideoButton"_s);
    ASSERT_TRUE(waitUntil([&] { return screen->flows().state().videoReady(); }, 20000));
    screen->refreshNow();
    auto* box = find<DirectVideoBox>(u"directVideoBox"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_NE(find<QWidget>(u"pickedVideoCard"_s), nullptr);
    // 320 x 240: the box keeps the picture's 4:3.
    if (probeError.isEmpty()) {
        EXPECT_NEAR(double(box->width()) / box->height(), 4.0 / 3.0, 0.05);
    }
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 3));
    EXPECT_TRUE(screen->flows().state().isVideoPlaying);
    EXPECT_TRUE(screen->flows().state().videoController->isPlaying() ||
                waitUntil([&] { return screen->flows().state().videoController->isPlaying(); }));
    if (probeError.isEmpty()) {
        EXPECT_TRUE(waitUntil([&] { return screen->flows().state().videoController->positionMs() > 0; }, 10000));
    }
    save(u"local_video_1280x800"_s);
    if (!probeError.isEmpty()) GTEST_SKIP() << "no video output here: " << probeError.toStdString();
}

}  // namespace
}  // namespace quillon::test
