// The mascot card of the settings screen, offscreen, on the real progress
// service over a temporary store and the mascot packs of the fake content
// server: badges, the tap rules, the purchase dialog and purchase, the
// notices, the selected tile and the Chinese texts.

#include "tests/mascot/mascot_test_pictures.h"
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/games/mascot/mascot_picture_loader.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/pages/settings/mascot_pack_tile.h"
#include "app/pages/settings/mascot_picker_card.h"
#include "app/pages/settings/mascot_purchase_dialog.h"
#include "app/pages/settings/setting_control.h"
#include "tests/content/manual_content_clock.h"
#include "tests/home/home_shell.h"
#include "tests/support/fakes/fake_content_server.h"
#include "tests/support/test_helpers.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::FakeContentServer;
using test::FakeReply;
using test::waitUntil;

// fox: free; owl: 40 coins; cat: the flag off but no price; bee: 25 coins.
const char* const kManifest = R"({"packs":[
  {"id":"fox","nameEn":"Fox","nameZh":"狐狸","previewUrl":"fox/p.png","poses":{"neutral":"fox/n.png","waving":"fox/w.png"}},
  {"id":"owl","nameEn":"Owl","nameZh":"猫头鹰","descriptionEn":"A wise owl","free":false,"coinCost":40,"poses":{"neutral":"owl/n.png"}},
  {"id":"cat","nameEn":"Cat","nameZh":"猫","free":false,"coinCost":0,"poses":{"neutral":"cat/n.png"}},
  {"id":"bee","nameEn":"Bee","nameZh":"蜜蜂","free":false,"coinCost":25,"poses":{"neutral":"bee/n.png"}}]})";

// Each test fixes the server's replies, calls start() with a number of coins and then taps tiles
// or runs a purchase directly. A tap goes through the card to the pack service and, for a paid
// pack, to the progress service; tests then wait for the selected pack to change, which comes
// last. Coins and owned items live in the progress service, unlocked packs in the pack service,
// and several tests let the two disagree on purpose.
class MascotPickerTest : public ::testing::Test {
protected:
    // Widgets a screen let go of are deleted while the services they listen to are still here.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The replies are in place before start() fetches anything, and a test may replace some of
    // them first to make a download fail.
    void SetUp() override {
        for (const char* f : {"fox/p.png", "fox/n.png", "fox/w.png", "owl/n.png", "cat/n.png", "bee/n.png"})
            server_.setMascotFile(QString::fromLatin1(f), test::pngOfColour(Qt::darkGreen, 16));
        server_.setMascotManifest(kManifest);
        deployment_.set(QStringLiteral("contentServer"), server_.baseUrl());
    }
    // The stores as a pupil with `coins` left them, the packs fetched.
    void start(int coins, const QStringList& unlocked = {}) {
        // The values must be stored before load() and initialize() run, because those calls read
        // them. The unlock list is written only when it has entries, so by default the key is
        // absent.
        auto prefs = Preferences::openDefault();
        prefs->setBool(QStringLiteral("gp_initialized"), true);
        prefs->setInt(QStringLiteral("gp_coins"), coins);
        if (!unlocked.isEmpty()) prefs->setStringList(QStringLiteral("mascot_unlocked_packs"), unlocked);
        QCoro::waitFor(progress_.load());
        QCoro::waitFor(packs_.initialize());
        QCoro::waitFor(packs_.fetchManifest());
        // The four packs of the manifest and the built-in one.
        ASSERT_EQ(packs_.availablePacks().size(), 5u);
        messages_ = new MessageBarHost(&shell_);
        card_ = new MascotPickerCard(packs_, pictures_, &progress_, true, &shell_);
        shell_.layout()->addWidget(card_);
        shell_.resize(700, 900);
        shell_.show();
        // Clicks and tile positions need a window that is really shown and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell_));
    }
    // The result points into a list that the next call fills anew, so use it before calling again.
    // An unknown id gives the built-in pack.
    const MascotPack& pack(const QString& id) const {
        static std::vector<MascotPack> packs;
        packs = packs_.availablePacks();
        for (const MascotPack& p : packs)
            if (p.id == id) return p;
        return MascotPack::builtIn();
    }
    // The click lands in the middle of the tile and is handled before this returns, but a download
    // it starts goes on afterwards, so callers wait for the outcome.
    void tap(const char* id) {
        MascotPackTile* t = card_->tile(QString::fromLatin1(id));
        ASSERT_NE(t, nullptr) << id;
        QTest::mouseClick(t, Qt::LeftButton);
    }
    QString notice() const { return messages_->currentMessage(); }

