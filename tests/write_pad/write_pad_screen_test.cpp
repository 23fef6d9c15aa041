// The write pad screen offscreen: a pupil traces the real strokes of the
// lesson's characters until each is complete, moves with Next, Previous and
// swipes, and finishes the run; the bars follow the screen's arrangement.

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/handwriting/median_list.h"
#include "app/custom_code/actions/handwriting/writing_surface.h"
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/actions/write_pad/write_pad_session.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/loomwork/util/random_source.h"
#include "app/custom_code/widgets/write_pad_control/header_icon_button.h"
#include "app/custom_code/widgets/write_pad_control/painted_strip.h"
#include "app/custom_code/widgets/write_pad_control/swipe_velocity.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_canvas_area.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_chrome_painters.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_floating_reward.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_surface.h"
#include "app/custom_code/widgets/writepad_quiz/writepad_quiz_widget.h"
#include "tests/games/game_env.h"

#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace quillon {
namespace {

using test::GameWindow;

// Opens the source tree's database read-only on each call and takes the first record, so the
// character must have one. Absent medians become an empty string. The pinyin comes from the
// caller, not from the record.
ZiDataStruct shippedZi(const QString& zi, const QString& pinyin) {
    auto db = SqliteDatabase::open(
        QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets/assets/sqlite_db_files/vrkword.db")),
        SqliteDatabase::Mode::ReadOnly);
    const auto rows = performGetStroke(db.get(), zi);
    return ZiDataStruct({.zi = zi,
                         .strokes = rows.at(0).strokes(),
                         .medians = rows.at(0).medians().value_or(QString()),
                         .pinyin = pinyin});
}

// Pins both limits of a swipe. Sideways speed must be above 300 px/s, as -300 does nothing and
// -301 moves on. The movement must also be mostly sideways: 150 down against 400 across passes,
// while 260 against 500 does not. Leftwards is next, rightwards is previous.
TEST(WritePadSwipes, VelocityDecidesTheMove) {
    const struct {
        double vx, vy;
        SwipeAction action;
    } cases[] = {
        {-400, 150, SwipeAction::next}, {400, 150, SwipeAction::previous}, {-300, 0, SwipeAction::none},
        {-500, 260, SwipeAction::none}, {-301, 0, SwipeAction::next},      {0, -900, SwipeAction::none},
    };
    for (const auto& c : cases) EXPECT_EQ(swipeActionFor({c.vx, c.vy}), c.action) << c.vx << "," << c.vy;
}

TEST(WritePadSwipes, TheTrackerReadsTheLastReportsAndARestStopsIt) {
    SwipeVelocityTracker tracker;
    // A slow start, then 8 px leftwards every 16 ms: only the last 100 ms count.
    for (int i = 0; i < 10; ++i) tracker.add(i * 50, QPointF(500 - i, 300));
    // These reports run from 466 to 578 ms, so the last 100 ms hold none of the slow ones. Eight
    // pixels in 16 ms is 500 px/s leftwards, and one pixel down is 62.5 px/s. Averaged over the
    // whole movement, the sideways speed would be only about 126 px/s.
    for (int i = 1; i <= 8; ++i) tracker.add(450 + i * 16, QPointF(491 - 8 * i, 300 + i));
    const QPointF v = tracker.velocity(450 + 8 * 16);
    EXPECT_NEAR(v.x(), -500, 1);
    EXPECT_NEAR(v.y(), 62.5, 1);
    // Asked 41 ms after the last report, the tracker answers zero, so a finger that stops before
    // lifting doesn't swipe.
    EXPECT_EQ(tracker.velocity(450 + 8 * 16 + 41), QPointF());  // rested before the release
    SwipeVelocityTracker one;
    one.add(0, {1, 1});
    // One report gives no distance or time to divide, so the speed is zero.
    EXPECT_EQ(one.velocity(0), QPointF());
}

// Reads single pixels at the middle of dots 0 and 1 to follow the colour change. At the end the
// dots span x 30 to 38 and 44 to 56; with the wide dot first, the second would span 48 to 56. So x
// 34 and x 50 lie inside a dot either way.
TEST(WritePadProgressDots, TheCurrentDotMovesOverTheChange) {
    // Paints the row with dot 1 of three as the current one; only the earlier dot and the point t
    // in the change, from 0 to 1, vary.
    auto paint = [](int previous, double t) {
        QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        paintWritePadProgressDots(p, QSizeF(100, 20), 1, 3, false, previous, t);
        return image;
    };
    const QColor blue(25, 118, 210), green(67, 160, 71);
    // Three dots of 8, 12 and 8 with gaps of 6 start at x 30; dot 1 was current before the change.
    EXPECT_EQ(paint(0, 1).pixelColor(34, 10), green);
    EXPECT_EQ(paint(0, 1).pixelColor(50, 10), blue);
    EXPECT_EQ(paint(0, 0).pixelColor(34, 10), blue);
    EXPECT_NE(paint(0, 0).pixelColor(50, 10), blue);
    // Halfway through, the old dot's colour must lie strictly between blue, with red 25, and
    // green, with red 67. A sudden switch at either end would fail here.
    const QColor half = paint(0, 0.5).pixelColor(34, 10);
    EXPECT_GT(half.red(), blue.red());
    EXPECT_LT(half.red(), green.red());
    EXPECT_EQ(paint(-1, 0).pixelColor(50, 10), blue);  // no change: as it stands
}

// Holds one pad in a window, with the test's own progress, mascot, clock and sound in place of the
// program's. Tests open a lesson, drive it by mouse, touch or session calls, and move time on
// through env_ and nowMs_.
class WritePadScreen : public ::testing::Test {
protected:
    // Closes the window while the services and cards that its pad refers to still exist, then lets
    // the remaining events run.
    void TearDown() override {
        window_.reset();
        GameWindow::settle();
    }
    // Can be called more than once in a test: the new window replaces the last, so a pad from an
    // earlier call must no longer be used. Progress, mascot state and the recorded pinyin carry
    // over from one call to the next.
    WritePadControl* open(QList<ZiCardStruct> cards, QSize size = {700, 900}, WritePadControlOptions options = {},
                          bool dark = false, const QString& language = QStringLiteral("en")) {
        // Kept in the fixture because the pad asks for its cards through a callback, which reads
        // this member whenever it is called.
        cards_ = std::move(cards);
        window_ = std::make_unique<GameWindow>(size, dark, language);
        WritePadContext c;
        c.game = env_.context;
        c.views.loadGrid = [] { return std::optional<QString>(); };
        c.cards = [this] { return cards_; };
        // The word database's records, as the program looks them up.
        c.lookupCharacters = [](QString text) -> QCoro::Task<QList<ZiDataStruct>> {
            QList<ZiDataStruct> out;
            // Looks up one record for each UTF-16 unit, so it suits only characters that fit in a
            // single unit. The pinyin is left empty, which is why the built-in characters show no
            // pinyin row.
            for (const QChar ch : text) out.append(shippedZi(QString(ch), QString()));
            co_return out;
        };
        // Records what would be played, so that tests can check it without any sound.
        c.playPinyin = [this](const QString& p) { played_ << p; };
        c.mascot = &mascot_;
        // The pad's clock stands still until a test changes nowMs_, which makes the time shown at
        // the finish exact.
        c.clockMs = [this] { return nowMs_; };
        c.quizSeed = 3;
        // Counts the requests to leave and reports each as handled, so no real navigation is
        // needed.
        c.leavePage = [this](QWidget*) {
            ++left_;
            return true;
        };
        auto* control = new WritePadControl(std::move(c), std::move(options));
        control->setObjectName(QStringLiteral("WritePadControl"));
        window_->open(control);
        GameWindow::settle();
        return control;
    }
    // The pointer follows stroke k of the shown character as drawn, a report every 3 pixels and 8 ms.
    void traceStroke(WritePadControl* pad, int k) {
        WritePadSurface* surface = pad->canvas()->surface();
        const WritingSurface mapping(pad->session().canvasSize());
        // The medians come from the character now on show, so k must be below that character's
        // stroke count.
        const QList<QList<int>> points = MedianList::decode(pad->session().currentZi()->medians()).stroke(k);
        QList<QPoint> path;
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            const QPointF a = mapping.modelToSurface(points[i][0], points[i][1]);
            const QPointF b = mapping.modelToSurface(points[i + 1][0], points[i + 1][1]);
            // One point for about every 3 pixels, and at least one for a very short segment. Each
            // segment leaves out its end, which the next one repeats; the very last point is added
            // after the loop.
            const int steps = std::max(1, int(QLineF(a, b).length() / 3));
            for (int s = 0; s < steps; ++s) path.append((a + (b - a) * (double(s) / steps)).toPoint());
        }
        path.append(mapping.modelToSurface(points.last()[0], points.last()[1]).toPoint());
        QWidget* ink = surface->inkLayer();
        // The press is the first point of the path, so the moves start from the second. The final
        // 8 is the wait before each event, which spaces the reports in time.
        QTest::mousePress(ink, Qt::LeftButton, {}, path.front(), 8);
        for (qsizetype i = 1; i < path.size(); ++i) QTest::mouseMove(ink, path[i], 8);
        // Checked before the release, because the release hands the points to the judge and
        // empties the list. The press counts as a report too, so the sizes match exactly.
        EXPECT_EQ(pad->session().currentStrokePoints().size(), path.size());  // every report kept
        QTest::mouseRelease(ink, Qt::LeftButton, {}, path.last(), 8);
    }
    // Makes eight equal moves, so the speed is the step divided by stepMs: 10 pixels every 16 ms
    // is 625 px/s.
    void swipe(QWidget* on, QPoint from, QPoint step, int stepMs = 16) {
        QTest::mousePress(on, Qt::LeftButton, {}, from, 16);
        QPoint at = from;
        for (int i = 0; i < 8; ++i) QTest::mouseMove(on, at += step, stepMs);
        // The release comes at the last point after one more stepMs. The default of 16 ms is well
        // short of the 41 ms rest that brings the speed to zero.
        QTest::mouseRelease(on, Qt::LeftButton, {}, at, stepMs);
        GameWindow::settle();
    }
    // Two characters of two strokes each. The tests rely on these numbers: 4 correct strokes in a
    // row, 2 characters written and 2 strokes expected at the start.
    QList<ZiCardStruct> lesson() {
        return {ZiCardStruct({.word = QStringLiteral("十"),
                              .ziData = QList<ZiDataStruct>{shippedZi(QStringLiteral("十"), QStringLiteral("shi2"))}}),
                ZiCardStruct({.word = QStringLiteral("人"),
                              .ziData = QList<ZiDataStruct>{shippedZi(QStringLiteral("人"), QStringLiteral("ren2"))}})};
    }

