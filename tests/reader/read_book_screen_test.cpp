// The reader screen offscreen: its views, lesson stepping, the download veil
// that reloads the lesson when its pack arrives (fake content server), the
// word card, the paper texture and the layout thresholds; and its pictures.

#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/book_content_manager.h"
#include "app/backend/content/grade_state_store.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/random_source.h"
#include "app/custom_code/actions/reader/reader_playback.h"
#include "app/custom_code/widgets/read_book_control/character_grid.h"
#include "app/custom_code/widgets/read_book_control/download_overlay.h"
#include "app/custom_code/widgets/read_book_control/paper_texture_painter.h"
#include "app/custom_code/widgets/read_book_control/read_book_control.h"
#include "app/custom_code/widgets/read_book_control/reader_button.h"
#include "app/custom_code/widgets/read_book_control/reader_panel.h"
#include "app/custom_code/widgets/read_book_control/word_tooltip.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/notify/watchable.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/shells/page_shell.h"
#include "app/pages/shells/page_shells.h"
#include "tests/content/manual_content_clock.h"
#include "tests/reader/fake_lesson_player.h"
#include "tests/support/fakes/fake_content_server.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon::test {
namespace {

using namespace std::chrono_literals;

// A few rows of the word database.
class SmallWordTable : public ReaderWordLookup {
public:
    // The coroutine has no co_await, so it runs to its co_return inside the call and the task is
    // already finished when the caller gets it. An unknown key gives nullopt, not an empty entry,
    // so a caller can tell a missing word from one with blank fields.
    QCoro::Task<std::optional<ReaderWordEntry>> lookup(QString key) override {
        static const QHash<QString, ReaderWordEntry> rows = {
            {QStringLiteral("这"), {QStringLiteral("zhe4"), QStringLiteral("this")}},
            {QStringLiteral("个"), {QStringLiteral("ge4"), QStringLiteral("(measure word)")}},
            {QStringLiteral("真"), {QStringLiteral("zhen1"), QStringLiteral("real")}},
            {QStringLiteral("的"), {QStringLiteral("de5"), QStringLiteral("of")}},
            {QStringLiteral("一"), {QStringLiteral("yi1"), QStringLiteral("one")}},
            {QStringLiteral("下"), {QStringLiteral("xia4"), QStringLiteral("down")}},
            {QStringLiteral("这个"), {QStringLiteral("zhe4 ge4"), QStringLiteral("this one")}},
        };
        const auto it = rows.constFind(key);
        if (it == rows.constEnd()) co_return std::nullopt;
        co_return *it;
    }
};

// The app state's part the screen uses: pack states that notify on change.
class NotifyingStore : public GradeStateStore, public Watchable {
public:
    // The contains check comes first because QMap::value returns a default-built state for a
    // missing key. Without it a pack that was never recorded would look like one with a real
    // state.
    std::optional<GradeDownloadState> gradeState(const QString& key) const override {
        if (!states.contains(key)) return std::nullopt;
        return states.value(key);
    }
    // The state is stored before listeners are told, so one that calls gradeState from its handler
    // reads the new value. A second write for the same key replaces the first and announces again,
    // even when nothing differs.
    void setGradeState(const QString& key, const GradeDownloadState& state) override {
        states.insert(key, state);
        announceChange();
    }
    QMap<QString, GradeDownloadState> states;
};

// Builds the reader screen on a fake content server, a temporary docs folder and hand-driven
// timers. Tests usually call context() for the wiring, change a field if needed, then pass it to
// open(). Recordings are not really played: player_ is a fake whose position the test reports, and
// delays on timers_ pass when the test advances them.
class ReadBookScreen : public ::testing::Test {
protected:
    // The server address goes into settings_ before any manager exists. A failed ASSERT here makes
    // the test body be skipped, so no test runs without its temporary folder.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        server_.serveFolder(sourceDir() + QStringLiteral("/tests/content/data/packs"));
        settings_.set(QString::fromLatin1(BookContentManager::kServerSetting), server_.baseUrl());
    }
    // The control goes first because its context holds a raw pointer to the manager. The other
    // order would leave the screen with a dangling pointer while it closes.
    void TearDown() override {
        control_.reset();
        manager_.reset();
    }
    // The manager is built on first use and then shared, so a pack fetched by installGrade1() is
    // known to the control opened later. It gets the addresses of network_, settings_ and store_,
    // which are declared before manager_ and therefore outlive it.
    BookContentManager& manager() {
        if (!manager_)
            manager_ = std::make_unique<BookContentManager>(BookContentManager::Services{
                &network_, &settings_, clock_, &store_, dir_.filePath(QStringLiteral("docs")), {}});
        return *manager_;
    }
    // Gives a complete set of services that a test may override before the control takes them. The
    // raw pointers and the lambdas capturing this refer to the fixture, so a control built from
    // the result must be gone before the fixture is.
    ReadBookContext context(QByteArray catalogue = catalogue2015()) {
        ReadBookContext c;
        c.content = &manager();
        c.words = std::make_shared<SmallWordTable>();
        // The same object serves as pack states and as app state. A state the manager writes to
        // store_ is thus also what the screen reads, and the write itself sends the notification.
        c.packStates = &store_;
        c.appState = &store_;
        c.selection = [this] { return selection_; };
        // The assignment inside the return hands the new player to the reader and keeps its
        // address for the test. player_ does not own it and refers to the latest one made, so it
        // must not be used once that reader is gone.
        c.makePlayer = [this] { return player_ = new FakeLessonPlayer(60000); };
        c.timers = timers_;
        // The catalogue is captured by value, because the lambda outlives this function's
        // parameter. The body does not suspend, so the bytes are ready as soon as the loader is
        // called.
        c.loadCatalogue = [catalogue](QString) -> QCoro::Task<QByteArray> { co_return catalogue; };
        c.loadPathMap = [](QMap<QString, nlohmann::ordered_json>&) { return false; };
        c.haptic = [this] { ++haptics_; };
        return c;
    }
    // Shows the control and waits up to two seconds for it to leave the loading view. The wait's
    // result is not checked here, so after a timeout the control is returned still loading and the
    // caller's own expectations must catch it. With no onBack the back button stays hidden.
    ReadBookControl& open(ReadBookContext c, std::function<void()> onBack = {}, QSize size = {1280, 800}) {
        control_ = std::make_unique<ReadBookControl>(std::move(c), std::move(onBack));
        control_->resize(size);
        control_->show();
        waitUntil([&] { return control_->view() != ReadBookControl::View::loading; }, 2000);
        // Handles events still queued after the view switched, so that layout and visibility have
        // settled before the caller looks at them.
        QCoreApplication::processEvents();
        return *control_;
    }
    // Fetches the manifest, then asks for the pack by a lesson code: 1A01 in book p of 2015 leads
    // to the key 2015/p/1, whose state is polled for up to 15 seconds. Call it before open() when
    // a test needs the text from the start. On a timeout the ASSERT ends this helper, not the
    // calling test.
    void installGrade1() {
        QCoro::waitFor(manager().fetchManifest());
        manager().ensureGradeForLesson(QStringLiteral("2015"), QStringLiteral("p"), QStringLiteral("1A01"));
        ASSERT_TRUE(waitUntil(
            [&] { return store_.states.value(QStringLiteral("2015/p/1")).status == GradeDownloadStatus::ready; },
            15000));
    }
    // One book with three lessons, two at level 1A and one at 1B. The stepping test relies on this
    // number and order: the counter runs from 1/3 to 3/3 and the last title is 1B01.
    static QByteArray catalogue2015() {
        return QByteArrayLiteral(R"([{"book":"小学华文","data":[
            {"lesson":"1A01 这个","data1":"这个"},{"lesson":"1A02 我们","data1":"我们"},
            {"lesson":"1B01 生日快乐","data1":"生日"}]}])");
    }

    QTemporaryDir dir_;
    FakeContentServer server_;
    config::DeploymentSettings settings_;
    QNetworkAccessManager network_;
    std::shared_ptr<ManualContentClock> clock_ = std::make_shared<ManualContentClock>();
    NotifyingStore store_;
    std::unique_ptr<BookContentManager> manager_;
    std::shared_ptr<ManualTimerSource> timers_ = std::make_shared<ManualTimerSource>();
    ReaderSelection selection_{QStringLiteral("2015"), QStringLiteral("小学华文"), {}, {}};
    FakeLessonPlayer* player_ = nullptr;
    std::unique_ptr<ReadBookControl> control_;
    int haptics_ = 0;
};