    // The fresh store comes first, since the services below open the default preferences. The
    // shell is declared after the services and so is destroyed before them, taking its widgets
    // along while the services still exist.
    test::FreshStore fresh_;
    FakeContentServer server_;
    config::DeploymentSettings deployment_;
    test::ManualContentClock clock_;
    ManualProgressClock progressClock_;
    GameProgressService progress_{[] { return Preferences::openDefault(); }, progressClock_};
    QTemporaryDir support_;
    MascotPackService packs_{deployment_, clock_, [] { return Preferences::openDefault(); }, support_.path()};
    MascotPictureLoader pictures_{clock_, [this](const QUrl& u) { return packs_.isInMascotFolder(u); }};
    test::HomeShell shell_;
    MessageBarHost* messages_ = nullptr;
    MascotPickerCard* card_ = nullptr;
};

TEST_F(MascotPickerTest, TilesShowBadgesTheSelectionAndTheLanguage) {
    start(10, {QStringLiteral("bee")});
    QStringList badges, names;
    for (MascotPackTile* t : card_->tiles()) {
        badges << t->state().badge;
        names << t->state().name;
    }
    // In order: panda, fox, owl, cat, bee. Cat is marked as not free but costs 0 and still reads
    // FREE; bee costs 25 but is already unlocked, so it has no badge.
    EXPECT_EQ(badges, (QStringList{"FREE", "FREE", "🪙 40", "FREE", ""}));
    EXPECT_EQ(names, (QStringList{"Pim Pim the Panda", "Fox", "Owl", "Cat", "Bee"}));
    EXPECT_TRUE(card_->tile("panda")->state().selected);
    EXPECT_FALSE(card_->tile("fox")->state().selected);
    EXPECT_EQ(card_->headerName(), QStringLiteral("Pim Pim the Panda"));
    EXPECT_TRUE(card_->headerShowsPicture());
    EXPECT_TRUE(card_->tile("panda")->showsPreview());
    // The fox's preview comes from the mascot folder, once.
    ASSERT_TRUE(waitUntil([&] { return card_->tile("fox")->showsPreview(); }));
    // Fox is the one pack in the manifest with a preview path, so one request is the whole traffic
    // for five tiles.
    EXPECT_EQ(pictures_.networkRequests().size(), 1);
    // Tiles keep their shape: four to a line, 0.72 wide to tall.
    const QRect fox = card_->tile("fox")->geometry();
    EXPECT_NEAR(fox.width() / double(fox.height()), MascotPackTile::kAspect, 0.02);
    // Bee is the fifth tile and starts the second line, right under panda. QRect::bottom() lies
    // one pixel inside the edge, hence the 1; the 12 is the gap between the lines.
    EXPECT_EQ(card_->tile("bee")->geometry().top(), card_->tile("panda")->geometry().bottom() + 1 + 12);

    shell_.setLocale(QStringLiteral("zh_Hans"));
    // A new card is built after the locale has changed, so its texts are made in Chinese from the
    // start.
    auto* chinese = new MascotPickerCard(packs_, pictures_, &progress_, true, &shell_);
    EXPECT_EQ(chinese->tile("fox")->state().name, QStringLiteral("狐狸"));
    EXPECT_EQ(chinese->tile("cat")->state().badge, QStringLiteral("免费"));
    EXPECT_EQ(chinese->headerName(), QStringLiteral("熊猫皮皮"));
    delete chinese;

    // A tap beside the tiles folds the card; the tiles go.
    QTest::mouseClick(card_, Qt::LeftButton, {}, QPoint(card_->width() / 2, 20));
    EXPECT_FALSE(card_->isExpanded());
    // The tile can still be looked up when the card is folded; it is hidden, not deleted.
    EXPECT_FALSE(card_->tile("fox")->isVisible());
    EXPECT_EQ(card_->heightForWidth(card_->width()), 72);
}

