#pragma once
// What the builder and My World tests stand on: the real progress service
// over a temporary store, the mascot service, a fake accessory image source,
// and a window with a navigator that the root navigator key reaches.

#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/widgets/avatar_builder_page/avatar_builder_page.h"
#include "app/custom_code/widgets/avatar_builder_page/option_list_view.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "tests/games/game_env.h"
#include "tests/support/fakes/fake_accessory_images.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quillon::test {

class BuilderTest : public ::testing::Test {
protected:
    void SetUp() override { appNavigatorKey().attach(window.navigator); }
    void TearDown() override { appNavigatorKey().attach(nullptr); }

    // The balance, as a store left by an earlier run holds it.
    void setCoins(int coins, const QStringList& owned = {}) {
        auto prefs = Preferences::open(env.dir.path());
        prefs->setInt(QStringLiteral("gp_coins"), coins);
        prefs->setStringList(QStringLiteral("gp_purchasedItems"), owned);
        QCoro::waitFor(env.progress->load());
    }

    AvatarBuilderPage* openBuilder(const AvatarConfig& config = {}) {
        auto* page = new AvatarBuilderPage(
            config,
            [this](AvatarConfig c) {
                saved.push_back(c);
                return env.progress->setAvatarConfig(c);
            },
            *env.progress, &images);
        page->onClosed = [this](bool s) { closedWith.push_back(s); };
        window.open(page);
        return page;
    }

    // Taps item `index` of an entry on a category's tab, as a click there would.
    static void tap(AvatarBuilderPage* page, AvatarCategory category, const QString& key, int index = 0) {
        const int tab = int(page->visibleCategories().indexOf(category));
        ASSERT_GE(tab, 0) << key.toStdString();
        page->selectTab(tab);
        GameWindow::settle();
        OptionListView* list = page->optionsOf(category);
        ASSERT_NE(list, nullptr);
        const QRect r = list->itemRect(key, index);
        ASSERT_FALSE(r.isEmpty()) << key.toStdString();
        QTest::mouseClick(list, Qt::LeftButton, {}, r.center());
        GameWindow::settle();
    }

    static CostumeStatus status(AvatarBuilderPage* page, AvatarCategory category, const QString& key) {
        const OptionEntry* e = page->optionsOf(category) ? page->optionsOf(category)->entry(key) : nullptr;
        EXPECT_NE(e, nullptr) << key.toStdString();
        return e ? e->status : CostumeStatus::locked;
    }

    GameEnv env;
    ManualMascotClock mascotClock;
    FakeAccessoryImages images;
    std::unique_ptr<MascotBuddyService> mascot;  // My World's; the pages in the window go first
    GameWindow window{QSize(1280, 800)};
    std::vector<AvatarConfig> saved;
    std::vector<bool> closedWith;
};

}  // namespace quillon::test