// The control is built by hand because open() would wait until the loading view had passed. The
// loader stays in its sleep loop while release is false, which holds the screen in that view long
// enough to check it.
TEST_F(ReadBookScreen, ShowsLoadingThenErrorWithRetryThenReading) {
    bool fail = true;
    bool release = false;
    ReadBookContext c = context();
    // The coroutine reads both flags through references to the test's locals, so changing them
    // later steers a load already running as well as the next one.
    c.loadCatalogue = [&](QString) -> QCoro::Task<QByteArray> {
        while (!release) co_await QCoro::sleepFor(5ms);
        if (fail) co_return QByteArrayLiteral("{oops");
        co_return catalogue2015();
    };
    control_ = std::make_unique<ReadBookControl>(std::move(c), nullptr);
    control_->resize(800, 600);
    control_->show();
    EXPECT_EQ(control_->view(), ReadBookControl::View::loading);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return control_->view() == ReadBookControl::View::error; }));
    EXPECT_TRUE(control_->retryButton()->isVisible());
    // The flag must change before the click, because retry calls the same loader again. release is
    // still true, so this second load returns the good catalogue without waiting.
    fail = false;
    QTest::mouseClick(control_->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return control_->view() == ReadBookControl::View::reading; }));
    EXPECT_FALSE(control_->retryButton()->isVisible());
    EXPECT_EQ(control_->content().currentLesson(), QStringLiteral("1A01 这个"));
}

