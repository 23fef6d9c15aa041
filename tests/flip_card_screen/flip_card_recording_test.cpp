// The flash-card screen's recording offscreen, over a recording fake of the
// media plugin's command channel and a voice on the manual clock: a
// recording runs the voiced animation and hands its frames and clips to the
// export, a cancelled recording leaves nothing, and the progress box's
// "Cancel" stops the export once and keeps the page open.

#include "app/custom_code/actions/favorites/favorites_service.h"
#include "app/custom_code/actions/vorn_ffmpeg_kit/vorn_ffmpeg_kit.h"
#include "app/custom_code/games/frame/delay_wait.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/widgets/flip_card_control/export_progress_dialog.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/loomwork/util/random_source.h"
#include "engine/embedding/binary_messenger.h"
#include "tests/games/game_env.h"
#include "tests/support/fakes/fake_command_channel.h"

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

using namespace quillon;
using namespace quillon::test;

namespace {

class FlipCardRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setDefaultFolder(env_.dir.path());
        LWAppState::resetForTests();
        QCoro::waitFor(LWAppState::instance().initializePersistedState());
        const QList<ZiDataStruct> chars = {
            ZiDataStruct({.zi = "大",
                          .medians = "[[[100,500],[900,500]],[[500,900],[500,100]],[[500,500],[900,100]]]",
                          .pinyin = "da4",
                          .ciPinyin = "da4 ren2",
                          .strokeNames = "横 撇 捺"}),
            ZiDataStruct({.zi = "人", .medians = "[[[500,900],[100,100]]]", .pinyin = "ren2", .strokeNames = "撇"})};
        LWAppState::instance().setZiCardList({ZiCardStruct({.word = "大人", .ziData = chars})});
        favorites_ = std::make_unique<FavoritesService>(
            std::make_shared<FavoritesFileStorage>(env_.dir.path() + "/favorites.json"));
        temp_ = env_.dir.path() + "/tmp";
        target_ = env_.dir.path() + "/videos";
        QDir().mkpath(temp_);
        QDir().mkpath(target_);
        fake_.onExecute = [](const FakeCommandChannel::Call& c) {
            QFile f(c.arguments.last());
            if (f.open(QIODevice::WriteOnly)) f.write("made");
        };
    }
    void TearDown() override {
        LWAppState::resetForTests();
        Preferences::setDefaultFolder({});
    }
    FlipCardEnvironment environment() {
        FlipCardEnvironment e;
        e.game = &env_.context;
        e.mascot = &mascot_;
        e.deck.appState = &LWAppState::instance();
        e.deck.favorites = favorites_.get();
        e.deck.progress = env_.progress.get();
        e.deck.delays = &env_.delays;
        e.deck.nowMs = [this] { return qint64(env_.delays.nowMs()); };
        e.deck.voice.playPinyinAudio = [this](QString) -> QCoro::Task<> { co_await delayFor(env_.delays, 400); };
        e.deck.voice.playPinyinAudioAndWait = e.deck.voice.playPinyinAudio;
        e.deck.voice.playPinyinSequenceWithOverlap = [this](QStringList s) -> QCoro::Task<> {
            co_await delayFor(env_.delays, int(700 * (s.size() - 1) + 400));
        };
        e.back.delays = &env_.delays;
        e.back.card.views.scheduler = &env_.delays;
        e.back.card.views.loadGrid = [] { return std::optional<QString>(); };
        e.video.engine = &kit_;
        e.video.places = {temp_, env_.dir.path()};
        e.video.pickFolder = [this](QWidget*, QString title) -> QCoro::Task<std::optional<QString>> {
            pickerTitles_ << title;
            co_return pickedFolder_;
        };
        e.video.assetFile = [](const QString& asset) {
            const QString file = sourceDir() + "/assets/app_assets/" + asset;
            return QFile::exists(file) ? file : QString();
        };
        return e;
    }
    FlipCardControl* open(GameWindow& window) {
        auto* c = new FlipCardControl({}, environment());
        window.open(c);
        env_.delays.advance(0);
        GameWindow::settle();
        return c;
    }
    static QString look(QToolButton* b) { return b->property("lookKey").toString(); }
    // Steps the manual clock until the condition holds (at most a minute).
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1800 && !done(); ++i) {
            env_.delays.advance(33);
            QCoreApplication::processEvents();
        }
        return waitUntil(done);
    }

    GameEnv env_;
    ManualMascotClock mascotClock_;
    SeededRandomSource mascotRandom_{3};
    MascotBuddyService mascot_{*env_.progress, mascotClock_, mascotRandom_};
    std::unique_ptr<FavoritesService> favorites_;
    embedding::MessengerHub hub_;
    FakeCommandChannel fake_{hub_.platformEnd()};
    VornFFmpegKit kit_{&hub_.appEnd()};
    QString temp_;
    QString target_;
    std::optional<QString> pickedFolder_;
    QStringList pickerTitles_;
};