TEST_F(MascotPickerTest, FreePacksAreUnlockedDownloadedAndSelectedByATap) {
    start(10);
    std::vector<double> rings;
    // The listener gathers the progress shown on the tile itself, which proves that the card
    // passes it on and not just that the service reports it.
    const int id = packs_.addListener([&] {
        if (auto* t = card_->tile("fox"); t && t->state().progress) rings.push_back(*t->state().progress);
    });
    tap("fox");
    // Selection is the last step after unlocking and downloading, so waiting for it covers the
    // others.
    ASSERT_TRUE(waitUntil([&] { return packs_.selectedPackId() == QStringLiteral("fox"); }));
    packs_.removeListener(id);
    EXPECT_TRUE(packs_.isUnlocked(QStringLiteral("fox")));
    EXPECT_FALSE(rings.empty());
    EXPECT_TRUE(card_->tile("fox")->state().selected);
    EXPECT_FALSE(card_->tile("fox")->state().progress);
    EXPECT_EQ(card_->headerName(), QStringLiteral("Fox"));
    EXPECT_EQ(progress_.coins(), 10);

    // A flag off with no price is free too; the built-in pack is chosen at once.
    tap("cat");
    ASSERT_TRUE(waitUntil([&] { return packs_.selectedPackId() == QStringLiteral("cat"); }));
    server_.clearRequests();
    tap("panda");
    // There is no wait here: the built-in pack needs no download, so it is selected by the time
    // the click returns.
    EXPECT_EQ(packs_.selectedPackId(), QStringLiteral("panda"));
    tap("panda");  // the selected tile: nothing happens
    EXPECT_EQ(server_.requestCount(), 0);
}

TEST_F(MascotPickerTest, APaidPackIsBoughtWhenTheCoinsReach) {
    // The coins equal the price exactly, which must be enough.
    start(40);
    tap("owl");
    MascotPurchaseDialog* dialog = card_->purchaseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->affordable());
    EXPECT_TRUE(dialog->unlockButton()->isEnabled());
    EXPECT_EQ(dialog->warningLabel(), nullptr);
    EXPECT_EQ(dialog->coinsLabel()->text(), QStringLiteral("🪙 40"));
    QTest::mouseClick(dialog->unlockButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return packs_.selectedPackId() == QStringLiteral("owl"); }));
    EXPECT_EQ(progress_.coins(), 0);
    // The purchase is recorded under "mascot_" and the pack's id, apart from the pack service's
    // own unlock list.
    EXPECT_TRUE(progress_.hasItem(QStringLiteral("mascot_owl")));
    EXPECT_EQ(notice(), QStringLiteral("Owl unlocked! 🎉"));
    EXPECT_EQ(card_->tile("owl")->state().badge, QString());
}

TEST_F(MascotPickerTest, TooFewCoinsAndRefusedPurchasesTakeNothing) {
    // One coin short of the owl's price of 40.
    start(39);
    tap("owl");
    // The dialog may be deleted once it closes. QPointer turns null then, so the wait below can
    // accept either ending.
    QPointer<MascotPurchaseDialog> dialog = card_->purchaseDialog();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->affordable());
    EXPECT_FALSE(dialog->unlockButton()->isEnabled());
    ASSERT_NE(dialog->warningLabel(), nullptr);
    EXPECT_EQ(dialog->warningLabel()->text(), QStringLiteral("Not enough coins! Keep learning to earn more."));
    EXPECT_EQ(dialog->coinsLabel()->palette().color(QPalette::WindowText), QColor(229, 57, 53));
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));

    // The balance no longer covers the cost when the purchase runs.
    QCoro::waitFor(card_->purchaseMascotPack(pack(QStringLiteral("owl"))));
    EXPECT_EQ(notice(), QStringLiteral("Purchase failed."));
    EXPECT_EQ(progress_.coins(), 39);
    EXPECT_FALSE(packs_.isUnlocked(QStringLiteral("owl")));
    EXPECT_EQ(packs_.selectedPackId(), QStringLiteral("panda"));
}