    // The order of these members matters. The mascot is built from the progress, clock and random
    // source declared above it, and the window comes last so that it is destroyed before
    // everything its pad uses.
    test::GameEnv env_;
    ManualMascotClock mascotClock_;
    SeededRandomSource mascotRandom_{3};
    MascotBuddyService mascot_{*env_.progress, mascotClock_, mascotRandom_};
    QList<ZiCardStruct> cards_;
    QStringList played_;
    qint64 nowMs_ = 0;
    int left_ = 0;
    std::unique_ptr<GameWindow> window_;
};

// Walks the whole run: write both characters, move on, finish, check the award and start again.
// Animations move only with env_.frames and pauses only with env_.delays, so each check sees an
// exact moment.
TEST_F(WritePadScreen, APupilWritesTheLessonAndFinishesTheRunWithItsAward) {
    WritePadControl* pad = open(lesson());
    WritePadSession& session = pad->session();
    EXPECT_EQ(played_, QStringList{QStringLiteral("shi2")});
    EXPECT_EQ(session.totalCharacters(), 2);
    for (int character = 0; character < 2; ++character) {
        // The stroke count is read from the session each time, as it belongs to the character now
        // on show.
        for (int k = 0; k < session.strokeCount(); ++k) {
            SCOPED_TRACE(QStringLiteral("%1 stroke %2").arg(session.currentZi()->zi()).arg(k).toStdString());
            traceStroke(pad, k);
            EXPECT_TRUE(session.feedbackCorrect());
            env_.frames.advance(600);
            EXPECT_NEAR(pad->feedbackScale(), 1.0, 1e-6);  // the thumb's pop-in has ended at full size
            // Ends the pause after a correct stroke. Without it the next stroke would be drawn
            // while the feedback is still up.
            env_.delays.advance(WritePadSession::kAdvanceMs);
        }
        EXPECT_TRUE(session.isCharacterComplete());
        pad->grab().save(test::picturePath(QStringLiteral("write_pad/screen_written_%1.png").arg(character)));
        if (character == 0) {
            EXPECT_EQ(pad->nextButton()->text(), QStringLiteral("Next"));
            QTest::mouseClick(pad->nextButton(), Qt::LeftButton);
            ASSERT_EQ(pad->floatingRewards().size(), 1);  // "+5 ⭐" floats up and fades
            // Half of the float's course takes 500 ms of frames. Its removal hangs on a delay
            // instead, so the reward stays in the list until the delays are moved on below.
            env_.frames.advance(500);
            EXPECT_NEAR(pad->floatingRewards().front()->progress(), 0.5, 0.02);
            env_.delays.advance(WritePadSession::kRewardMs);
            EXPECT_TRUE(pad->floatingRewards().isEmpty());
        }
    }
    EXPECT_EQ(env_.progress->charsWrittenToday(), 2);
    // Two characters of two strokes, all right the first time, make a row of 4.
    EXPECT_EQ(mascot_.consecutiveCorrect(), 4);
    EXPECT_EQ(pad->nextButton()->text(), QStringLiteral("Finish ✓"));
    // The run began at 0, so 61,000 ms is one minute and one second, shown as "01:01". It is set
    // before the click because finishing reads the clock.
    nowMs_ = 61'000;
    // Read before finishing, so that the coins gained can be compared with the reward itself
    // whatever the starting sum.
    const int coinsBefore = env_.progress->coins();
    QTest::mouseClick(pad->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(pad) != nullptr; }));
    GameCompletionDialog* dialog = openCompletionDialog(pad);
    GameWindow::settle();
    window_->grab().save(test::picturePath(QStringLiteral("write_pad/screen_finish_dialog.png")));
    const auto& stats = dialog->content().stats;
    // The three values below are read by index, so the test stops here if there are fewer.
    ASSERT_GE(stats.size(), 3);
    EXPECT_EQ(stats[0].value(), QStringLiteral("01:01"));
    EXPECT_EQ(stats[1].value(), QStringLiteral("2"));
    EXPECT_EQ(stats[2].value(), QStringLiteral("100%"));
    ASSERT_TRUE(pad->lastReward().has_value());
    EXPECT_EQ(pad->lastReward()->xp, 25);  // 3 stars: 5 x 3 + 10
    EXPECT_EQ(env_.progress->coins(), coinsBefore + pad->lastReward()->coins);
    EXPECT_EQ(env_.progress->highScore(QStringLiteral("writepad")), 100);
    // Practice Again starts a new run from the first character.
    test::clickAt(dialog, dialog->playButtonRect().center());
    GameWindow::settle();
    EXPECT_EQ(session.currentCharIndex(), 0);
    // Only 十's two strokes are expected, not the lesson's four: strokes are counted in as the run
    // reaches each character.
    EXPECT_EQ(session.expectedStrokes(), 2);
    EXPECT_EQ(session.firstTryStrokes(), 0);
}