TEST_F(FlipCardRecordingTest, ARecordingExportsTheVoicedAnimation) {
    GameWindow window({1280, 800});
    FlipCardControl* c = open(window);
    ASSERT_NE(c->videoButton(), nullptr);
    EXPECT_TRUE(look(c->videoButton()).startsWith("ios_share"));

    // Cancelling the picker leaves nothing set.
    QTest::mouseClick(c->videoButton(), Qt::LeftButton);
    EXPECT_EQ(pickerTitles_, QStringList{"Select save folder"});
    EXPECT_FALSE(c->isRecordingVideo());
    EXPECT_TRUE(fake_.calls.empty());

    pickedFolder_ = target_;
    QTest::mouseClick(c->videoButton(), Qt::LeftButton);
    ASSERT_TRUE(c->isRecordingVideo());
    EXPECT_TRUE(c->deck().isPlayingFlipAnimation());
    EXPECT_TRUE(look(c->videoButton()).startsWith("stop_circle"));
    EXPECT_FALSE(c->knowItButton()->isVisible()) << "the bottom buttons make way for the recording";

    // Three names, one name, two pinyin and the word: the export opens when the sound ends.
    ASSERT_TRUE(stepUntil([&] { return c->isExportingVideo() || !c->isRecordingVideo(); }));
    const qint64 recordedMs = env_.delays.nowMs();
    ASSERT_TRUE(waitUntil([&] { return !c->isExportingVideo(); }, 10000));
    EXPECT_EQ(c->progressDialog(), nullptr);
    EXPECT_TRUE(look(c->videoButton()).startsWith("ios_share"));

    const auto executes = fake_.callsOf("execute");
    ASSERT_EQ(executes.size(), 3u) << "the frames encoded as they came, the clips joined, then the sound added";
    EXPECT_TRUE(executes[0].arguments.contains("rawvideo"));
    EXPECT_TRUE(executes[1].arguments.contains("concat"));
    EXPECT_EQ(executes[0].id, executes[2].id);
    EXPECT_EQ(executes[1].id, executes[2].id);
    const QString video = executes[2].arguments.last();
    EXPECT_TRUE(video.startsWith(target_ + "/大_人_")) << video.toStdString();
    EXPECT_TRUE(QFile::exists(video));
    EXPECT_TRUE(executes[2].arguments.contains("aac"));
    // One frame for every 1/30 s recorded (the animation took the clock's time).
    // Six names and syllables of 400 ms, the word's 1100 ms and the 300 ms after it.
    EXPECT_GE(recordedMs, 3800);
    EXPECT_NEAR(double(c->videoExportService()->framesTaken()), recordedMs * 30.0 / 1000, 2);
    // Nothing but the video lands in the chosen folder; the export folder is gone.
    EXPECT_EQ(QDir(target_).entryList(QDir::Files).size(), 1);
    EXPECT_FALSE(QDir(c->videoExportService()->exportDir()).exists());
}

TEST_F(FlipCardRecordingTest, ACancelledRecordingLeavesNothing) {
    GameWindow window({700, 900});
    FlipCardControl* c = open(window);
    pickedFolder_ = target_;
    QTest::mouseClick(c->videoButton(), Qt::LeftButton);
    ASSERT_TRUE(c->isRecordingVideo());
    for (int i = 0; i < 20; ++i) env_.delays.advance(33);
    const QString dir = c->videoExportService()->exportDir();
    QTest::mouseClick(c->videoButton(), Qt::LeftButton);
    EXPECT_FALSE(c->isRecordingVideo());
    EXPECT_FALSE(c->isExportingVideo());
    ASSERT_TRUE(stepUntil([&] { return !c->deck().isPlayingFlipAnimation(); }));
    ASSERT_TRUE(waitUntil([&] { return !QDir(dir).exists(); }));
    EXPECT_EQ(c->progressDialog(), nullptr) << "no box for a cancelled recording";
    // At most the frames' encoder ran (a cancel before its run went out
    // leaves it unbegun), and the cancel stopped it.
    const auto executes = fake_.callsOf("execute");
    EXPECT_LE(executes.size(), 1u);
    for (const auto& e : executes) EXPECT_TRUE(e.arguments.contains("rawvideo"));
    EXPECT_EQ(fake_.pipeReadersRunning(), 0);
    EXPECT_TRUE(QDir(target_).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(c->knowItButton()->isVisible());
}

TEST_F(FlipCardRecordingTest, TheBoxCancelStopsTheExportOnceAndKeepsThePage) {
    GameWindow window({1280, 800});
    FlipCardControl* c = open(window);
    pickedFolder_ = target_;
    fake_.holdExecute = true;
    QTest::mouseClick(c->videoButton(), Qt::LeftButton);
    ASSERT_TRUE(stepUntil([&] { return fake_.holding(); }));
    ExportProgressDialog* box = c->progressDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(look(c->videoButton()).startsWith("hourglass_empty"));
    window.grab().save(picturePath("flip_card_screen/export_progress.png"));

    QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(c->progressDialog(), nullptr);
    EXPECT_FALSE(c->isExportingVideo());
    EXPECT_TRUE(c->isProcessingVideoAction());
    ASSERT_TRUE(waitUntil([&] { return fake_.callsOf("cancel").size() == 1; }));
    EXPECT_EQ(fake_.callsOf("cancel")[0].id, fake_.callsOf("execute").back().id) << "the cancel names the run";

    // The run's late answer changes nothing; the page stays.
    fake_.holdExecute = false;
    fake_.releaseHeld(255);
    for (int i = 0; i < 20; ++i) {
        env_.delays.advance(50);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(c->isProcessingVideoAction());
    EXPECT_TRUE(c->isVisible());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(QDir(target_).entryList(QDir::Files).isEmpty());
}

}  // namespace