TEST_F(ReadBookScreen, StepsBetweenLessonsAndStopsAtBothEnds) {
    ReadBookControl& r = open(context());
    EXPECT_FALSE(r.backButton()->isVisible());  // nothing to go back to
    EXPECT_EQ(r.counter()->text(), QStringLiteral("1/3"));
    EXPECT_FALSE(r.previousButton()->interactive());
    EXPECT_TRUE(r.nextButton()->interactive());
    QTest::mouseClick(r.previousButton(), Qt::LeftButton);  // faint and inert
    EXPECT_EQ(r.content().currentLessonIndex(), 0);
    // The two clicks follow each other without a wait, so the second may arrive while the first
    // step is still loading. Both must count: the index goes from 0 to 2, shown as 3/3 because the
    // counter starts at one.
    QTest::mouseClick(r.nextButton(), Qt::LeftButton);
    QTest::mouseClick(r.nextButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return r.content().currentLessonIndex() == 2; }));
    EXPECT_EQ(r.counter()->text(), QStringLiteral("3/3"));
    EXPECT_EQ(r.lessonTitle(), QStringLiteral("1B01 生日快乐"));
    EXPECT_FALSE(r.nextButton()->interactive());
    QTest::mouseClick(r.nextButton(), Qt::LeftButton);
    EXPECT_EQ(r.content().currentLessonIndex(), 2);
    EXPECT_TRUE(r.previousButton()->interactive());
}

// An empty list is valid JSON and so leads to the reading view with nothing in it, unlike broken
// text, which leads to the error view.
TEST_F(ReadBookScreen, AnEmptyCatalogueShowsNoStepping) {
    ReadBookControl& r = open(context(QByteArrayLiteral("[]")));
    EXPECT_EQ(r.view(), ReadBookControl::View::reading);
    EXPECT_FALSE(r.counter()->isVisible());
    EXPECT_FALSE(r.nextButton()->isVisible());
    EXPECT_TRUE(r.lessonTitle().isEmpty());
    EXPECT_FALSE(r.downloadOverlay()->isVisible());
}