// The same movement means two things, depending on which widget gets the press: around the box it
// changes the character, on the writing surface it is a stroke.
TEST_F(WritePadScreen, SwipesAroundTheBoxMoveAndInkOnTheSurfaceNeverDoes) {
    WritePadControl* pad = open(lesson(), {560, 900});
    ASSERT_FALSE(pad->canvas()->layout().landscape);
    WritePadCanvasArea* canvas = pad->canvas();
    const QRectF box = canvas->boxRect();
    // Starts 6 pixels outside the box at half its height, so that the press falls on the canvas
    // area and not on the writing surface.
    const QPoint left(int(box.left()) - 6, int(box.center().y()));
    const QPoint right(int(box.right()) + 6, int(box.center().y()));
    // Makes sure the margins beside the box are wide enough to hold both starting points at this
    // window size.
    ASSERT_GE(left.x(), 2);
    ASSERT_LT(right.x(), canvas->width() - 2);
    swipe(canvas, right, QPoint(-10, 3));  // about -625 px/s, leftwards: next
    EXPECT_EQ(pad->session().currentCharIndex(), 1);
    swipe(canvas, left, QPoint(10, 3));  // rightwards: previous
    EXPECT_EQ(pad->session().currentCharIndex(), 0);
    // Four pixels every 16 ms is 250 px/s, below the limit of 300.
    swipe(canvas, right, QPoint(-4, 0));   // 250 px/s: too slow
    // Fast enough at 625 px/s across, but 375 px/s down makes it too steep to count as a swipe.
    swipe(canvas, right, QPoint(-10, 6));  // not mostly sideways
    EXPECT_EQ(pad->session().currentCharIndex(), 0);
    // The same fast leftward pan on the writing surface is ink.
    QWidget* ink = canvas->surface()->inkLayer();
    swipe(ink, QPoint(420, 200), QPoint(-10, 3));
    EXPECT_EQ(pad->session().currentCharIndex(), 0);
    // The movement was judged as a stroke and missed, which shows that it arrived as ink and was
    // not simply dropped.
    EXPECT_EQ(pad->session().missCount(), 1);
    // A tap on the pinyin row plays the pinyin.
    played_.clear();
    // The canvas paints the pinyin row itself, so the click goes to the canvas at the row's middle
    // and not to a button.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->pinyinRowRect().center().toPoint());
    EXPECT_EQ(played_, QStringList{QStringLiteral("shi2")});
}

