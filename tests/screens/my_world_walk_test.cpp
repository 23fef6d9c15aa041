// A pupil of a learning-card school in the real program: My World from the
// panda banner over Games, a name for the player, a costume and an accessory
// bought with game coins in the avatar builder and seen on the stage, the
// coins and badges changed, the rank ladder; and a visit to the builder left
// without Save that costs nothing.

#include "app/app_root/app_startup.h"
#include "app/app_root/my_app.h"
#include "app/backend/config/deployment_settings.h"
#include "app/components/mascot/avatar_mascot_banner.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/widgets/avatar_builder_page/avatar_builder_page.h"
#include "app/custom_code/widgets/my_world_page/my_world_page.h"
#include "app/custom_code/widgets/my_world_page/my_world_views.h"
#include "app/custom_code/widgets/my_world_page/nickname_dialog.h"
#include "app/custom_code/widgets/my_world_page/rank_ladder_sheet.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/pages/dashboard/dashboard_page_widget.h"
#include "app/pages/dashboard/home_dashboard_widget.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::waitUntil;

// Null while there is no navigator or its stack is empty. The casts in the waits below turn that
// into null too, so they can keep polling while pages change.
QWidget* shownPage() {
    LWNavigator* nav = appNavigatorKey().currentState();
    return nav && nav->top() ? nav->top()->page : nullptr;
}

