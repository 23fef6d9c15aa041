// The batch screen on an offscreen window: which view and which buttons it
// shows in each state, what is disabled during a run, the progress line,
// the cards, the detail panel, the report view, the grade menu, and the
// drawings of score bars and avatars.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/widgets/batch_oral/batch_detail_panel.h"
#include "app/custom_code/widgets/batch_oral/batch_elided_text.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_control.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_painting.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_palette.h"
#include "app/custom_code/widgets/batch_oral/batch_report_card.h"
#include "app/custom_code/widgets/batch_oral/batch_report_view.h"
#include "app/custom_code/widgets/batch_oral/batch_score_bar.h"
#include "app/custom_code/widgets/batch_oral/batch_student_card.h"
#include "app/custom_code/widgets/toolbox_control/toolbox_control.h"
#include "tests/batch_oral/batch_test_fixture.h"
#include "tests/support/test_helpers.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace quillon::batch_oral {
namespace {

using batch_test::BatchFixture;

// Wraps an object owned elsewhere in a shared_ptr whose deleter does nothing, which lets a test
// hand its fixture's members to code that takes shared pointers. The object has to outlive every
// copy of the pointer, because the pointer keeps nothing alive.
template <class T>
std::shared_ptr<T> borrowed(T& object) {
    return std::shared_ptr<T>(&object, [](T*) {});
}

// Builds a new screen for each test on top of fake services and a hand-driven clock. The tests
// press the real buttons or call the controller, then read labels, visibility and the current
// view.
class BatchScreenTest : public ::testing::Test {
protected:
    // The size is fixed and the window shown before a test starts, so the cards have a real width
    // when a test clicks at half of it.
    void SetUp() override {
        screen = std::make_unique<BatchOralControl>(borrowed<BatchOralServices>(*f.services),
                                                    borrowed<BatchOralClock>(f.clock), LWAppState::instance());
        screen->resize(900, 700);
        screen->show();
    }
    void TearDown() override { screen.reset(); }