TEST_F(WritePadScreen, TouchWritesLikeTheMouseAndKeepsEveryReport) {
    WritePadControl* pad = open(lesson(), {560, 900});
    QPointingDevice* touch = QTest::createTouchDevice();
    QWidget* ink = pad->canvas()->surface()->inkLayer();
    // The platform's merging of fast moves is off while a stroke is drawn, and back afterwards.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
    QTest::touchEvent(ink, touch).press(0, QPoint(20, 300));
    EXPECT_FALSE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
    // Every touch report must be kept. Qt can merge fast moves into one, which would leave the
    // judge fewer points than the finger made.
    for (int i = 1; i <= 40; ++i) QTest::touchEvent(ink, touch).move(0, QPoint(20 + 10 * i, 300 - i));
    // One press and 40 moves make 41 points, the last at (20 + 400, 300 - 40).
    EXPECT_EQ(pad->session().currentStrokePoints().size(), 41);
    EXPECT_EQ(pad->session().currentStrokePoints().last(), QPointF(420, 260));
    QTest::touchEvent(ink, touch).release(0, QPoint(420, 260));
    // The attribute belongs to the whole application, so the value set before the stroke must be
    // back after it.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_CompressHighFrequencyEvents));
    EXPECT_TRUE(pad->session().currentStrokePoints().isEmpty());  // handed to the judge
    EXPECT_TRUE(pad->session().showFeedback());
}

