// The writing surface offscreen: its sizes, and a pupil tracing the real
// strokes of a character with the mouse until it is complete.

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/handwriting/median_list.h"
#include "app/custom_code/actions/handwriting/writing_surface.h"
#include "app/custom_code/actions/write_pad/write_pad_session.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_layout.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_surface.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Holds the writing box's size arithmetic to a table, then drives a real session and surface
// together with synthetic mouse events. The session and the surface share one manual clock, so
// reveals, hints and animations move on only when a test advances it. Ink goes from the mouse
// events through the widget under the surface's centre into the session. The tests then call
// refresh() before they read the surface's views. The characters come from the shipped word
// database, so the strokes are real ones.
TEST(WritePadLayout, BoxSideFollowsTheArea) {
    // The expected sides can be traced by hand: 400 wide gives 376, which is 24 less. 700 by 600
    // gives 0.64 * (700 - 24) = 432.64, and 1200 by 600 gives 548, the height less 52.
    const struct {
        double w, h;
        bool landscape;
        double side;
    } cases[] = {
        {400, 900, false, 376},                            // the width decides
        {700, 600, true, 432.64},                          // landscape: 0.64 of the width decides
        {1200, 600, true, 548},                            // landscape: the height decides
        {1600, 1000, true, 948},                           // below the upper bound
        {3000, 2000, true, 1000}, {100, 200, false, 150},  // the lower bounds
        {300, 200, true, 180},    {700, 700, false, 580},  // square counts as portrait
        {1000, 1200, false, 600},
    };
    for (const auto& c : cases) {
        const WritePadCanvasLayout l = WritePadCanvasLayout::of(c.w, c.h);
        EXPECT_EQ(l.landscape, c.landscape) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(l.boxSide, c.side) << c.w << "x" << c.h;
        // The two inner squares follow from the box by fixed margins, so a side of 376 gives a
        // layer of 360 and a surface of 349.
        EXPECT_DOUBLE_EQ(l.layerSize, c.side - 16);
        EXPECT_DOUBLE_EQ(l.surfaceSide, c.side - 27);
    }
}

// Opens the database read-only, so a test run cannot change the shipped file. A character without
// a row makes at(0) throw, which fails the test at once; a row without medians gives an empty text
// instead.
ZiDataStruct shipped(const QString& zi) {
    auto db = SqliteDatabase::open(
        QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets/assets/sqlite_db_files/vrkword.db")),
        SqliteDatabase::Mode::ReadOnly);
    const auto rows = performGetStroke(db.get(), zi);
    return ZiDataStruct(
        {.zi = zi, .strokes = rows.at(0).strokes(), .medians = rows.at(0).medians().value_or(QString())});
}

