// The avatar builder offscreen over the real progress service and a fake
// image source: its tabs, layouts, folding panel, shop cards and Save.

#include "app/custom_code/widgets/avatar_builder_page/builder_panel_header.h"
#include "app/custom_code/widgets/avatar_builder_page/builder_preview.h"
#include "tests/my_world/builder_fixture.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace quillon::test {
namespace {

using C = AvatarCategory;

CharacterDef character(const char* id, int cost) {
    CharacterDef c;
    c.id = QString::fromLatin1(id);
    c.name = QStringLiteral("Robo");
    c.nameZh = QStringLiteral("机器人");
    c.emoji = QStringLiteral("🤖");
    c.cost = cost;
    return c;
}

QImage picture() {
    QImage i(20, 20, QImage::Format_ARGB32);
    i.fill(Qt::red);
    return i;
}

TEST_F(BuilderTest, TabsFollowTheCostumeAndTheCharacter) {
    setCoins(1000, {"costume_ninja", "costume_pirate"});
    images.characterList = {character("robo", 10)};
    images.characterImages.insert("robo", picture());
    AvatarBuilderPage* page = openBuilder();
    EXPECT_EQ(page->visibleCategories().size(), 8);
    EXPECT_EQ(page->selectedTab(), 0);
    const int first = page->tabControllerGeneration();

    tap(page, C::costumes, "costume:ninja");
    EXPECT_EQ(page->visibleCategories(), (QList<C>{C::costumes, C::accessories, C::gender, C::face, C::hair}));
    EXPECT_EQ(page->tabControllerGeneration(), first + 1);
    EXPECT_EQ(page->selectedTab(), 0);

    // Another costume keeps the controller and the tab selected.
    page->selectTab(4);
    page->optionsOf(C::costumes)->tapItem("costume:pirate");
    EXPECT_EQ(page->workingConfig().costumeId(), "pirate");
    EXPECT_EQ(page->tabControllerGeneration(), first + 1);
    EXPECT_EQ(page->selectedTab(), 4);

    tap(page, C::costumes, "character:robo");
    EXPECT_EQ(page->visibleCategories(), (QList<C>{C::costumes, C::accessories}));
    EXPECT_FALSE(page->workingConfig().costumeId());
    EXPECT_EQ(page->tabControllerGeneration(), first + 2);

    tap(page, C::costumes, "basic");
    EXPECT_EQ(page->visibleCategories().size(), 8);
    EXPECT_EQ(page->tabControllerGeneration(), first + 3);
    EXPECT_FALSE(page->workingConfig().characterId());
}

TEST_F(BuilderTest, LayoutsAndPreviewSizesFollowTheWindowAndThePanel) {
    AvatarBuilderPage* page = openBuilder();
    struct Case {
        QSize window;
        bool landscape, compact;
        QSize open, folded;
    };
    for (const Case c : {Case{{900, 700}, true, false, {260, 364}, {320, 448}},
                         Case{{800, 420}, true, true, {220, 308}, {280, 392}},
                         Case{{800, 700}, false, false, {220, 308}, {280, 392}},
                         Case{{1280, 800}, true, false, {260, 364}, {320, 448}}}) {
        SCOPED_TRACE(c.window.width());
        window.resize(c.window);
        GameWindow::settle();
        EXPECT_EQ(page->isLandscape(), c.landscape);
        EXPECT_EQ(page->isCompact(), c.compact);
        EXPECT_EQ(page->preview()->avatar()->size(), c.open);
        page->setPanelCollapsed(true);
        EXPECT_EQ(page->preview()->avatar()->size(), c.folded);
        page->setPanelCollapsed(false);
        if (!c.landscape) {
            // Portrait: the preview above, the pages below at 35 % of the height.
            page->preview()->finishFade();
            EXPECT_LT(page->preview()->geometry().bottom(), page->panelHeader()->geometry().top());
        }
    }
}

TEST_F(BuilderTest, ThePanelFoldsByTapAndByFling) {
    AvatarBuilderPage* page = openBuilder();
    BuilderPanelHeader* header = page->panelHeader();
    const QPoint grab(header->width() / 2, 10);
    QTest::mouseClick(header, Qt::LeftButton, {}, grab);
    EXPECT_TRUE(page->panelCollapsed());
    QTest::mouseClick(header, Qt::LeftButton, {}, grab);
    EXPECT_FALSE(page->panelCollapsed());
    // A tap on a tab selects it and leaves the panel open.
    BuilderTabBar* tabs = header->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    EXPECT_EQ(page->selectedTab(), 2);
    EXPECT_FALSE(page->panelCollapsed());

    // A drag ending with its pointer moving: down folds, up opens; at rest nothing.
    const auto drag = [&](int dy, int restMs) {
        auto send = [&](QEvent::Type type, QPoint at, ulong time) {
            QMouseEvent e(type, at, header->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
            e.setTimestamp(time);
            QCoreApplication::sendEvent(header, &e);
        };
        send(QEvent::MouseButtonPress, grab, 1000);
        send(QEvent::MouseMove, grab + QPoint(0, dy / 2), 1020);
        send(QEvent::MouseMove, grab + QPoint(0, dy), 1040);
        send(QEvent::MouseButtonRelease, grab + QPoint(0, dy), 1040 + restMs);
    };
    drag(40, 5);
    EXPECT_TRUE(page->panelCollapsed());
    drag(-40, 300);  // held still before letting go
    EXPECT_TRUE(page->panelCollapsed());
    drag(-40, 5);
    EXPECT_FALSE(page->panelCollapsed());
    // The fold animates: the pages shrink over 300 ms, anchored at their top.
    page->setPanelCollapsed(true);
    QVariantAnimation* fold = page->panelAnimation();
    fold->pause();
    const QRect open = page->tabPages()->geometry();
    fold->setCurrentTime(120);
    const QRect folding = page->tabPages()->geometry();
    EXPECT_EQ(folding.top(), open.top());
    EXPECT_LT(folding.height(), open.height());
    EXPECT_GT(folding.height(), 0);
    fold->setCurrentTime(fold->duration());
    EXPECT_FALSE(page->tabPages()->isVisible());
}

TEST_F(BuilderTest, CostumeCardsFollowTheirStatusAndTheCoins) {
    // Ninja costs 80: exactly 80 coins let it be tried on; 79 do nothing.
    setCoins(79, {"costume_pirate"});
    AvatarBuilderPage* page = openBuilder();
    EXPECT_EQ(status(page, C::costumes, "basic"), CostumeStatus::equipped);
    EXPECT_EQ(status(page, C::costumes, "costume:pirate"), CostumeStatus::owned);
    EXPECT_EQ(status(page, C::costumes, "costume:ninja"), CostumeStatus::locked);
    tap(page, C::costumes, "costume:ninja");
    EXPECT_FALSE(page->workingConfig().costumeId());
    EXPECT_TRUE(page->pendingItems().isEmpty());

    setCoins(80, {"costume_pirate"});
    page->optionsOf(C::costumes)->tapItem("costume:ninja");
    EXPECT_EQ(page->workingConfig().costumeId(), "ninja");
    EXPECT_EQ(page->pendingItems().size(), 1);
    EXPECT_EQ(status(page, C::costumes, "costume:ninja"), CostumeStatus::equipped);
    // Tapping the worn costume changes nothing; the owned one is put on free.
    page->optionsOf(C::costumes)->tapItem("costume:ninja");
    EXPECT_EQ(page->workingConfig().costumeId(), "ninja");
    page->optionsOf(C::costumes)->tapItem("costume:pirate");
    EXPECT_EQ(page->workingConfig().costumeId(), "pirate");
    // Picked and taken off, the ninja still shows as picked.
    EXPECT_EQ(status(page, C::costumes, "costume:ninja"), CostumeStatus::owned);
    // The ninja is no longer worn, so the school uniform (50) may be tried on.
    page->optionsOf(C::costumes)->tapItem("costume:school_uniform");
    EXPECT_EQ(page->workingConfig().costumeId(), "school_uniform");
    // A hat joins only while the coins cover it and the uniform together.
    const AccessoryDef* crown = findBuiltInAccessory(u"crown_hat");
    ASSERT_NE(crown, nullptr);
    page->optionsOf(C::accessories)->tapItem("accessory:crown_hat");
    EXPECT_EQ(page->workingConfig().accessory("hat").has_value(), crown->cost + 50 <= 80);
    EXPECT_EQ(page->optionsOf(C::costumes)->entries().first().coins, 80);
}

TEST_F(BuilderTest, PetsComeAndGoOneByOneAndClearAllTakesEverything) {
    setCoins(0, {"accessory_pet_cat", "accessory_pet_bunny", "accessory_crown_hat", "accessory_golden_cudgel",
                 "costume_monkey_king", "costume_ninja"});
    AvatarBuilderPage* page = openBuilder();
    OptionListView* addOns = page->optionsOf(C::accessories);
    // Bound weapons are listed only with their costume.
    EXPECT_EQ(addOns->entry("accessory:golden_cudgel"), nullptr);
    page->optionsOf(C::costumes)->tapItem("costume:monkey_king");
    addOns = page->optionsOf(C::accessories);
    ASSERT_NE(addOns->entry("accessory:golden_cudgel"), nullptr);
    EXPECT_TRUE(addOns->entry("accessory:golden_cudgel")->text.contains(QStringLiteral("🔗")));
    addOns->tapItem("accessory:golden_cudgel");
    addOns->tapItem("accessory:pet_cat");
    addOns->tapItem("accessory:pet_bunny");
    addOns->tapItem("accessory:crown_hat");
    EXPECT_EQ(page->workingConfig().accessory("companion"), "pet_cat,pet_bunny");
    EXPECT_EQ(page->optionsOf(C::accessories)->entries().first().countBadge, 3);
    page->optionsOf(C::accessories)->tapItem("accessory:pet_cat");
    EXPECT_EQ(page->workingConfig().accessory("companion"), "pet_bunny");
    // A worn single-slot item comes off with a tap.
    page->optionsOf(C::accessories)->tapItem("accessory:crown_hat");
    EXPECT_FALSE(page->workingConfig().accessory("hat"));
    // Another costume: the cudgel is no longer listed, still worn and counted.
    page->optionsOf(C::costumes)->tapItem("costume:ninja");
    addOns = page->optionsOf(C::accessories);
    EXPECT_EQ(addOns->entry("accessory:golden_cudgel"), nullptr);
    EXPECT_EQ(page->workingConfig().accessory("weapon"), "golden_cudgel");
    EXPECT_EQ(addOns->entries().first().countBadge, 2);
    addOns->tapItem("clearAll");
    EXPECT_TRUE(page->workingConfig().accessories().isEmpty());
    EXPECT_EQ(page->optionsOf(C::accessories)->entry("clearAll"), nullptr);
}

TEST_F(BuilderTest, ACharacterIsChosenOnlyOnceItsPictureIsIn) {
    setCoins(100);
    images.characterList = {character("robo", 60)};
    AvatarBuilderPage* page = openBuilder();
    EXPECT_GE(images.initializeCalls, 1);  // the page starts the load
    const OptionEntry* card = page->optionsOf(C::costumes)->entry("character:robo");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->subtitle, QStringLiteral("Loading…"));
    tap(page, C::costumes, "character:robo");
    EXPECT_FALSE(page->workingConfig().characterId());
    images.characterImages.insert("robo", picture());
    images.announceChange();
    EXPECT_TRUE(page->optionsOf(C::costumes)->entry("character:robo")->subtitle.endsWith(QStringLiteral("Image")));
    tap(page, C::costumes, "character:robo");
    EXPECT_EQ(page->workingConfig().characterId(), "robo");
    // The character is charged as a character, whatever its id looks like.
    page->saveButton()->click();
    GameWindow::settle();
    EXPECT_TRUE(env.progress->hasItem("character_robo"));
    EXPECT_EQ(env.progress->coins(), 40);
}

TEST_F(BuilderTest, SaveBuysWhatIsWornAndTakesOffWhatTheCoinsRefuse) {
    setCoins(200);
    const AccessoryDef* crown = findBuiltInAccessory(u"crown_hat");
    ASSERT_NE(crown, nullptr);
    images.remoteDefs = {AccessoryDef{"cape", "Cape", "披风", "🧣", {}, {}, AccessoryCategory::wings, 10, {}, {}}};
    AvatarBuilderPage* page = openBuilder();
    // Picked, then taken off: not bought.
    page->optionsOf(C::costumes)->tapItem("costume:ninja");
    page->optionsOf(C::costumes)->tapItem("basic");
    page->optionsOf(C::accessories)->tapItem("accessory:cape");
    page->optionsOf(C::costumes)->tapItem("costume:school_uniform");
    EXPECT_EQ(page->pendingItems().size(), 3);
    // The remote cape leaves the manifest before Save: skipped and not worn.
    images.remoteDefs.clear();
    // Meanwhile another screen spends coins: the uniform (50) is refused.
    ASSERT_TRUE(QCoro::waitFor(env.progress->purchaseItem("mascot_fox", 170)));
    page->saveButton()->click();
    GameWindow::settle();
    auto* notice = window.findChild<QDialog*>("refusedNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(page->refusedAtSave(), QStringList{"School Uniform"});
    notice->findChild<QPushButton*>("refusedOk")->click();
    GameWindow::settle();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(saved[0].costumeId());
    EXPECT_TRUE(saved[0].accessories().isEmpty());
    EXPECT_EQ(closedWith, std::vector<bool>{true});
    EXPECT_FALSE(env.progress->hasItem("costume_ninja"));
    EXPECT_FALSE(env.progress->hasItem("costume_school_uniform"));
    EXPECT_EQ(env.progress->coins(), 30);
    EXPECT_EQ(env.progress->avatarConfig().toJson(), saved[0].toJson());
}

// A purchase that cannot be written is not made: the coins and the page
// stay as they were, and the page says so.
TEST_F(BuilderTest, APurchaseThatCannotBeSavedIsUndoneAndTheShopSaysSo) {
    setCoins(200);
    AvatarBuilderPage* page = openBuilder();
    page->optionsOf(C::costumes)->tapItem("costume:school_uniform");
    ASSERT_EQ(page->pendingItems().size(), 1);
    ASSERT_TRUE(QDir(env.dir.path()).removeRecursively());
    page->saveButton()->click();
    GameWindow::settle();
    auto* notice = window.findChild<QDialog*>("refusedNotice");
    ASSERT_NE(notice, nullptr);
    QStringList texts;
    for (const QLabel* l : notice->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Purchase not saved"))) << texts.join('|').toStdString();
    notice->findChild<QPushButton*>("refusedOk")->click();
    GameWindow::settle();
    ASSERT_TRUE(QDir().mkpath(env.dir.path()));
    EXPECT_TRUE(saved.empty()) << "nothing stored";
    EXPECT_TRUE(closedWith.empty()) << "the page stays open to try again";
    EXPECT_EQ(env.progress->coins(), 200);
    EXPECT_FALSE(env.progress->hasItem("costume_school_uniform"));
    EXPECT_EQ(page->pendingItems().size(), 1);
    // Once the store can be written again, the same Save buys it.
    page->saveButton()->click();
    GameWindow::settle();
    EXPECT_TRUE(env.progress->hasItem("costume_school_uniform"));
    EXPECT_EQ(env.progress->coins(), 150);
}

TEST_F(BuilderTest, LeavingWithoutSaveBuysAndStoresNothing) {
    setCoins(500);
    const QString before = env.progress->avatarConfig().toJson();
    AvatarBuilderPage* page = openBuilder();
    QPointer<AvatarBuilderPage> guard(page);
    page->optionsOf(C::costumes)->tapItem("costume:royal");
    page->optionsOf(C::gender)->tapItem("skinTone", 4);
    EXPECT_EQ(page->workingConfig().skinTone, 4);
    page->backButton()->click();
    GameWindow::settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(saved.empty());
    EXPECT_TRUE(closedWith.empty());
    EXPECT_EQ(env.progress->coins(), 500);
    EXPECT_FALSE(env.progress->hasItem("costume_royal"));
    EXPECT_EQ(env.progress->avatarConfig().toJson(), before);
}

TEST_F(BuilderTest, CirclesTilesAndCardsMoveToTheirNewLookOver150Ms) {
    setCoins(0, {"costume_pirate"});
    AvatarBuilderPage* page = openBuilder();
    page->selectTab(int(page->visibleCategories().indexOf(C::top)));
    GameWindow::settle();
    OptionListView* top = page->optionsOf(C::top);
    const int before = int(page->workingConfig().topColor);
    ASSERT_NE(before, 3);
    // Taps through the entries' own handlers, so that no event loop runs the move on by itself.
    top->tapItem("topColor", 3);
    ASSERT_TRUE(top->isTransitioning());
    top->transition().setCurrentTime(0);
    EXPECT_EQ(top->selectionShown("topColor", 3), 0);
    EXPECT_EQ(top->selectionShown("topColor", before), 1);
    top->transition().setCurrentTime(75);
    const double mid = top->selectionShown("topColor", 3);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1);
    EXPECT_NEAR(top->selectionShown("topColor", before), 1 - mid, 1e-9);
    // A pick while the move is under way starts from the look on show.
    top->tapItem("topColor", 5);
    top->transition().setCurrentTime(0);
    EXPECT_NEAR(top->selectionShown("topColor", 3), mid, 1e-9);
    EXPECT_EQ(top->selectionShown("topColor", 5), 0);
    top->transition().setCurrentTime(OptionListView::kTransitionMs);
    EXPECT_FALSE(top->isTransitioning());
    EXPECT_EQ(top->selectionShown("topColor", 5), 1);
    EXPECT_EQ(top->selectionShown("topColor", 3), 0);
    EXPECT_EQ(top->selectionShown("topColor", before), 0);

    // A card takes its worn ground and border over the same time; its badge changes at once.
    page->selectTab(int(page->visibleCategories().indexOf(C::costumes)));
    GameWindow::settle();
    OptionListView* shop = page->optionsOf(C::costumes);
    const QRect card = shop->itemRect("costume:pirate");
    const QPoint border(card.left() + 1, card.center().y());
    const QColor plain = shop->grab().toImage().pixelColor(border);
    shop->tapItem("costume:pirate");
    // The costume brings a new set of tabs: its column goes on from the old one's looks.
    shop = page->optionsOf(C::costumes);
    EXPECT_EQ(shop->entry("costume:pirate")->status, CostumeStatus::equipped);
    ASSERT_TRUE(shop->isTransitioning());
    shop->transition().pause();
    GameWindow::settle();
    ASSERT_EQ(shop->itemRect("costume:pirate"), card);
    shop->transition().setCurrentTime(0);
    EXPECT_EQ(shop->grab().toImage().pixelColor(border), plain);
    EXPECT_EQ(shop->selectionShown("basic"), 1);
    shop->transition().setCurrentTime(OptionListView::kTransitionMs);
    const QColor worn = shop->grab().toImage().pixelColor(border);
    EXPECT_GT(worn.blue() - worn.green(), 60) << worn.name().toStdString();  // deep purple
    EXPECT_EQ(shop->selectionShown("basic"), 0);
}

// Counts the paints a widget is sent.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(BuilderTest, ATapPaintsOnlyTheNewAvatarUntilAPictureComesIn) {
    AvatarBuilderPage* page = openBuilder();
    page->optionsOf(C::gender)->tapItem("skinTone", 2);  // the first change: the avatar on show is painted too
    page->preview()->finishFade();
    PaintCounter counter;
    page->preview()->avatar()->installEventFilter(&counter);
    page->optionsOf(C::gender)->tapItem("skinTone", 3);
    EXPECT_EQ(counter.paints, 1);
    // A downloaded picture may change the avatar on show: it is painted again.
    page->preview()->finishFade();
    images.announceChange();
    counter.paints = 0;
    page->optionsOf(C::gender)->tapItem("skinTone", 4);
    EXPECT_EQ(counter.paints, 2);
    page->preview()->finishFade();
    EXPECT_EQ(page->preview()->avatar()->config().skinTone, 4);
}

TEST_F(BuilderTest, AppearanceRowsSetTheirFieldsAndThePreviewCrossFades) {
    AvatarBuilderPage* page = openBuilder();
    tap(page, C::hair, "hairStyle", 3);
    EXPECT_EQ(page->workingConfig().hairStyle, 3);
    EXPECT_EQ(page->optionsOf(C::hair)->entry("hairStyle")->labels[3], "Bowl");
    tap(page, C::gender, "gender", 1);
    EXPECT_EQ(page->workingConfig().gender, 1);
    // The same index now names the girls' style.
    EXPECT_EQ(page->optionsOf(C::hair)->entry("hairStyle")->labels[3], "Ponytail");
    EXPECT_EQ(page->optionsOf(C::hair)->entry("hairStyle")->selected, 3);
    EXPECT_TRUE(page->preview()->isFading());
    EXPECT_EQ(page->preview()->key(), page->workingConfig().toJson());
    tap(page, C::top, "topColor", 7);
    EXPECT_EQ(page->workingConfig().topColor, 7);
    EXPECT_EQ(page->optionsOf(C::top)->entry("topColor")->colours.size(), 8);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->preview()->isFading(); }, 2000));
    EXPECT_EQ(page->preview()->avatar()->config().toJson(), page->workingConfig().toJson());
}

}  // namespace
}  // namespace quillon::test