// Each row gives a window size, the host's options and what should then be visible. The back
// column also stands for the settings button. Embedding takes away those two but keeps the header,
// while hiding the controls takes away the header, the Next buttons and the pinyin chip.
TEST_F(WritePadScreen, TheBarsFollowTheArrangementAndTheHostsOptions) {
    struct Case {
        QSize size;
        WritePadControlOptions options;
        bool landscape, header, back, bottom, side, chip;
    };
    const Case cases[] = {
        {{700, 900}, {}, false, true, true, true, false, false},
        {{1280, 800}, {}, true, true, true, false, true, true},
        {{1280, 800}, {.embedded = true}, true, true, false, false, true, true},
        {{700, 900}, {.hideControls = true}, false, false, false, false, false, false},
        {{1280, 800}, {.hideControls = true}, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " embedded "
                                        << c.options.embedded << " hide " << c.options.hideControls);
        // Each round opens a new pad in a new window, so nothing carries over from the arrangement
        // before.
        WritePadControl* pad = open(lesson(), c.size, c.options);
        EXPECT_EQ(pad->isLandscapeScreen(), c.landscape);
        EXPECT_EQ(pad->header()->isVisible(), c.header);
        EXPECT_EQ(pad->headerButton(QStringLiteral("backButton"))->isVisible(), c.back);
        EXPECT_EQ(pad->headerButton(QStringLiteral("settingsButton"))->isVisible(), c.back);
        EXPECT_EQ(pad->nextButton()->isVisible(), c.bottom);
        EXPECT_EQ(pad->sideNextButton()->isVisible(), c.side);
        EXPECT_EQ(pad->pinyinChip()->isVisible(), c.chip);
        // The progress came in: the status bar (portrait) or the header's chip (landscape).
        EXPECT_TRUE(pad->progressLoaded());
        // The status bar depends on the arrangement alone and stays in portrait even when the
        // controls are hidden. The header's chip needs both landscape and a visible header.
        EXPECT_EQ(pad->statusBar()->isVisible(), !c.landscape);
        EXPECT_EQ(pad->statsChip()->isVisible(), c.landscape && c.header);
        // The layout must have been worked out from the canvas's present size, not from one it had
        // before the window was arranged.
        EXPECT_EQ(pad->canvas()->layout().boxSide,
                  WritePadCanvasLayout::of(pad->canvas()->width(), pad->canvas()->height()).boxSide);
        // The session judges points in the units of this size. If it differed from the drawn box,
        // strokes traced exactly would be scaled wrongly.
        EXPECT_DOUBLE_EQ(pad->session().canvasSize(), pad->canvas()->layout().boxSide);
        // Every control lies inside the screen.
        for (QWidget* w : pad->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Bars that this arrangement hides may keep an old position, so only visible ones are
            // checked.
            if (!w->isVisible()) continue;
            EXPECT_TRUE(pad->rect().contains(w->geometry())) << w->objectName().toStdString();
        }
        // The options become part of the name, so the three pictures at 1280 by 800 don't
        // overwrite each other: with no option the name ends in an underscore, otherwise in
        // "embedded" or "hidden".
        pad->grab().save(test::picturePath(QStringLiteral("write_pad/screen_%1x%2_%3%4.png")
                                               .arg(c.size.width())
                                               .arg(c.size.height())
                                               .arg(c.options.embedded ? QStringLiteral("embedded") : QString())
                                               .arg(c.options.hideControls ? QStringLiteral("hidden") : QString())));
    }
}