TEST_F(ReadBookScreen, TheVeilShowsTheDownloadAndTheLessonReloadsWhenItsPackIsReady) {
    // Just the manifest is fetched here, not the pack, so the lesson opens without its text and
    // its download can be watched.
    QCoro::waitFor(manager().fetchManifest());
    ReadBookControl& r = open(context());
    // The pack was asked for as the lesson opened without its text.
    EXPECT_TRUE(r.content().awaitingPack());
    EXPECT_TRUE(r.downloadOverlay()->isVisible());
    EXPECT_EQ(r.downloadOverlay()->titleText(), QStringLiteral("Downloading Grade 1"));
    QDir().mkpath(quillon::test::picturePath(QStringLiteral("reader")));
    r.grab().save(quillon::test::picturePath(QStringLiteral("reader/reader_downloading_1280x800_light_en.png")));
    // The test asks for no reload itself. The text arrives because the pack's new state is
    // announced through store_ while the screen is open.
    ASSERT_TRUE(waitUntil([&] { return !r.content().lessonText().isEmpty(); }, 15000));
    EXPECT_FALSE(r.content().awaitingPack());
    EXPECT_FALSE(r.downloadOverlay()->isVisible());
    EXPECT_TRUE(r.content().hasTimings());
    // The recording opens after a delay on the manual timers, so without this advance the player
    // would have opened nothing. The value(0) below then gives an empty string and a failed check,
    // not an out-of-range access.
    timers_->advance(ReaderPlayback::kAudioLoadDelay);
    QCoreApplication::processEvents();
    ASSERT_NE(player_, nullptr);
    EXPECT_TRUE(player_->opened.value(0).endsWith(QStringLiteral("1A01.mp3")));
    // It plays, and the highlight follows the recording; a tap on a character seeks.
    QTest::mouseClick(r.readAloudButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(r.readAloudButton()->text(), QStringLiteral("Pause"));
    player_->reportPosition(r.content().timings().at(1).start.count());
    EXPECT_EQ(r.grid()->highlightedIndex(), 1);
    // A timing's index is not a text position, so the grid has to translate it. In "这个\n真" the
    // line break has no timing: 真 is at offset 3 but has timing 2. The click uses cellRect
    // directly because it is sent to the grid itself.
    const int cell = r.grid()->cellOfTiming(3);
    QTest::mouseClick(r.grid(), Qt::LeftButton, {}, r.grid()->cellRect(cell).center().toPoint());
    QCoreApplication::processEvents();
    EXPECT_EQ(player_->seeks.value(0), r.content().timings().at(3).start.count());
    EXPECT_EQ(r.grid()->highlightedIndex(), 3);
}

TEST_F(ReadBookScreen, ProgressOfTheDownloadIsShownAsAPercentage) {
    DownloadOverlay overlay;
    overlay.setDownload(QStringLiteral("3"), 0.0, false);
    EXPECT_TRUE(overlay.percentText().isEmpty());  // the ring spins, no figure
    // 0.426 is 42.6 percent and is rounded to 43; cutting off the fraction would show 42.
    overlay.setDownload(QStringLiteral("3"), 0.426, false);
    EXPECT_EQ(overlay.percentText(), QStringLiteral("43%"));
}

TEST_F(ReadBookScreen, WithoutAContentServerItSaysSoAndOffersNoDownload) {
    // The address is cleared before context() creates the manager, so from its first request the
    // manager has no server to ask.
    settings_.set(QString::fromLatin1(BookContentManager::kServerSetting), QString());
    ReadBookControl& r = open(context());
    EXPECT_TRUE(r.content().lessonText().isEmpty());
    EXPECT_TRUE(r.noticeText().contains(QStringLiteral("not set up")));
    // The veil may still be up when open() returns, so it gets up to two seconds to go. The
    // expectation below decides the outcome, not this wait.
    waitUntil([&] { return !r.downloadOverlay()->isVisible(); }, 2000);
    EXPECT_FALSE(r.downloadOverlay()->isVisible());
}

// Without the lesson's text the three playback and display controls change
// nothing and say what is missing, each in its own words.
TEST_F(ReadBookScreen, WithoutAPackTheControlsSayWhatIsMissing) {
    settings_.set(QString::fromLatin1(BookContentManager::kServerSetting), QString());
    ReadBookControl& r = open(context(), [] {});
    ASSERT_TRUE(r.content().lessonText().isEmpty());
    // The settings are remembered before the clicks and compared afterwards, so the test holds
    // whatever their defaults are.
    const bool pinyin = r.showPinyin(), follow = r.autoScroll();
    QStringList said;
    for (ReaderButton* b : {r.readAloudButton(), r.pinyinChip(), r.autoScrollButton()}) {
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(r.lastMessage().endsWith(QStringLiteral("the lesson content server is not set up.")))
            << r.lastMessage().toStdString();
        // The check must come before the message is added to the list, or each message would be
        // found as its own duplicate. It also shows that every click produced a new message and
        // not the one left by the click before.
        EXPECT_FALSE(said.contains(r.lastMessage()));
        said << r.lastMessage();
    }
    EXPECT_FALSE(r.playback().isPlaying());
    EXPECT_EQ(r.showPinyin(), pinyin);
    EXPECT_EQ(r.autoScroll(), follow);
    EXPECT_EQ(haptics_, 0);
}

TEST_F(ReadBookScreen, APackRemovedWhileReadingLeavesTheTextAndANotice) {
    installGrade1();
    ReadBookControl& r = open(context());
    ASSERT_FALSE(r.content().lessonText().isEmpty());
    // The files vanish from disk without the manager being told, so at this point store_ still
    // says ready. The lesson text is already in memory and must survive, while the recording can
    // no longer be loaded.
    QDir(dir_.filePath(QStringLiteral("docs/quill_content/books/2015/p/grade1"))).removeRecursively();
    player_->stop();  // idle: the next play loads the recording again
    QTest::mouseClick(r.readAloudButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(r.content().lessonText().isEmpty());
    EXPECT_FALSE(r.playback().isPlaying());
}

TEST_F(ReadBookScreen, PinyinAutoScrollAndSpeedControls) {
    installGrade1();
    ReadBookControl& r = open(context(), [] {});
    EXPECT_TRUE(r.backButton()->isVisible());
    EXPECT_EQ(r.speedChip()->text(), QStringLiteral("1.0x"));
    QTest::mouseClick(r.pinyinChip(), Qt::LeftButton);
    EXPECT_FALSE(r.grid()->look().showPinyin);
    QTest::mouseClick(r.autoScrollButton(), Qt::LeftButton);
    EXPECT_FALSE(r.autoScroll());
    // One pulse for each of the two switches. Where the same buttons have no lesson text to act
    // on, the count stays at 0.
    EXPECT_EQ(haptics_, 2);
    r.changeSpeedFromMenu(0.75);
    EXPECT_EQ(r.speedChip()->text(), QStringLiteral("0.75x"));
    EXPECT_EQ(player_->speeds.last(), 0.75);
}

// The reader shows its own line in the panda's bubble and times it on timers_, not on the mascot's
// clock or delay scheduler. That is why advancing timers_ alone makes the bubble disappear.
TEST_F(ReadBookScreen, ThePandaShowsTheReadersOwnLineForFourSecondsAndLeavesTheServiceAlone) {
    installGrade1();
    ManualProgressClock progressClock;
    const QString folder = dir_.filePath(QStringLiteral("progress"));
    GameProgressService progress([folder] { return Preferences::open(folder); }, progressClock);
    QCoro::waitFor(progress.load());
    ManualMascotClock mascotClock;
    // A fixed seed makes the random choices the same on each run.
    SeededRandomSource random(2);
    MascotBuddyService mascot(progress, mascotClock, random);
    ManualDelayScheduler delays;
    ManualFrameClock frames;
    ReadBookContext c = context();
    c.mascot = &mascot;
    c.mascotView.frames = &frames;
    c.mascotView.delays = &delays;
    ReadBookControl& r = open(c);
    MascotBuddyWidget* panda = r.mascot();
    ASSERT_TRUE(panda->isVisible());
    EXPECT_EQ(panda->pageContext(), PandaPageContext::reading);
    EXPECT_EQ(mascot.pageContext(), PandaPageContext::reading);
    EXPECT_LE(panda->pandaRect().bottom(), r.controlsPanel()->geometry().top()) << "above the controls";
    // A line shown on opening would be over after four seconds, so the tap below starts from an
    // empty bubble.
    timers_->advance(4000ms);
    EXPECT_FALSE(panda->bubbleShown());

    panda->tap();
    EXPECT_EQ(haptics_, 1);
    ASSERT_FALSE(r.mascotLine().isEmpty());
    EXPECT_EQ(panda->bubbleText(), r.mascotLine());
    EXPECT_FALSE(mascot.showSpeech()) << "the service's own tap reaction does not run";
    EXPECT_FALSE(mascot.currentDialogue());
    // Checks the limit from both sides: at 3999 ms the line is still there, and one more
    // millisecond makes 4000 and removes it.
    timers_->advance(3999ms);
    EXPECT_TRUE(panda->bubbleShown());
    timers_->advance(1ms);
    EXPECT_FALSE(panda->bubbleShown());
    EXPECT_TRUE(r.mascotLine().isEmpty());

    // A line the service speaks aloud is held the same way.
    mascot.triggerSpeaking(QStringLiteral("这个"));
    EXPECT_EQ(r.mascotLine(), QStringLiteral("这个"));
    EXPECT_EQ(panda->bubbleText(), QStringLiteral("这个"));
    // The control must go before this test returns: it points to mascot, frames and delays, which
    // are locals here, while control_ belongs to the fixture and would outlive them. The listener
    // count then shows that the screen has unregistered from the service.
    control_.reset();
    EXPECT_EQ(mascot.listenerCount(), 0);
}

TEST_F(ReadBookScreen, TheBookPageHostsTheReaderAtItsSize) {
    // The page finds its control through this registered builder, which receives the size and the
    // back action from the shell. The new control belongs to the given parent, not to control_.
    setShellControl(QStringLiteral("BookWidget"), [this](QWidget* parent, QSize size, std::function<void()> onBack) {
        auto* control = new ReadBookControl(context(), std::move(onBack), parent);
        control->resize(size);
        return control;
    });
    // The page is a local, so it and the reader inside it are destroyed before TearDown removes
    // the manager they use.
    std::unique_ptr<QWidget> page(buildBookPage(nullptr));
    page->resize(700, 900);
    page->show();
    auto* shell = qobject_cast<PageShell*>(page.get());
    ASSERT_NE(shell, nullptr);
    // The shell creates its control some time after it is shown, so the test waits for the control
    // to exist and then separately for its catalogue to load.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ReadBookControl*>(shell->control()) != nullptr; }));
    auto* control = qobject_cast<ReadBookControl*>(shell->control());
    ASSERT_TRUE(waitUntil([&] { return control->view() == ReadBookControl::View::reading; }));
    EXPECT_EQ(control->size(), QSize(700, 900));
    EXPECT_FALSE(control->backButton()->isVisible());  // the only page: no way back
    // The builder captures this fixture, so it is unregistered before the fixture goes; a later
    // page would otherwise call into a destroyed object.
    setShellControl(QStringLiteral("BookWidget"), {});
}

// The comparison is strict: 1200 by 1000 is exactly 1.2 and stays portrait, while one more pixel
// of width switches it. 1000 by 900 is wider than high but at about 1.11 is still portrait.
TEST(ReadBookLayout, LandscapeOnlyAboveOnePointTwoTimesTheHeight) {
    EXPECT_FALSE(ReadBookControl::useLandscape({1200, 1000}));
    EXPECT_TRUE(ReadBookControl::useLandscape({1201, 1000}));
    EXPECT_FALSE(ReadBookControl::useLandscape({1000, 900}));
    EXPECT_TRUE(ReadBookControl::useLandscape({1280, 800}));
    EXPECT_FALSE(ReadBookControl::useLandscape({560, 900}));
    const struct {
        double v;
        const char* text;
    } speeds[] = {{0.5, "0.5x"}, {0.75, "0.75x"}, {1.0, "1.0x"}, {1.25, "1.25x"}, {1.5, "1.5x"}};
    for (const auto& s : speeds) EXPECT_EQ(ReadBookControl::speedText(s.v), QString::fromLatin1(s.text));
}

// At index 2 both 小学 and 小学生 match, and the longer one wins. At index 3 no listed word starts, so
// the character itself comes back. Index 5 equals the text's length and, like -1, gives an empty
// string.
TEST(ReaderWordTooltip, TheLongestKnownWordStartingAtTheCharacter) {
    const QString text = QStringLiteral("我是小学生");
    const QHash<QString, QString> tr = {{QStringLiteral("小学生"), QStringLiteral("pupil")},
                                        {QStringLiteral("小学"), QStringLiteral("primary school")}};
    EXPECT_EQ(WordTooltip::findCompoundAt(text, 2, tr), QStringLiteral("小学生"));
    EXPECT_EQ(WordTooltip::findCompoundAt(text, 3, tr), QStringLiteral("学"));
    EXPECT_EQ(WordTooltip::findCompoundAt(text, 5, tr), QString());
    EXPECT_EQ(WordTooltip::findCompoundAt(text, -1, tr), QString());
}

TEST(ReaderWordTooltip, PlacementKeepsTheCardOnScreen) {
    // The card is 220 wide. The first cell's centre is x 520, so the card starts at 520 - 110 =
    // 410, and its top lies 80 above the cell: 200 - 80 = 120. Below the cell there is a gap of 8:
    // 139 + 50 + 8 = 197. At the right edge x is 1280 - 8 - 220 = 1052. In a host 230 wide that
    // sum gives 2, so the left margin of 8 wins.
    const struct {
        QRectF cell;
        double width;
        QPointF at;
    } cases[] = {
        {{500, 200, 40, 50}, 1280, {410, 120}},    // centred above
        {{500, 140, 40, 50}, 1280, {410, 60}},     // 140 from the top: still above
        {{500, 139, 40, 50}, 1280, {410, 197}},    // below the character
        {{1250, 300, 30, 50}, 1280, {1052, 220}},  // 8 from the right edge
        {{0, 300, 30, 50}, 1280, {8, 220}},        // 8 from the left edge
        {{100, 300, 30, 50}, 230, {8, 220}},       // a host too narrow for the card
    };
    for (const auto& c : cases) EXPECT_EQ(WordTooltip::placement(c.cell, c.width), c.at) << c.cell.top();
}

TEST(ReaderWordTooltip, ShowsClosesOnATapAndAfterFiveSecondsOnlyItsOwnCard) {
    auto timers = std::make_shared<ManualTimerSource>();
    QWidget host;
    host.resize(800, 600);
    host.show();
    WordTooltip tooltip(timers);
    const QString text = QStringLiteral("小学生A");
    const QHash<QString, QString> pinyin = {{QStringLiteral("小"), QStringLiteral("xiǎo")}};
    // 小学生 is not listed, so index 0 finds 小学. Its translation is long enough to need a third line,
    // which makes the card cut it to two and end with an ellipsis.
    const QHash<QString, QString> tr = {
        {QStringLiteral("小学"), QStringLiteral("primary school, where children learn to read and write and count, "
                                                "and many other things besides that take three lines")},
        {QStringLiteral("生"), QStringLiteral("to be born")}};
    ASSERT_TRUE(tooltip.show(&host, {300, 300, 40, 50}, 0, text, pinyin, tr, false));
    EXPECT_EQ(tooltip.card()->word(), QStringLiteral("小学"));
    EXPECT_EQ(tooltip.card()->pinyin(), QStringLiteral("xiǎo"));  // the word has none: the character's
    const QStringList lines = tooltip.card()->translationLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    // Nothing for a Latin letter or a character with neither pinyin nor translation; the card closes.
    EXPECT_FALSE(tooltip.show(&host, {300, 300, 40, 50}, 4, text, pinyin, tr, false));
    EXPECT_EQ(tooltip.card(), nullptr);
    EXPECT_FALSE(tooltip.show(&host, {300, 300, 40, 50}, 1, text, {}, {}, false));

    ASSERT_TRUE(tooltip.show(&host, {300, 300, 40, 50}, 0, text, pinyin, tr, false));
    timers->advance(3s);
    // The first card would close at 5 s. This one replaces it at 3 s and is due at 8 s. The next
    // advance reaches 5.5 s, past the first card's time, and the one after it reaches exactly 8 s.
    ASSERT_TRUE(tooltip.show(&host, {100, 300, 40, 50}, 2, text, pinyin, tr, false));
    QPointer<WordTooltipCard> second = tooltip.card();
    timers->advance(2500ms);  // the first card's five seconds are up: the second stays
    EXPECT_EQ(tooltip.card(), second.data());
    timers->advance(2500ms);
    EXPECT_EQ(tooltip.card(), nullptr);

    ASSERT_TRUE(tooltip.show(&host, {300, 300, 40, 50}, 2, text, pinyin, tr, false));
    QSignalSpy speaker(&tooltip, &WordTooltip::speakerTapped);
    QTest::mouseClick(tooltip.card(), Qt::LeftButton, {}, tooltip.card()->speakerRect().center().toPoint());
    EXPECT_EQ(speaker.size(), 1);
    EXPECT_NE(tooltip.card(), nullptr);  // the speaker keeps the card
    // The layer takes taps outside the card. With its cell at x 300 and y 300 the placement rule
    // puts the card at (210, 220), so the point (5, 5) is well clear of it.
    QTest::mouseClick(tooltip.layer(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tooltip.card(), nullptr);
}

TEST(ReaderPaperTexture, TheSamePictureEveryTimeAndNothingOnAZeroArea) {
    auto render = [](QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels. Without this fill the comparison of two renders and
        // the alpha checks would depend on leftover memory.
        image.fill(Qt::transparent);
        QPainter p(&image);
        PaperTexturePainter::paint(p, QSizeF(size));
        return image;
    };
    const QImage a = render({400, 300});
    EXPECT_EQ(a, render({400, 300}));
    EXPECT_NE(a, render({300, 400}));
    QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QPainter p(&blank);
    PaperTexturePainter::paint(p, QSizeF(0, 0));
    // Painting has to end before the pixel is read, so that the image holds the finished result.
    p.end();
    EXPECT_EQ(blank.pixelColor(0, 0).alpha(), 0);
    // Faint grain: something is drawn, nothing strong.
    int marked = 0;
    // Sampling every seventh pixel in both directions gives 43 rows of 58, or 2494 points, instead
    // of 120000. The upper bound holds at each sampled point, while a single marked one is enough
    // to show that something was drawn.
    for (int y = 0; y < a.height(); y += 7)
        for (int x = 0; x < a.width(); x += 7) {
            if (a.pixelColor(x, y).alpha() > 0) ++marked;
            EXPECT_LT(a.pixelColor(x, y).alpha(), 90);
        }
    EXPECT_GT(marked, 0);
}

// Pictures of the screen at the gallery's sizes, light and dark, English and
// Chinese, under the build folder; each is checked for controls outside the
// window or squeezed below their size.
TEST_F(ReadBookScreen, Pictures) {
    installGrade1();
    const QString out = quillon::test::picturePath(QStringLiteral("reader"));
    QDir().mkpath(out);
    // Two landscape sizes, both 1.6 times as wide as high, and two portrait ones. With two
    // languages and two themes this makes 16 pictures.
    const QSize sizes[] = {{1280, 800}, {1600, 1000}, {700, 900}, {560, 900}};
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_Hans")}) {
        for (bool darkTheme : {false, true}) {
            for (QSize size : sizes) {
                QWidget shell;
                // Theme and language are set on the parent before the control is created, so the
                // control is built inside that scope. The shell owns the control and takes it
                // along at the end of each pass.
                LoomworkTheme::markBrightness(&shell, darkTheme);
                LWLocalizations::markScope(&shell, createLocale(language));
                shell.resize(size);
                auto* control = new ReadBookControl(
                    context(), [] {}, &shell);
                control->resize(size);
                shell.show();
                waitUntil([&] { return control->view() == ReadBookControl::View::reading; }, 2000);
                timers_->advance(ReaderPlayback::kAudioLoadDelay);
                QCoreApplication::processEvents();
                player_->reportPosition(control->content().timings().value(2).start.count());
                QCoreApplication::processEvents();
                const QImage image = shell.grab().toImage();
                const QString name = QStringLiteral("%1/reader_%2x%3_%4_%5.png")
                                         .arg(out)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(darkTheme ? QStringLiteral("dark") : QStringLiteral("light"))
                                         .arg(language);
                EXPECT_TRUE(image.save(name)) << name.toStdString();
                // Direct children alone are checked because geometry() is relative to the parent.
                // The control fills the shell from its corner, so their rectangles can be compared
                // with the window; those of deeper widgets could not.
                for (QWidget* w : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (!w->isVisible()) continue;
                    EXPECT_TRUE(QRect(QPoint(), size).contains(w->geometry())) << name.toStdString();
                }
                // This search goes through nested panels as well, because it compares a button's
                // size with its own needs and not with a position. Hidden buttons are skipped, and
                // one pixel of slack allows for rounding in the layout.
                for (ReaderButton* b : control->findChildren<ReaderButton*>()) {
                    if (!b->isVisible()) continue;
                    EXPECT_GE(b->width(), b->height()) << name.toStdString();
                    EXPECT_GE(b->width(), b->widthFor(b->height()) - 1)
                        << b->text().toStdString() << name.toStdString();
                }
                EXPECT_EQ(control->landscape(), size.width() > 1.2 * size.height());
            }
        }
    }
    // The last pass used zh_Hans. English is set again without a widget because other tests of
    // this fixture compare English text such as "Pause".
    LWLocalizations::markScope(nullptr, createLocale(QStringLiteral("en")));
}

}  // namespace
}  // namespace quillon::test