TEST(MyWorldWalk, APupilNamesDressesAndBuysWithGameCoins) {
    QStandardPaths::setTestModeEnabled(true);
    // Declared before the root widget, so the folder is still there when the program is destroyed,
    // also when an assertion ends the test early.
    QTemporaryDir prefs;
    Preferences::resetDefaultInstance();
    Preferences::setDefaultFolder(prefs.path());
    // The preferences must point at the temporary folder before this opens them, and the values
    // must be written before runMain starts the program that reads them.
    auto store = Preferences::openDefault();
    store->setBool(QStringLiteral("lw_isPrivacyAccepted"), true);
    // Coins earned in games before: enough for the ninja (80) and the crown.
    store->setBool(QStringLiteral("gp_initialized"), true);
    // Goes together with the initialized flag above: a walk that leaves both unset meets a first
    // start's 50 coins instead.
    store->setInt(QStringLiteral("gp_coins"), 400);
    config::DeploymentSettings& deployment = config::DeploymentSettings::instance();
    deployment.clear();
    // The home reads its edition when it is built, so this has to be set before the start-up.
    deployment.set(QStringLiteral("homeEdition"), QStringLiteral("learningCard"));
    HomeDashboardWidget::setUpdateCheck([](QWidget*) {});

    std::unique_ptr<QWidget> root;
    StartupOptions options;
    options.baseUri = QUrl(QStringLiteral("app:///"));
    options.assetsRoot = QDir(test::binDir()).filePath(QStringLiteral("data/app_assets"));
    // Start-up hands its root widget over here, and the test owns it from then on.
    options.setRoot = [&root](QWidget* r) { root.reset(r); };
    QCoro::waitFor(runMain(std::move(options)));
    ASSERT_NE(root, nullptr);
    root->resize(700, 900);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));

    HomeDashboardWidget* home = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The privacy gate comes first and forwards to the home, so the top page is looked up
        // again at every poll.
        auto* page = qobject_cast<DashboardPageWidget*>(shownPage());
        home = page ? page->home() : nullptr;
        return home && home->isVisible();
    }, 20000));
    ASSERT_TRUE(home->isLearningCardEdition());
    home->selectEntry(HomeDashboardWidget::kGamesEntry);
    auto* banner = dynamic_cast<AvatarMascotBanner*>(home->banner());
    ASSERT_NE(banner, nullptr);
    QTest::mouseClick(banner, Qt::LeftButton, {}, banner->tapArea().center());
    MyWorldPage* world = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        world = dynamic_cast<MyWorldPage*>(shownPage());
        // Being visible is not enough: the page must have loaded before its coins and name are
        // used.
        return world && world->isLoaded() && world->isVisible();
    }));
    GameProgressService& progress = GameProgressService::instance();
    EXPECT_EQ(progress.coins(), 400);

    // A name for the player.
    QTest::mouseClick(world->nicknamePill(), Qt::LeftButton, {}, world->nicknamePill()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return world->nicknameDialog() != nullptr; }));
    // The keys are typed into whatever the field holds, so the exact match below also relies on
    // the field starting empty.
    QTest::keyClicks(world->nicknameDialog()->field(), QStringLiteral("Xiao Ming"));
    world->nicknameDialog()->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return world->nicknamePill() && world->nicknamePill()->text() == "Xiao Ming"; }));

    // The builder left without Save costs nothing.
    static_cast<QPushButton*>(world->editButton())->click();
    AvatarBuilderPage* builder = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (builder = dynamic_cast<AvatarBuilderPage*>(shownPage())) != nullptr; }));
    builder->optionsOf(AvatarCategory::costumes)->tapItem(QStringLiteral("costume:ninja"));
    builder->backButton()->click();
    // Compares the pointer, not only the type: the builder stood on top of this very page, which
    // is why it can be used again without another lookup.
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<MyWorldPage*>(shownPage()) == world; }));
    EXPECT_EQ(progress.coins(), 400);
    // The tap on the ninja changed only the builder's own choice; the saved avatar still has no
    // costume.
    EXPECT_FALSE(progress.avatarConfig().costumeId());

    // A costume and an accessory bought on Save, and seen on the stage.
    static_cast<QPushButton*>(world->editButton())->click();
    // Assigns the pointer anew, as the builder from the first visit has left the stack.
    ASSERT_TRUE(waitUntil([&] { return (builder = dynamic_cast<AvatarBuilderPage*>(shownPage())) != nullptr; }));
    builder->optionsOf(AvatarCategory::costumes)->tapItem(QStringLiteral("costume:ninja"));
    builder->optionsOf(AvatarCategory::accessories)->tapItem(QStringLiteral("accessory:crown_hat"));
    // The crown's price comes from the catalogue while the ninja's 80 is written out, so the sums
    // below follow a new crown price as long as it is at most 320. At a price of 100, for example,
    // 400 - 80 - 100 leaves 220.
    const int crown = findBuiltInAccessory(u"crown_hat")->cost;
    builder->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<MyWorldPage*>(shownPage()) == world; }));
    EXPECT_EQ(progress.coins(), 400 - 80 - crown);
    // One costume has three spellings: "costume:ninja" for the builder's tile, "costume_ninja" for
    // the owned item and plain "ninja" in the avatar's configuration.
    EXPECT_TRUE(progress.hasItem(QStringLiteral("costume_ninja")));
    EXPECT_TRUE(progress.hasItem(QStringLiteral("accessory_crown_hat")));
    ASSERT_NE(world->avatarView(), nullptr);
    EXPECT_EQ(world->avatarView()->config().costumeId(), QStringLiteral("ninja"));
    EXPECT_EQ(world->avatarView()->config().accessory(QStringLiteral("hat")), QStringLiteral("crown_hat"));
    const auto* rewards = static_cast<RewardsGrid*>(world->rewards());
    // The coins are the second card of the grid, so a change in the order of the cards has to be
    // followed here.
    EXPECT_EQ(rewards->cards()[1].value, QString::number(400 - 80 - crown));
    EXPECT_TRUE(progress.achievements().contains(QStringLiteral("avatar_first")));

    // The rank ladder.
    QTest::mouseClick(world->rankPill(), Qt::LeftButton, {}, world->rankPill()->rect().center());
    ASSERT_TRUE(waitUntil([&] { return world->rankLadder() != nullptr; }));
    EXPECT_EQ(world->rankLadder()->rowViews().size(), 10);
    // Closes the sheet before the program under it is destroyed.
    world->rankLadder()->finish(0);

    // The widgets go first, while the settings they were built on still stand. The settings and
    // the update check are shared by the whole process, so they are put back for the tests that
    // follow.
    root.reset();
    deployment.clear();
    HomeDashboardWidget::setUpdateCheck({});
}

}  // namespace
}  // namespace quillon