    // findChild needs both the type and the object name to match and gives null otherwise. The
    // default fits plain push buttons; tool buttons, labels, boxes and fields have to name their
    // type, as in find<QLabel>("statsLabel"). Callers use the result without a null check, so a
    // renamed widget crashes the test instead of failing an expectation.
    template <class T = QPushButton>
    T* find(const char* name) const {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    // Which of the bottom bar's buttons are offered, by name.
    QStringList offered() const {
        // The names come out in the order of the array below, not in layout order, so an expected
        // list has to follow it: pause before stop, resume before stop. isVisibleTo ignores
        // whether the window itself is on screen and asks only about hiding below it.
        QStringList out;
        for (const char* name : {"assessButton", "pauseButton", "resumeButton", "stopButton", "downloadButton"})
            if (find(name)->isVisibleTo(screen.get())) out.append(QString::fromLatin1(name));
        return out;
    }
    BatchOralRunController& c() const { return screen->controller(); }
    // Sets what the file picker will answer and runs the upload to its end, so the list is filled
    // when this returns. waitFor turns the event loop meanwhile.
    void add(const QStringList& names) {
        f.services->picked = batch_test::pickedFiles(names);
        QCoro::waitFor(c().uploadFiles());
    }

    // Declared before the screen and therefore destroyed after it: the screen holds borrowed
    // pointers to the services and the clock in here.
    BatchFixture f;
    std::unique_ptr<BatchOralControl> screen;
};

// Takes the path a teacher takes, from the empty view through the upload button to a list of
// pending cards, and then edits that list by mouse.
TEST_F(BatchScreenTest, StartsEmptyAndShowsTheListOnceRecordingsAreAdded) {
    EXPECT_EQ(screen->currentView(), BatchOralControl::View::empty);
    EXPECT_EQ(find("uploadButton")->text(), u"Upload Audio Files"_s);
    EXPECT_TRUE(offered().isEmpty());
    EXPECT_FALSE(find<QToolButton>("viewSwitchButton")->isVisibleTo(screen.get()));

    f.services->picked = batch_test::pickedFiles({u"s1.wav"_s, u"s2.mp3"_s});
    QTest::mouseClick(find("uploadButton"), Qt::LeftButton);
    // The click only starts the upload and does not wait for it, so the test turns the event loop
    // until both recordings are in the list. A failure ends the test here, before cardAt(0) is
    // used.
    ASSERT_TRUE(quillon::test::waitUntil([&] { return c().students().size() == 2; }));
    EXPECT_EQ(screen->currentView(), BatchOralControl::View::studentList);
    EXPECT_EQ(find<QLabel>("statsLabel")->text(), u"Total: 2 | Done: 0 | Fail: 0"_s);
    EXPECT_EQ(offered(), QStringList{u"assessButton"_s});
    EXPECT_EQ(find("assessButton")->text(), u"Assess Selected"_s);
    BatchStudentCard* card = screen->cardAt(0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->statusLabel()->text(), u"Pending"_s);
    EXPECT_TRUE(card->checkbox()->isVisibleTo(card));
    EXPECT_TRUE(card->removeButton()->isVisibleTo(card));
    // There is no transcript to unfold before a student has been assessed.
    EXPECT_FALSE(card->expandButton()->isVisibleTo(card));

    // Tapping a pending card flips its selection; its checkbox follows.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 10));
    // New students start selected, so one tap leaves this one unselected.
    EXPECT_FALSE(c().students()[0].isSelected);
    EXPECT_FALSE(card->checkbox()->isChecked());
    QTest::mouseClick(card->removeButton(), Qt::LeftButton);
    EXPECT_EQ(c().students().size(), 1);
    EXPECT_EQ(find<QLabel>("statsLabel")->text(), u"Total: 1 | Done: 0 | Fail: 0"_s);
}

TEST_F(BatchScreenTest, DuringARunOnlyPauseOrResumeAndStopAreOfferedAndEditingIsLocked) {
    // Sleeps now stay pending until the test moves the clock. That holds the run inside its pause
    // wait, where it can be looked at.
    f.clock.setAutoAdvance(false);
    add({u"s1.wav"_s, u"s2.wav"_s});
    QStringList duringStudent;
    bool lockedDuringStudent = false;
    QString progressDuringStudent;
    bool currentCardEmphasised = false;
    // Runs in the middle of the run, just before a recording is transcribed. What it sees is
    // stored in locals and checked later, since this state has passed by the time the test body
    // continues. The name filter keeps the second student from overwriting the values and pressing
    // pause again.
    f.services->beforeTranscribe = [&](const QString& name) {
        if (name != u"s1.wav"_s) return;
        duringStudent = offered();
        lockedDuringStudent = !find("addFilesButton")->isEnabled() && !find<QCheckBox>("selectAllBox")->isEnabled() &&
                              !find<QToolButton>("clearButton")->isEnabled() &&
                              !find<QLineEdit>("topicField")->isEnabled() &&
                              !find<QToolButton>("gradeButton")->isEnabled() &&
                              !screen->cardAt(0)->removeButton()->isVisibleTo(screen->cardAt(0)) &&
                              !screen->cardAt(1)->removeButton()->isVisibleTo(screen->cardAt(1));
        progressDuringStudent = find<QLabel>("progressLabel")->text();
        currentCardEmphasised = screen->cardAt(0)->look().emphasis == CardEmphasis::current;
        // Pressed last, after the readings above, so those still describe a run that is not
        // paused. The first student is carried through to the end all the same; the pause takes
        // hold before the second.
        QTest::mouseClick(find("pauseButton"), Qt::LeftButton);
    };
    QTest::mouseClick(find("assessButton"), Qt::LeftButton);
    // One pending sleep means the first student is done and the run now waits in its pause.
    ASSERT_TRUE(quillon::test::waitUntil([&] { return f.clock.pendingSleeps() == 1; }));

    EXPECT_EQ(duringStudent, (QStringList{u"pauseButton"_s, u"stopButton"_s}));
    EXPECT_TRUE(lockedDuringStudent);
    EXPECT_TRUE(currentCardEmphasised);
    // The time reads 00:00 because nothing has moved the clock since the run began.
    EXPECT_EQ(progressDuringStudent, u"Student 1 of 2: s1 · Done 0 · Failed 0 · 00:00"_s);
    // Paused between the students.
    EXPECT_EQ(offered(), (QStringList{u"resumeButton"_s, u"stopButton"_s}));
    EXPECT_EQ(find<QLabel>("statusLabel")->text(), u"Assessment paused by teacher."_s);
    // 65000 ms are 65 seconds, shown as 01:05, so time spent paused counts as run time. The
    // advance also ends the pending poll, but the run is still paused and goes on waiting.
    f.clock.advance(65000);
    screen->refresh();
    EXPECT_EQ(find<QLabel>("progressLabel")->text(), u"Paused · Done 1 of 2 · Failed 0 · 01:05"_s);

    QTest::mouseClick(find("resumeButton"), Qt::LeftButton);
    // Resuming does not wake the sleeping wait; the run notices it when its 300 ms poll ends. The
    // total is then 65300 ms, which the last progress line still shows as 01:05 because it counts
    // whole seconds.
    f.clock.advance(300);
    ASSERT_TRUE(quillon::test::waitUntil([&] { return !c().isAssessing(); }));
    EXPECT_EQ(screen->currentView(), BatchOralControl::View::report);
    // With both students completed nothing is left to assess, so the assess button gives way to
    // the download.
    EXPECT_EQ(offered(), QStringList{u"downloadButton"_s});
    EXPECT_EQ(find("downloadButton")->text(), u"Download\nReport"_s);
    EXPECT_EQ(find<QLabel>("progressLabel")->text(), u"Last run: 2 of 2 assessed (2 completed, 0 failed) in 01:05"_s);
    EXPECT_TRUE(find("addFilesButton")->isEnabled());
    EXPECT_TRUE(find<QToolButton>("viewSwitchButton")->isVisibleTo(screen.get()));
    EXPECT_EQ(find<QToolButton>("viewSwitchButton")->toolTip(), u"Show student list"_s);
}

TEST_F(BatchScreenTest, ARunWhereEveryoneFailsEndsInAnEmptyReportAndCanStartAgain) {
    add({u"s1.wav"_s, u"s2.wav"_s});
    // A null transcript makes the transcription come back empty, which fails the student before
    // any scoring.
    f.setTranscript(u"s1.wav"_s, QString());
    f.setTranscript(u"s2.wav"_s, QString());
    QCoro::waitFor(c().assessSelected());
    EXPECT_EQ(screen->currentView(), BatchOralControl::View::report);
    EXPECT_EQ(screen->reportView()->emptyLabel()->text(), u"No completed assessments yet."_s);
    EXPECT_TRUE(screen->reportView()->emptyLabel()->isVisibleTo(screen.get()));
    // Without a completed student there is no report worth switching to, so the switch stays
    // hidden, while the failed students keep the assess button on offer.
    EXPECT_FALSE(find<QToolButton>("viewSwitchButton")->isVisibleTo(screen.get()));
    EXPECT_EQ(offered(), QStringList{u"assessButton"_s});
    EXPECT_EQ(find<QLabel>("statusLabel")->text(), u"Assessment complete. 0 succeeded, 2 failed."_s);

    // Without an entry of its own a recording gets the fixture's default transcript again, so the
    // second run can succeed.
    f.transcripts.clear();
    bool listShownDuringRun = false;
    // The first run left the report showing. This records whether the new run has already gone
    // back to the list when it reaches a student.
    f.services->beforeTranscribe = [&](const QString&) {
        listShownDuringRun = screen->currentView() == BatchOralControl::View::studentList;
    };
    QTest::mouseClick(find("assessButton"), Qt::LeftButton);
    ASSERT_TRUE(quillon::test::waitUntil([&] { return c().completedCount() == 2; }));
    EXPECT_TRUE(listShownDuringRun);
}

TEST_F(BatchScreenTest, CardsShowScoresErrorsAndTheDetailPanel) {
    add({u"good.wav"_s, u"bad.wav"_s});
    f.setTranscript(u"bad.wav"_s, QString());
    // The reply leaves out score-fluency, which is then read as 0, and gives an overall score of
    // 78.9, which the card cuts to 78 instead of rounding to 79.
    f.scoringContent = [](const QString&) {
        return u"{\"score-content\": 40, \"score-expression\": 38.5, \"score-overall\": 78.9, \"remarks\": \"Clear\"}"_s;
    };
    QCoro::waitFor(c().assessSelected());
    // A finished run shows the report, and the card checks below need the list.
    c().setShowReport(false);

    BatchStudentCard* good = screen->cardAt(0);
    BatchStudentCard* bad = screen->cardAt(1);
    EXPECT_EQ(good->sublineLabel()->text(), u"Score: 78"_s);
    EXPECT_EQ(good->statusLabel()->text(), u"Completed"_s);
    EXPECT_FALSE(good->checkbox()->isVisibleTo(good));
    EXPECT_EQ(bad->sublineLabel()->text(), u"Exception: Transcription returned empty"_s);
    EXPECT_EQ(bad->statusLabel()->text(), u"Failed"_s);
    // A failed student can be selected for another run, so the checkbox stays; the completed one
    // above has lost it.
    EXPECT_TRUE(bad->checkbox()->isVisibleTo(bad));

    // The transcript unfolds and folds.
    ASSERT_TRUE(good->expandButton()->isVisibleTo(good));
    QTest::mouseClick(good->expandButton(), Qt::LeftButton);
    // The marks show the path of the text: the fake transcription puts 转录: before the file name,
    // and the fake correction puts 改: before that.
    EXPECT_EQ(good->transcriptBox()->text(), u"改:转录:good.wav"_s);
    EXPECT_TRUE(good->transcriptBox()->isVisibleTo(good));
    QTest::mouseClick(good->expandButton(), Qt::LeftButton);
    // At most one student is unfolded, held as an optional id; the second click empties it.
    EXPECT_FALSE(c().expandedStudentId());

    // A tap on the completed card opens the panel; fluency 0 has no bar.
    EXPECT_FALSE(screen->detailPanel()->isVisibleTo(screen.get()));
    QTest::mouseClick(good, Qt::LeftButton, {}, QPoint(good->width() / 2, 10));
    EXPECT_EQ(c().activeIndex(), 0);
    EXPECT_TRUE(screen->detailPanel()->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->detailPanel()->nameLabel()->text(), u"good"_s);
    EXPECT_FALSE(screen->detailPanel()->fluencyBar()->isVisibleTo(screen->detailPanel()));
    EXPECT_EQ(screen->detailPanel()->englishRemarks()->text(), u"EN: Clear"_s);
    // The reply had no Chinese remarks, so that part of the panel is hidden and not shown empty.
    EXPECT_FALSE(screen->detailPanel()->chineseRemarks()->isVisibleTo(screen->detailPanel()));
    EXPECT_EQ(good->look().emphasis, CardEmphasis::active);
    EXPECT_TRUE(good->look().showActiveBadge);
    // A second tap on the active card takes the mark away again: activeIndex goes from 0 to -1 and
    // the panel closes with it.
    QTest::mouseClick(good, Qt::LeftButton, {}, QPoint(good->width() / 2, 10));
    EXPECT_EQ(c().activeIndex(), -1);
    EXPECT_FALSE(screen->detailPanel()->isVisibleTo(screen.get()));
}

TEST_F(BatchScreenTest, ReportShowsTheMeansTheTopicAndOneCardPerCompletedStudent) {
    add({u"a.wav"_s, u"b.wav"_s});
    c().setTopic(u"我的假期"_s);
    // The default transcript contains the file name and the scoring prompt contains the
    // transcript, so searching the prompt for the name tells which student is being scored.
    f.scoringContent = [](const QString& prompt) {
        return prompt.contains(u"a.wav"_s)
                   ? u"{\"score-content\": 45, \"score-expression\": 40, \"score-overall\": 85}"_s
                   : u"{\"score-content\": 30, \"score-expression\": 25, \"score-overall\": 55}"_s;
    };
    QCoro::waitFor(c().assessSelected());
    BatchReportView* report = screen->reportView();
    ASSERT_EQ(screen->currentView(), BatchOralControl::View::report);
    // The report adds its cards bit by bit. Counting them before none is pending could find too
    // few.
    ASSERT_TRUE(quillon::test::waitUntil([&] { return report->pendingCards() == 0; }));
    EXPECT_EQ(report->cardCount(), 2);
    QStringList figures;
    for (QLabel* l : report->figureLabels()) figures.append(l->text());
    // The first figure is the number of completed students, the others are means with one decimal:
    // (45 + 30) / 2 = 37.5 for content, (40 + 25) / 2 = 32.5 for expression and (85 + 55) / 2 =
    // 70.0 overall.
    EXPECT_EQ(figures, (QStringList{u"2"_s, u"37.5"_s, u"32.5"_s, u"70.0"_s}));
    EXPECT_EQ(report->topicLabel()->text(), u"Topic: 我的假期"_s);
    const auto cards = report->findChildren<BatchReportCard*>();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0]->look().badgeText, u"85"_s);
    // The badge colour follows the overall score: 85 gives green and 55 gives red.
    EXPECT_EQ(cards[0]->look().badgeColour, palette::kGreen);
    EXPECT_EQ(cards[1]->look().badgeColour, palette::kRed);
    EXPECT_EQ(cards[0]->look().bars.size(), 2);  // no fluency bar for fluency 0
    EXPECT_EQ(cards[0]->look().transcript, u"改:转录:a.wav"_s);