// Uses a landscape window because the side buttons pressed further down are visible only there.
TEST_F(WritePadScreen, HeaderButtonsWorkTheGuideTheLearningAnimationAndClear) {
    WritePadControl* pad = open(lesson(), {1280, 800});
    HeaderIconButton* guide = pad->headerButton(QStringLiteral("guideButton"));
    EXPECT_TRUE(guide->isActive());
    EXPECT_TRUE(pad->canvas()->surface()->guideView()->isVisible());
    QTest::mouseClick(guide, Qt::LeftButton);
    EXPECT_FALSE(pad->isGuideVisible());
    // The icon changes along with the state, so both are checked after each press.
    EXPECT_EQ(guide->iconName(), QStringLiteral("visibility_off"));
    EXPECT_FALSE(pad->canvas()->surface()->guideView()->isVisible());
    HeaderIconButton* learn = pad->headerButton(QStringLiteral("learningButton"));
    QTest::mouseClick(learn, Qt::LeftButton);
    EXPECT_TRUE(pad->isPlayingLearningAnimation());
    EXPECT_EQ(learn->iconName(), QStringLiteral("stop"));
    // The same button starts and stops the animation; a second press must bring back the first
    // icon.
    QTest::mouseClick(learn, Qt::LeftButton);
    EXPECT_FALSE(pad->isPlayingLearningAnimation());
    EXPECT_EQ(learn->iconName(), QStringLiteral("pan_tool"));
    // Nothing has been written yet: Next moves on from an unfinished character too.
    QTest::mouseClick(pad->sideNextButton(), Qt::LeftButton);
    EXPECT_EQ(pad->session().currentCharIndex(), 1);
    // The side button's label has no tick, unlike the "Finish ✓" of the bottom bar.
    EXPECT_EQ(pad->sideNextButton()->text(), QStringLiteral("Finish"));
    QTest::mouseClick(pad->sidePreviousButton(), Qt::LeftButton);
    EXPECT_EQ(pad->session().currentCharIndex(), 0);
    QTest::mouseClick(pad->headerButton(QStringLiteral("backButton")), Qt::LeftButton);
    // The back button goes through the leavePage callback, which only counts here, so the pad
    // stays open.
    EXPECT_EQ(left_, 1);
}

