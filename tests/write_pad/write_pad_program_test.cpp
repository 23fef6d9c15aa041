// The write pad in the real program: start-up, the app root and its router,
// the write pad page at "/writePad" with the program's own progress service,
// mascot and timers, over the app state's lesson cards. A pupil traces both
// strokes of 十 with the mouse and finishes the run.

#include "app/app_root/app_startup.h"
#include "app/app_root/my_app.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/handwriting/median_list.h"
#include "app/custom_code/actions/handwriting/writing_surface.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/actions/write_pad/write_pad_session.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_canvas_area.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_surface.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/pages/dashboard/home_dashboard_widget.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::waitUntil;

// Runs on the program's real timers and shared services, so it polls with waitUntil where the
// screen tests would move a clock by hand. The mouse path is worked out from the character's own
// median points.
TEST(WritePadProgram, APupilWritesTheLessonOnTheWritePadPageAndFinishes) {
    // Qt's test mode points the standard paths at separate test folders, so the run leaves the
    // user's own files alone.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir prefs;
    // Both preference calls come before runMain, so that start-up reads its preferences from the
    // empty temporary folder.
    Preferences::resetDefaultInstance();
    Preferences::setDefaultFolder(prefs.path());
    config::DeploymentSettings::instance().clear();
    // Replaces the dashboard's update check with one that does nothing, so the outcome doesn't
    // depend on it.
    HomeDashboardWidget::setUpdateCheck([](QWidget*) {});
    std::unique_ptr<QWidget> root;
    StartupOptions options;
    options.baseUri = QUrl(QStringLiteral("app:///"));
    options.assetsRoot = QDir(test::binDir()).filePath(QStringLiteral("data/app_assets"));
    // Start-up hands over the root widget through this callback, and root takes ownership of it.
    // Root is captured by reference and so is declared before the options.
    options.setRoot = [&root](QWidget* r) { root.reset(r); };
    // Runs the event loop until the start-up coroutine has ended; root is read only after that.
    QCoro::waitFor(runMain(std::move(options)));
    auto* app = qobject_cast<MyApp*>(root.get());
    ASSERT_NE(app, nullptr);
    app->resize(560, 900);
    root->show();

    auto db = SqliteDatabase::open(
        QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets/assets/sqlite_db_files/vrkword.db")),
        SqliteDatabase::Mode::ReadOnly);
    const auto rows = performGetStroke(db.get(), QStringLiteral("十"));
    const ZiDataStruct shi({.zi = QStringLiteral("十"),
                            .strokes = rows.at(0).strokes(),
                            .medians = rows.at(0).medians().value_or(QString()),
                            .pinyin = QStringLiteral("shi2")});
    // The lesson goes into the app state before the route is opened, so that the page finds it
    // when it is built.
    LWAppState::instance().setZiCardList({ZiCardStruct({.word = shi.zi(), .ziData = QList<ZiDataStruct>{shi}})});

    app->router()->go(QStringLiteral("/writePad"));
    WritePadControl* pad = nullptr;
    // The page appears some time after go(), so each poll looks up the navigator, its top page and
    // the pad afresh. Waiting for progressLoaded as well means that the count read below is the
    // loaded one.
    ASSERT_TRUE(waitUntil([&] {
        LWNavigator* nav = appNavigatorKey().currentState();
        QWidget* page = nav && nav->top() ? nav->top()->page : nullptr;
        pad = page ? page->findChild<WritePadControl*>() : nullptr;
        return pad && pad->isVisible() && pad->progressLoaded();
    }));
    ASSERT_EQ(pad->session().totalCharacters(), 1);
    // The progress service is shared by the whole process, so the test compares with this starting
    // count and doesn't assume zero.
    const int writtenBefore = GameProgressService::instance().charsWrittenToday();

    QWidget* ink = pad->canvas()->surface()->inkLayer();
    // The mapping depends on the canvas size, so it is made only once the pad is on show at its
    // final size.
    const WritingSurface mapping(pad->session().canvasSize());
    const MedianList medians = MedianList::decode(shi.medians());
    for (int k = 0; k < medians.size(); ++k) {
        const QList<QList<int>> points = medians.stroke(k);
        QList<QPoint> path;
        for (qsizetype i = 0; i + 1 < points.size(); ++i) {
            const QPointF a = mapping.modelToSurface(points[i][0], points[i][1]);
            const QPointF b = mapping.modelToSurface(points[i + 1][0], points[i + 1][1]);
            // Spaces the points about 3 pixels apart: a 30 pixel segment gives 10 steps, and one
            // shorter than 3 pixels still gives one. The segment's end is left out because the
            // next segment starts with it.
            const int steps = std::max(1, int(QLineF(a, b).length() / 3));
            for (int s = 0; s < steps; ++s) path.append((a + (b - a) * (double(s) / steps)).toPoint());
        }
        // No segment follows the last point, so it is added here.
        path.append(mapping.modelToSurface(points.last()[0], points.last()[1]).toPoint());
        QTest::mousePress(ink, Qt::LeftButton, {}, path.front());
        for (qsizetype i = 1; i < path.size(); ++i) QTest::mouseMove(ink, path[i]);
        QTest::mouseRelease(ink, Qt::LeftButton, {}, path.last());
        // The stroke counts as revealed as soon as the button is released, before any timer has
        // run.
        EXPECT_EQ(pad->session().revealedStrokeCount(), k + 1);
        // The program's own timers take the pad to the next stroke.
        ASSERT_TRUE(waitUntil([&] { return pad->session().takesInput() && !pad->session().showFeedback(); }));
        // After the last stroke there may be no next index to reach, so a complete character also
        // ends the wait.
        ASSERT_TRUE(waitUntil(
            [&] { return pad->session().currentStrokeIndex() == k + 1 || pad->session().isCharacterComplete(); }));
    }
    EXPECT_TRUE(pad->session().isCharacterComplete());
    // The count rises once for the character, not once for each of its strokes.
    EXPECT_EQ(GameProgressService::instance().charsWrittenToday(), writtenBefore + 1);
    pad->grab().save(test::picturePath(QStringLiteral("write_pad/program_written.png")));

    // The lesson has a single character, so its first is also its last and the button offers to
    // finish.
    EXPECT_EQ(pad->nextButton()->text(), QStringLiteral("Finish ✓"));
    QTest::mouseClick(pad->nextButton(), Qt::LeftButton);
    // The dialog opens some time after the click, so the test waits for it before reading the
    // reward.
    ASSERT_TRUE(waitUntil([&] { return openCompletionDialog(pad) != nullptr; }));
    ASSERT_TRUE(pad->lastReward().has_value());
    EXPECT_EQ(GameProgressService::instance().highScore(QStringLiteral("writepad")), 100);
    root->grab().save(test::picturePath(QStringLiteral("write_pad/program_finished.png")));
    // Destroyed by hand, not at the end of the scope, so that the events it leaves behind can
    // still be run below.
    root.reset();
    // The completion dialog went with the window: its waiter wakes on the next round of events.
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace quillon