TEST_F(MascotPickerTest, AnOwnedPackThatIsNotUnlockedIsUnlockedWithoutCharge) {
    start(100);
    // The item is bought in the progress service alone: 100 - 40 leaves 60 coins, and the pack
    // service knows nothing of it.
    ASSERT_TRUE(QCoro::waitFor(progress_.purchaseItem(QStringLiteral("mascot_owl"), 40)));
    ASSERT_EQ(progress_.coins(), 60);
    tap("owl");
    ASSERT_TRUE(waitUntil([&] { return packs_.selectedPackId() == QStringLiteral("owl"); }));
    // An owned pack is unlocked by the tap without a dialog.
    EXPECT_EQ(card_->purchaseDialog(), nullptr);
    EXPECT_EQ(progress_.coins(), 60);
    // The purchase itself, asked again, unlocks without a second charge.
    QCoro::waitFor(progress_.purchaseItem(QStringLiteral("mascot_bee"), 25));
    QCoro::waitFor(card_->purchaseMascotPack(pack(QStringLiteral("bee"))));
    EXPECT_EQ(packs_.selectedPackId(), QStringLiteral("bee"));
    // 60 - 25 = 35 from the purchase above. A second charge would have left 10.
    EXPECT_EQ(progress_.coins(), 35);
}

TEST_F(MascotPickerTest, DownloadFailuresSayWhatHappenedAndSelectNothing) {
    // One missing pose is enough to fail the whole pack, although fox's other two files are
    // served.
    server_.setMascotFile(QStringLiteral("fox/w.png"), FakeReply::bytes("", 404));
    server_.setMascotFile(QStringLiteral("owl/n.png"), FakeReply::bytes("", 500));
    start(50);
    tap("fox");
    ASSERT_TRUE(waitUntil([&] { return !notice().isEmpty(); }));
    EXPECT_EQ(notice(), QStringLiteral("Download failed. Please try again."));
    // Unlocking comes before the download and is not taken back when that fails, so a retry can
    // start from there.
    EXPECT_TRUE(packs_.isUnlocked(QStringLiteral("fox")));
    EXPECT_EQ(packs_.selectedPackId(), QStringLiteral("panda"));

    QCoro::waitFor(card_->purchaseMascotPack(pack(QStringLiteral("owl"))));
    EXPECT_EQ(notice(), QStringLiteral("Download failed. Pack unlocked — you can retry later."));
    // 50 - 40 = 10: the price stays paid and the pack stays unlocked, which is why this notice
    // differs from the one for a free pack.
    EXPECT_EQ(progress_.coins(), 10);
    EXPECT_TRUE(packs_.isUnlocked(QStringLiteral("owl")));
    EXPECT_EQ(packs_.selectedPackId(), QStringLiteral("panda"));

    // Tapping again retries, with no charge; a tap while it downloads is ignored.
    server_.setMascotFile(QStringLiteral("owl/n.png"), FakeReply::inPieces(test::pngOfColour(Qt::blue, 16), 3));
    server_.clearRequests();
    tap("owl");
    tap("owl");
    ASSERT_TRUE(waitUntil([&] { return packs_.selectedPackId() == QStringLiteral("owl"); }));
    // Owl has one pose and no preview, so a single request shows that the second tap started
    // nothing.
    EXPECT_EQ(server_.mascotRequests(), QStringList{"owl/n.png"});
    EXPECT_EQ(progress_.coins(), 10);
}

TEST_F(MascotPickerTest, TheSettingsScreenCarriesTheCardOnlyWithPacks) {
    start(10);
    SettingsServices services{LWAppState::instance(), deployment_};
    services.progress = &progress_;
    services.mascotPacks = &packs_;
    services.mascotPictures = &pictures_;
    auto* settings = new SettingControl(services, 700.0, 900.0, &shell_);
    shell_.layout()->addWidget(settings);
    // The search covers the children of this settings screen only, so the card that start() put
    // into the shell is not found by mistake.
    auto* card = settings->findChild<MascotPickerCard*>();
    ASSERT_NE(card, nullptr);
    // The settings screen shows its card folded at first, unlike the open one built by start().
    EXPECT_FALSE(card->isExpanded());
    card->setExpanded(true);
    EXPECT_TRUE(settings->mascotListExpanded());

    // With neither packs nor a picture loader given, the screen is still built, just without the
    // card.
    SettingsServices none{LWAppState::instance(), deployment_};
    auto* plain = new SettingControl(none, 700.0, 900.0, &shell_);
    EXPECT_EQ(plain->findChild<MascotPickerCard*>(), nullptr);
}

}  // namespace
}  // namespace quillon