// With no cards the pad takes its eight built-in characters and fetches their stroke data through
// lookupCharacters. The test then writes all eight, which works only if real strokes were loaded
// for each.
TEST_F(WritePadScreen, AnEmptyLessonWritesTheEightBuiltInCharactersWithTheirStrokeData) {
    WritePadControl* pad = open({});
    WritePadSession& session = pad->session();
    ASSERT_EQ(session.totalCharacters(), 8);
    // The stroke data is filled in by a coroutine, so the test waits until no character lacks it
    // before judging anything.
    ASSERT_TRUE(test::waitUntil([&] { return session.charactersWithoutStrokeData().isEmpty(); }));
    EXPECT_FALSE(session.currentZi()->medians().isEmpty());
    EXPECT_EQ(session.expectedStrokes(), 1);  // 一, counted with its real stroke
    // A long line far from the model is no longer taken by the length rule.
    session.setCurrentStrokePoints({{20, 20}, {20, 200}, {20, 400}});
    // The points run straight down while 一 runs across, so a judge that compares with the real
    // stroke must refuse them however long the line is.
    session.onStrokeComplete();
    EXPECT_FALSE(session.feedbackCorrect());
    // A miss has its own feedback time. It must pass before the first proper stroke is drawn.
    env_.delays.advance(WritePadSession::kFeedbackMs);
    for (int character = 0; character < 8; ++character) {
        SCOPED_TRACE(session.currentZi()->zi().toStdString());
        for (int k = 0; k < session.strokeCount(); ++k) {
            traceStroke(pad, k);
            EXPECT_TRUE(session.feedbackCorrect()) << "stroke " << k;
            env_.delays.advance(WritePadSession::kAdvanceMs);
        }
        EXPECT_TRUE(session.isCharacterComplete());
        // Stops before the last character, where the button would finish the run instead of moving
        // on.
        if (character < 7) QTest::mouseClick(pad->nextButton(), Qt::LeftButton);
    }
    // The run's characters have stroke data, so the quiz that follows asks about them.
    pad->startSessionQuiz();
    // Stops the test if no quiz opened, as the next line reads its questions.
    ASSERT_TRUE(pad->isShowingQuiz());
    EXPECT_GT(pad->quiz()->questions().size(), 0);
}

// Checks only the labels, the first character and the missing pinyin row, so it doesn't wait for
// the stroke data.
TEST_F(WritePadScreen, AnEmptyLessonWritesTheEightBuiltInCharactersAndChineseLabelsShow) {
    WritePadControl* pad = open({}, {560, 900}, {}, true, QStringLiteral("zh_Hans"));
    EXPECT_EQ(pad->session().totalCharacters(), 8);
    EXPECT_EQ(pad->session().currentZi()->zi(), QStringLiteral("一"));
    EXPECT_EQ(pad->nextButton()->text(), QStringLiteral("下一个"));
    EXPECT_EQ(pad->previousButton()->text(), QStringLiteral("上一个"));
    EXPECT_TRUE(pad->canvas()->pinyinRowRect().isEmpty());  // no pinyin, no row
    // Seven clicks lead from the first of the eight characters to the last, where the label turns
    // to finish. No stroke is written on the way.
    for (int i = 0; i < 7; ++i) QTest::mouseClick(pad->nextButton(), Qt::LeftButton);
    EXPECT_EQ(pad->nextButton()->text(), QStringLiteral("完成 ✓"));
}

}  // namespace
}  // namespace quillon