    // The view switch goes back to the list and again to the report.
    QTest::mouseClick(find<QToolButton>("viewSwitchButton"), Qt::LeftButton);
    EXPECT_EQ(screen->currentView(), BatchOralControl::View::studentList);
    EXPECT_EQ(find<QToolButton>("viewSwitchButton")->toolTip(), u"Show report"_s);
    QTest::mouseClick(find<QToolButton>("clearButton"), Qt::LeftButton);
    // Clearing ends in the empty view, although a report had been available a moment before.
    EXPECT_EQ(screen->currentView(), BatchOralControl::View::empty);
}

TEST_F(BatchScreenTest, GradeMenuFollowsTheLanguageAndSetsOnlyTheScreensGrade) {
    f.services->chinese = true;
    // Changing the flag in the fake services tells nobody, so the screen has to be asked to read
    // the language again.
    screen->refresh();
    QStringList labels;
    for (QAction* a : screen->gradeMenu()->actions()) labels.append(a->text());
    EXPECT_EQ(labels, (QStringList{u"小学 1 年级"_s, u"小学 2 年级"_s, u"小学 3 年级"_s, u"小学 4 年级"_s,
                                   u"小学 5 年级"_s, u"小学 6 年级"_s}));
    // Grades are indices from 0: the fixture's app grade 2 appears as P3, and the third menu entry
    // is the checked one.
    EXPECT_EQ(find<QToolButton>("gradeButton")->text(), u"P3 ▾"_s);
    EXPECT_TRUE(screen->gradeMenu()->actions()[2]->isChecked());
    screen->gradeMenu()->actions()[5]->trigger();
    EXPECT_EQ(c().selectedGradeIndex(), 5);
    EXPECT_EQ(find<QToolButton>("gradeButton")->text(), u"P6 ▾"_s);
    // The app's own grade keeps its value; the choice lives in the controller alone.
    EXPECT_EQ(f.services->appGrade, 2);
    EXPECT_EQ(find("uploadButton")->text(), u"上传音频文件"_s);

    f.services->chinese = false;
    screen->refresh();
    EXPECT_EQ(screen->gradeMenu()->actions()[0]->text(), u"P1"_s);
    // The choice is kept as an index, so new labels in another language leave the sixth entry
    // checked.
    EXPECT_TRUE(screen->gradeMenu()->actions()[5]->isChecked());
}

