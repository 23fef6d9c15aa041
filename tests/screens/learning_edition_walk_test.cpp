// A school whose deployment settings choose the learning-card edition, met
// through the real program with no content server: the home, a Primary 1
// lesson read from the packs the program ships, the flash cards and the write
// pad side by side, the daily challenge and the game hub.

#include "app/app_root/app_startup.h"
#include "app/app_root/my_app.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/reader/reader_lesson_content.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/custom_code/widgets/read_book_control/read_book_control.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/pages/card/game/daily_challenge/daily_challenge_widget.h"
#include "app/pages/card/game/game_hub/game_hub_widget.h"
#include "app/pages/dashboard/dashboard_page_widget.h"
#include "app/pages/dashboard/home_dashboard_widget.h"
#include "app/pages/dashboard/home_sidebar.h"
#include "app/pages/dashboard/learn_page.h"
#include "app/pages/dashboard/learn_round_button.h"
#include "app/custom_code/widgets/daily_missions_panel/daily_missions_sheet.h"
#include "app/custom_code/widgets/world_map_home/world_map_home.h"
#include "app/custom_code/widgets/world_map_home/world_map_view.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::waitUntil;

QWidget* topPage() {
    LWNavigator* nav = appNavigatorKey().currentState();
    return nav && nav->top() ? nav->top()->page : nullptr;
}

// The program started with the privacy gate acknowledged and the given
// deployment settings, at 1280 x 800, showing its home.
struct StartedProgram {
    QTemporaryDir prefs;
    std::unique_ptr<QWidget> root;
    HomeDashboardWidget* home = nullptr;

    explicit StartedProgram(const QList<std::pair<QString, QString>>& settings) {
        QStandardPaths::setTestModeEnabled(true);
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(prefs.path());
        Preferences::openDefault()->setBool(QStringLiteral("lw_isPrivacyAccepted"), true);
        config::DeploymentSettings& deployment = config::DeploymentSettings::instance();
        deployment.clear();
        for (const auto& [key, value] : settings) deployment.set(key, value);
        HomeDashboardWidget::setUpdateCheck([](QWidget*) {});
        StartupOptions options;
        options.baseUri = QUrl(QStringLiteral("app:///"));
        options.assetsRoot = QDir(test::binDir()).filePath(QStringLiteral("data/app_assets"));
        options.setRoot = [this](QWidget* r) { root.reset(r); };
        QCoro::waitFor(runMain(std::move(options)));
        if (!root) return;
        root->resize(1280, 800);
        root->show();
        if (!QTest::qWaitForWindowExposed(root.get())) return;
        // The acknowledged privacy gate forwards to the home.
        waitUntil([&] {
            auto* page = qobject_cast<DashboardPageWidget*>(topPage());
            home = page ? page->home() : nullptr;
            return home && home->isVisible();
        }, 20000);
    }
    ~StartedProgram() {
        root.reset();
        config::DeploymentSettings::instance().clear();
        HomeDashboardWidget::setUpdateCheck({});
    }
};

TEST(LearningEditionWalk, APupilLearnsReadsAndPlaysWithNoContentServer) {
    StartedProgram program({{QStringLiteral("homeEdition"), QStringLiteral("learningCard")}});
    HomeDashboardWidget* home = program.home;
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->isLearningCardEdition());
    ASSERT_NE(home->learnPage(), nullptr);

    // A Primary 1 lesson, read from the shipped pack.
    LWAppState& state = LWAppState::instance();
    state.setSelectedSyllabus(QStringLiteral("2015"));
    state.setSelectedBookName(QStringLiteral("小学华文"));
    state.setSelectedLesson(QStringLiteral("1A01 这个"));
    home->selectEntry(1);
    auto* reader = qobject_cast<ReadBookControl*>(home->embeddedPage());
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(waitUntil([&] {
        return reader->view() == ReadBookControl::View::reading && !reader->content().lessonText().isEmpty();
    }, 60000)) << reader->noticeText().toStdString();
    EXPECT_TRUE(reader->content().lessonText().startsWith(QStringLiteral("这个")));

    // The flash cards and the write pad side by side.
    home->selectEntry(0);
    LearnPage* learn = home->learnPage();
    ASSERT_NE(learn, nullptr);
    learn->modeButton(2)->click();
    auto* cards = qobject_cast<FlipCardControl*>(learn->flipCards());
    auto* pad = qobject_cast<WritePadControl*>(learn->writePad());
    ASSERT_TRUE(cards && pad);
    EXPECT_TRUE(cards->isVisible() && pad->isVisible());
    EXPECT_EQ(cards->geometry().right() + 1, pad->geometry().left());

    home->selectEntry(2);
    EXPECT_NE(qobject_cast<DailyChallengeWidget*>(home->embeddedPage()), nullptr);
    home->selectEntry(HomeDashboardWidget::kGamesEntry);
    EXPECT_NE(qobject_cast<GameHubWidget*>(home->embeddedPage()), nullptr);

}

// The same school with the portrait and landscape layout: the pupil's home
// is the world map, whose islands, settings button and daily challenge
// open the program's own pages.
TEST(LearningEditionWalk, TheWorldMapOpensEveryFeatureOfTheProgram) {
    StartedProgram program({{QStringLiteral("homeEdition"), QStringLiteral("learningCard")},
                            {QStringLiteral("homeLayout"), QStringLiteral("portraitLandscape")}});
    HomeDashboardWidget* home = program.home;
    ASSERT_NE(home, nullptr);
    auto* map = qobject_cast<WorldMapHome*>(home->layoutBody());
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(home->sidebar()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return map->isLoaded(); }));
    EXPECT_EQ(map->topBar()->coinsText(), QStringLiteral("50"));  // a first start's coins
    ASSERT_NE(map->panda(), nullptr);
    EXPECT_TRUE(map->panda()->isVisible());

    LWNavigator* nav = appNavigatorKey().currentState();
    ASSERT_NE(nav, nullptr);
    const auto opens = [&](const std::function<void()>& tap, const QString& route) {
        const int depth = nav->depth();
        tap();
        ASSERT_TRUE(waitUntil([&] { return nav->depth() == depth + 1; })) << route.toStdString();
        EXPECT_EQ(nav->top()->name, route);
        EXPECT_TRUE(waitUntil([&] { return topPage() && topPage()->isVisible(); })) << route.toStdString();
        nav->pop();
        ASSERT_TRUE(waitUntil([&] { return nav->depth() == depth && home->isVisible(); })) << route.toStdString();
    };
    const QStringList routes = {QStringLiteral("Card"), QStringLiteral("WritePad"), QStringLiteral("Book"),
                                QStringLiteral("GameHub"), QStringLiteral("MyWorld")};
    for (int i = 0; i < world_map::kIslandCount; ++i)
        opens([&] { map->map()->tapIsland(i); }, routes[i]);
    WorldMapTopBar* bar = map->topBar();
    opens([&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->settingsArea().center().toPoint()); },
          QStringLiteral("Settings"));
    // The daily challenge opens the missions sheet over the home.
    DailyChallengeCard* daily = map->sideCard();
    ASSERT_TRUE(daily->isVisible());
    QTest::mouseClick(daily, Qt::LeftButton, {}, daily->rect().center());
    DailyMissionsSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = program.root->findChild<DailyMissionsSheet*>();
        return sheet && sheet->isVisible();
    }));
    // A tap on the dimmed area above it closes it as a pupil would, and its
    // waiter wakes before the program goes (no coroutine is left suspended
    // at the end).
    QPointer<DailyMissionsSheet> open = sheet;
    QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(sheet->isFinished());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull());
}

}  // namespace
}  // namespace quillon