TEST(WritePadSurface, TracingTheDrawnStrokesWritesTheCharacter) {
    const double box = 500;
    ManualDelayScheduler clock;
    QStringList log;
    // No judge is passed here, so the verdicts come from the session's own default and not from a
    // script.
    WritePadSession session(
        {shipped(QStringLiteral("十")), shipped(QStringLiteral("人"))},
        {.scheduler = &clock, .characterCompleted = [&](const ZiDataStruct& zi) { log << zi.zi(); }});
    // The grid loader answers with no grid, so the test needs no grid picture. The clock and
    // session are declared first and therefore outlive the surface that works with them.
    WritePadSurface surface(session, {.scheduler = &clock, .loadGrid = [] { return std::optional<QString>(); }});
    surface.setBoxSide(box);
    surface.show();
    EXPECT_EQ(surface.size(), QSize(473, 473));
    EXPECT_DOUBLE_EQ(session.canvasSize(), box);
    // childAt() finds only visible children, so this lookup has to come after show().
    QWidget* ink = surface.childAt(surface.rect().center());
    ASSERT_NE(ink, nullptr);

    // Built from the full box side of 500, the same value the session reports as its canvas size,
    // and not from the 473 pixels of the widget.
    const WritingSurface mapping(box);
    for (int character = 0; character < 2; ++character) {
        const MedianList medians = MedianList::decode(session.currentZi()->medians());
        for (int k = 0; k < medians.size(); ++k) {
            SCOPED_TRACE(QStringLiteral("%1 stroke %2").arg(session.currentZi()->zi()).arg(k).toStdString());
            // The pointer follows the drawn stroke, reporting a position every 3 pixels.
            QList<QPoint> path;
            const QList<QList<int>> points = medians.stroke(k);
            for (qsizetype i = 0; i + 1 < points.size(); ++i) {
                const QPointF a = mapping.modelToSurface(points[i][0], points[i][1]);
                const QPointF b = mapping.modelToSurface(points[i + 1][0], points[i + 1][1]);
                // A segment of 32 pixels gives 10 steps of 3.2. A segment shorter than 3 pixels
                // still gives one step, so its start is kept. The end is left out because the next
                // segment begins there.
                const int steps = std::max(1, int(QLineF(a, b).length() / 3));
                for (int s = 0; s < steps; ++s) path.append((a + (b - a) * (double(s) / steps)).toPoint());
            }
            path.append(mapping.modelToSurface(points.last()[0], points.last()[1]).toPoint());
            QTest::mousePress(ink, Qt::LeftButton, {}, path.front());
            for (qsizetype i = 1; i < path.size(); ++i) QTest::mouseMove(ink, path[i]);
            // The press adds the first point and each move adds one, so the count must be checked
            // before the release ends the stroke.
            EXPECT_EQ(session.currentStrokePoints().size(), path.size());  // every report is kept
            QTest::mouseRelease(ink, Qt::LeftButton, {}, path.last());
            EXPECT_TRUE(session.feedbackCorrect());
            EXPECT_EQ(session.revealedStrokeCount(), k + 1);
            surface.refresh();
            EXPECT_TRUE(surface.doneView()->isVisible());
            // Input is closed while the stroke is revealed.
            QTest::mousePress(ink, Qt::LeftButton, {}, path.front());
            QTest::mouseRelease(ink, Qt::LeftButton, {}, path.front());
            // Without this wait the next stroke would be ignored, as the session takes no input
            // while it reveals one.
            clock.advance(WritePadSession::kAdvanceMs);
        }
        EXPECT_TRUE(session.isCharacterComplete());
        // Both totals run over the characters entered so far, so this is checked before the move
        // to the next one.
        EXPECT_EQ(session.firstTryStrokes(), session.expectedStrokes());
        // Kept under the build folder to be looked at.
        const QString folder = quillon::test::picturePath(QStringLiteral("write_pad"));
        QDir().mkpath(folder);
        surface.grab().save(QDir(folder).filePath(QStringLiteral("surface_written_%1.png").arg(character)));
        session.goToNextCharacter();
        surface.refresh();
    }
    EXPECT_EQ(log, (QStringList{QStringLiteral("十"), QStringLiteral("人")}));
}

TEST(WritePadSurface, ASecondMissAnimatesTheStrokeAloneAndClosesInput) {
    ManualDelayScheduler clock;
    WritePadSession session({shipped(QStringLiteral("十"))}, {.scheduler = &clock});
    WritePadSurface surface(session, {.scheduler = &clock, .loadGrid = [] { return std::optional<QString>(); }});
    surface.setBoxSide(400);
    surface.show();
    QWidget* ink = surface.childAt(surface.rect().center());
    // Two misses are needed, since the first gives only the thumb and the second starts the hint.
    // Each scribble has six points, enough to be judged and not dropped as too short.
    for (int miss = 0; miss < 2; ++miss) {  // a scribble in a corner, far from the stroke
        QTest::mousePress(ink, Qt::LeftButton, {}, QPoint(5, 300));
        for (int i = 1; i < 6; ++i) QTest::mouseMove(ink, QPoint(5 + i, 300 + 5 * i));
        QTest::mouseRelease(ink, Qt::LeftButton, {}, QPoint(10, 325));
        clock.advance(100);
    }
    ASSERT_TRUE(session.isShowingHint());
    surface.refresh();
    // The refresh comes first so that the hint view is already there when its animation time
    // passes.
    clock.advance(700);
    surface.grab().save(quillon::test::picturePath(QStringLiteral("write_pad/surface_hint.png")));
    ASSERT_NE(surface.hintView(), nullptr);
    EXPECT_EQ(surface.hintView()->objectName(), QStringLiteral("animated_stroke_0"));
    EXPECT_TRUE(surface.hintView()->isAnimating());
    EXPECT_EQ(surface.hintView()->strokeData().strokeCount(), 1);
    QTest::mousePress(ink, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(ink, QPoint(60, 60));
    EXPECT_TRUE(session.currentStrokePoints().isEmpty());  // no ink during the hint
    QTest::mouseRelease(ink, Qt::LeftButton, {}, QPoint(60, 60));
    // With the 100 ms after the second miss and the 700 ms above, this puts the clock 100 ms past
    // the end of the hint.
    clock.advance(WritePadSession::kHintMs - 700);
    surface.refresh();
    EXPECT_EQ(surface.hintView(), nullptr);
}

}  // namespace
}  // namespace quillon