TEST_F(BatchScreenTest, ClosingTheScreenDuringARunEndsIt) {
    add({u"s1.wav"_s, u"s2.wav"_s});
    // A hanging reply leaves the run suspended in its first request, so the screen can be
    // destroyed at exactly that point.
    f.gemini.setHandler([](const quillon::test::RecordedRequest&) { return quillon::test::FakeReply::hang(); });
    QTest::mouseClick(find("assessButton"), Qt::LeftButton);
    ASSERT_TRUE(quillon::test::waitUntil([&] { return f.gemini.requestCount() == 1; }));
    screen.reset();
    // The hung request fails later; nothing of the screen is touched then and
    // no further request goes out.
    quillon::test::LogCapture log;
    f.gemini.answerHung(503, R"({"error":{"message":"late"}})");
    // With the screen gone, this log line is the sign that the late failure has arrived. The loop
    // is then turned once more, which gives a wrongly continued run the chance to send a request
    // before the count is read.
    ASSERT_TRUE(quillon::test::waitUntil([&] { return log.contains(u"geminiAudioToText error: "_s); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.gemini.requestCount(), 1);
}

TEST(BatchDrawingTest, ScoreBarFillsByScoreOverAHundredClamped) {
    // Paints one bar on a white image and returns the colour found at the fraction x of the
    // track's width, at half its height. For a score of 50 the edge lies at 0.5, so 0.45 is filled
    // and 0.55 still shows the track.
    const auto fillAt = [](double score, double x) {
        QImage image(300, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ScoreBarLook look{u"Content"_s, QColor(66, 165, 245), score};
        // An opaque colour set here lets a sampled pixel be compared exactly with the unfilled
        // track.
        look.trackColor = QColor(200, 200, 200);
        paintScoreBar(painter, image.rect(), look);
        // Painting has to end before the image is read.
        painter.end();
        const QRect track = scoreBarTrack(image.rect(), look);
        return image.pixelColor(track.left() + int(track.width() * x), track.center().y());
    };
    const QColor track(200, 200, 200);
    EXPECT_NE(fillAt(105, 0.99), track);  // over 100 fills the whole track
    EXPECT_EQ(fillAt(-5, 0.02), track);   // a negative score fills nothing
    EXPECT_NE(fillAt(50, 0.45), track);
    EXPECT_EQ(fillAt(50, 0.55), track);
    // The text is not clamped as the bar is: 105 stays 105. Decimals are cut toward zero, so -3.5
    // becomes -3, where rounding down would give -4.
    EXPECT_EQ(wholeScoreText(105), u"105"_s);
    EXPECT_EQ(wholeScoreText(7.9), u"7"_s);
    EXPECT_EQ(wholeScoreText(-3.5), u"-3"_s);
}

TEST(BatchDrawingTest, AvatarsAndErrorPreviews) {
    // The colour depends on the name alone, so a pupil keeps it from one drawing to the next.
    EXPECT_EQ(palette::avatarColor(u"pupil01"_s), palette::avatarColor(u"pupil01"_s));
    EXPECT_EQ(avatarLetter(u"pupil"_s), u"P"_s);
    EXPECT_EQ(avatarLetter(QString()), u"?"_s);
    EXPECT_EQ(avatarLetter(u"王小明"_s), u"王"_s);
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintAvatar(painter, QRectF(0, 0, 40, 40), u"pupil01"_s, false);
    painter.end();
    // This point is at half height and 6 pixels from the left edge, away from the middle of the
    // avatar, so it shows the background colour.
    EXPECT_EQ(image.pixelColor(6, 20), palette::avatarColor(u"pupil01"_s));

    const QString forty(40, u'x');
    // The limit is 40 characters: exactly 40 pass unchanged, and from 41 on the first 40 are kept
    // and three dots added.
    EXPECT_EQ(errorPreview(forty), forty);
    EXPECT_EQ(errorPreview(forty + u"y"_s), forty + u"..."_s);
}

}  // namespace
}  // namespace quillon::batch_oral

namespace quillon::batch_oral {
namespace {

// The batch page's back arrow in the toolbox asks the refresh's question
// while the list holds pupils: Keep stays on the page, Clear leaves it; an
// empty list leaves at once.
TEST(BatchPageBackTest, TheBackArrowAsksBeforeTheListGoes) {
    BatchFixture f;
    // A QPointer turns null by itself when its widget is destroyed, which is how the test sees
    // that the page has been left.
    QPointer<QWidget> page;
    ToolboxControl toolbox(
        LWAppState::instance(),
        [&](const QString&, QWidget* pushed) {
            // Stands in for the app's navigation: it remembers the pushed page and shows it.
            page = pushed;
            pushed->resize(900, 700);
            pushed->show();
        },
        [](QWidget*) { return std::shared_ptr<video_generator::VideoGeneratorServices>(); });
    // Makes the toolbox build its batch screen on the fake services and clock. The parent passed
    // in owns the screen, so it goes when the page goes.
    toolbox.setBatchOralMaker([&](QWidget* parent) {
        return new BatchOralControl(borrowed<BatchOralServices>(*f.services), borrowed<BatchOralClock>(f.clock),
                                    LWAppState::instance(), parent);
    });
    // Looks the button up in whatever page is current, so it also works for the page opened later.
    // Turning the event loop lets work started by the click finish before the checks read the
    // page.
    const auto back = [&] {
        page->findChild<QPushButton*>(u"backButton"_s)->click();
        quillon::test::turnEventLoop();
    };
    toolbox.openBatchOralAssessment();
    ASSERT_TRUE(page);
    // Belongs to the first page and must not be used once that page has gone.
    auto* screen = page->findChild<BatchOralControl*>();
    f.services->picked = batch_test::pickedFiles({u"s1.wav"_s, u"s2.wav"_s});
    QCoro::waitFor(screen->controller().uploadFiles());

    f.services->discardAnswer = false;
    back();
    ASSERT_EQ(f.services->discardQuestions.size(), 1);
    EXPECT_EQ(f.services->discardQuestions[0].text,
              u"The list with its 2 pupils and their results will be cleared and cannot be brought back."_s);
    EXPECT_EQ(f.services->discardQuestions[0].discardLabel, u"Clear"_s);
    ASSERT_TRUE(page);
    // A refusal leaves both the page and the pupils in it untouched.
    EXPECT_EQ(screen->controller().students().size(), 2);

    f.services->discardAnswer = true;
    back();
    EXPECT_EQ(f.services->discardQuestions.size(), 2);
    EXPECT_TRUE(page.isNull());

    // Opening again builds a new screen with an empty list; the first one's pupils went with its
    // page. The question count therefore has to stay at 2.
    toolbox.openBatchOralAssessment();
    ASSERT_TRUE(page);
    back();
    EXPECT_EQ(f.services->discardQuestions.size(), 2);  // nothing to lose: no question
    EXPECT_TRUE(page.isNull());
}

}  // namespace
}  // namespace quillon::batch_oral
