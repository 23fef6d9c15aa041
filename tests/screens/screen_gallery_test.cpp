// The screen gallery: the program's own start-up and app root (router, home,
// every page with the app's real services, none of them set up on this
// computer, so nothing leaves the machine), rendered route by route and home
// entry by home entry at four window sizes, light and dark, English and
// Chinese. Every rendering is kept under the build folder
// (tests/bin/pictures/gallery) to be looked at, and checked for squeezed or
// cut-off controls, overlapping texts and class-name placeholder pages.

#include "app/app_root/app_startup.h"
#include "app/app_root/my_app.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/components/mascot/avatar_mascot_banner.h"
#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/actions/vorn_ffmpeg_kit/vorn_ffmpeg_kit.h"
#include "app/custom_code/widgets/flip_card_control/export_progress_dialog.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/custom_code/widgets/flip_card_control/session_quiz_widget.h"
#include "app/loomwork/widget_util/folder_picker.h"
#include "engine/embedding/binary_messenger.h"
#include "tests/support/fakes/fake_command_channel.h"
#include "app/custom_code/widgets/avatar_builder_page/avatar_builder_page.h"
#include "app/custom_code/widgets/my_world_page/my_world_page.h"
#include "app/custom_code/widgets/my_world_page/nickname_dialog.h"
#include "app/custom_code/widgets/my_world_page/rank_ladder_sheet.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/pages/dashboard/dashboard_page_widget.h"
#include "app/pages/dashboard/home_dashboard_widget.h"
#include "app/pages/dashboard/home_sidebar.h"
#include "app/pages/dashboard/learn_page.h"
#include "app/custom_code/widgets/world_map_home/world_map_home.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/lead_room_store.h"
#include "app/custom_code/widgets/room_qr/classroom_qr_sheet.h"
#include "app/custom_code/widgets/room_qr/host_qr_scanner.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/widgets/room_qr/classroom_qr_scanner.h"
#include "app/pages/classroom/classroom_dashboard_widget.h"
#include "app/pages/classroom/classroom_join_widget.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "app/pages/classroom/waiting_room_view.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/pages/settings/classroom_settings_card.h"
#include "app/pages/settings/mascot_picker_card.h"
#include "app/pages/settings/setting_control.h"
#include "app/pages/settings/shared_settings_item_row.h"
#include "relay/server/manual_relay_clock.h"
#include "relay/server/relay_server.h"
#include "relay/server/room_service.h"
#include "relay/server/secret_source.h"
#include "app/pages/settings/mascot_purchase_dialog.h"
#include "app/routes/app_routes.h"
#include "app/pages/card/game/game_hub/game_hub_widget.h"
#include "app/pages/card/game/game_hub/hub_zone_card.h"
#include "tests/screens/gallery_checks.h"
#include "tests/screens/gallery_game_views.h"
#include "tests/screens/gallery_presentation_views.h"
#include "tests/screens/gallery_quiz_views.h"
#include "tests/screens/gallery_capture.h"
#include "relay/server/join_rate_limiter.h"
#include "relay/server/quiz_service.h"
#include "tests/support/test_helpers.h"

#include <QPointer>
#include <QAbstractButton>
#include <QToolButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QRegularExpression>

#include <cstdio>
#include <QImage>
#include <QToolButton>
#include <QPainter>
#include <QDateTime>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QStandardPaths>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

using test::waitUntil;

// Pages not built yet (routes and the controls inside page shells): their
// stand-in is rendered but not counted as a fault. A page leaves this list
// when it lands; the gallery fails while a listed page is no longer met.
const QStringList kNotBuiltYet = {};
// The same for pages met only inside a home's entries.
const QStringList kNotBuiltInHomes = {};

// The window of a phone turned on its side, for the games that lay themselves out for one.
constexpr QSize kLandscapePhone(900, 420);

struct Look {
    QSize size;
    bool dark;
    bool chinese;
    QString tag() const {
        return QStringLiteral("%1x%2_%3_%4")
            .arg(size.width())
            .arg(size.height())
            .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
            .arg(chinese ? QStringLiteral("zh") : QStringLiteral("en"));
    }
};

std::vector<Look> allLooks() {
    std::vector<Look> looks;
    for (const bool dark : {false, true})
        for (const bool chinese : {false, true})
            for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)})
                looks.push_back({size, dark, chinese});
    return looks;
}

// The program, started once for the whole gallery.
struct Program {
    QTemporaryDir prefs;
    std::unique_ptr<QWidget> root;
    MyApp* app() const { return qobject_cast<MyApp*>(root.get()); }
};

Program& program() {
    static Program p;
    return p;
}

// The program goes before the application object does.
class ProgramEnd : public ::testing::Environment {
public:
    void TearDown() override { program().root.reset(); }
};
[[maybe_unused]] ::testing::Environment* const programEnd = ::testing::AddGlobalTestEnvironment(new ProgramEnd);

class ScreenGallery : public ::testing::TestWithParam<Look> {
protected:
    static void SetUpTestSuite() {
        QStandardPaths::setTestModeEnabled(true);
        Program& p = program();
        if (p.root) return;
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(p.prefs.path());
        config::DeploymentSettings::instance().clear();
        seedMascotPacks();
        // The update check would look for a newer version on the maker's server.
        HomeDashboardWidget::setUpdateCheck([](QWidget*) {});
        StartupOptions options;
        options.baseUri = QUrl(QStringLiteral("app:///"));
        options.assetsRoot = QDir(test::binDir()).filePath(QStringLiteral("data/app_assets"));
        options.setRoot = [&p](QWidget* root) { p.root.reset(root); };
        test::watchScreenChanges();
        QCoro::waitFor(runMain(std::move(options)));
        ASSERT_NE(p.app(), nullptr);
        p.root->show();
    }

    void SetUp() override {
        ASSERT_NE(program().app(), nullptr);
        folder_ = quillon::test::picturePath(QStringLiteral("gallery"));
        QDir().mkpath(folder_);
        setLook(GetParam());
    }

    static MyApp* app() { return program().app(); }

    // Mascot packs as an earlier run left them: the manifest in the
    // preferences, one paid pack unlocked, the previews on disk. Nothing is
    // fetched: the content server is set up only while the card is shown.
    static void seedMascotPacks() {
        auto prefs = Preferences::openDefault();
        prefs->setString(QStringLiteral("mascot_manifest_cache"), QString::fromUtf8(R"({"packs":[
            {"id":"fox","nameEn":"Foxy the Fox","nameZh":"狐狸小火","previewUrl":"fox/preview.png","poses":{"neutral":"fox/n.png"}},
            {"id":"owl","nameEn":"Olly the Owl","nameZh":"猫头鹰奥利","descriptionEn":"A wise owl who loves books.",
             "descriptionZh":"爱读书的聪明猫头鹰。","previewUrl":"owl/preview.png","free":false,"coinCost":80,"poses":{"neutral":"owl/n.png"}},
            {"id":"bee","nameEn":"Buzzy the Bee","nameZh":"蜜蜂嗡嗡","previewUrl":"bee/preview.png","free":false,"coinCost":30,"poses":{"neutral":"bee/n.png"}},
            {"id":"cat","nameEn":"Mimi the Cat","nameZh":"小猫咪咪","previewUrl":"cat/preview.png","free":false,"coinCost":0,"poses":{"neutral":"cat/n.png"}}]})"));
        prefs->setStringList(QStringLiteral("mascot_unlocked_packs"), {QStringLiteral("bee")});
        const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                   .filePath(QStringLiteral("mascots"));
        const std::pair<const char*, QColor> previews[] = {{"fox", QColor(0xFF, 0x8A, 0x3D)},
                                                           {"owl", QColor(0x8D, 0x6E, 0x63)},
                                                           {"bee", QColor(0xFF, 0xCA, 0x28)},
                                                           {"cat", QColor(0x90, 0xA4, 0xAE)}};
        for (const auto& [id, colour] : previews) {
            QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRectF(14, 22, 68, 64));
            p.drawEllipse(QRectF(14, 8, 24, 28));
            p.drawEllipse(QRectF(58, 8, 24, 28));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(32, 44, 10, 10));
            p.drawEllipse(QRectF(54, 44, 10, 10));
            p.end();
            QDir().mkpath(QDir(folder).filePath(QString::fromLatin1(id)));
            image.save(QDir(folder).filePath(QString::fromLatin1(id) + QStringLiteral("/preview.png")));
        }
    }

    void setLook(const Look& look) {
        MyApp* a = app();
        a->resize(look.size);
        a->setLocale(look.chinese ? QStringLiteral("zh_Hans") : QStringLiteral("en"));
        a->setThemeMode(look.dark ? ThemeMode::dark : ThemeMode::light);
        const QColor window = (look.dark ? darkShellPalette() : lightShellPalette()).color(QPalette::Window);
        // The theme change is one turn of the window's events, but a slow
        // (sanitizer) build may take many seconds for it: wait for the outcome.
        ASSERT_TRUE(waitUntil([&] { return a->palette().color(QPalette::Window) == window; }, 60000));
        settle();
    }

    // Lets start-up frames, layouts and short animations finish: it ends as
    // soon as the window stands still, and its bound is a pause of its own
    // length in every build (under the sanitizer's scale of the waits it took
    // 2.7 s a rendering, and a shard hours).
    static constexpr int kSettleMs = 450;
    static void settle() { test::settleWindow(kSettleMs); }

    static QWidget* topPage() {
        LWNavigator* nav = appNavigatorKey().currentState();
        return nav && nav->top() ? nav->top()->page : nullptr;
    }

    // Renders the window, keeps the picture and runs the checks. Under a
    // dialog's dimming layer the page's texts are covered, not overlapped:
    // `dialogLayer` leaves them out of the overlap check.
    void render(const QString& name, bool dialogLayer = false, QSize window = {}) {
        MyApp* a = app();
        const QImage image = test::settledPicture(a, kSettleMs);
        EXPECT_EQ(image.size(), window.isValid() ? window : GetParam().size) << name.toStdString();
        test::keepPicture(image, QDir(folder_).filePath(name + QLatin1Char('_') + GetParam().tag() + QStringLiteral(".png")));
        QStringList findings = test::squeezedOrCutControls(a);
        if (!dialogLayer) findings += test::overlappingTexts(a);
        findings += test::classNamePlaceholders(a, kNotBuiltYet + kNotBuiltInHomes);
        for (const QString& page : test::placeholderPagesShown(a)) seenNotBuilt_.insert(page);
        for (const QString& f : findings)
            ADD_FAILURE() << name.toStdString() << " " << GetParam().tag().toStdString() << ": " << f.toStdString();
    }

    // Goes to the home and answers it once it shows; none when it does not.
    static HomeDashboardWidget* openHome() {
        app()->router()->go(QStringLiteral("/dashboard"));
        HomeDashboardWidget* home = nullptr;
        const bool shown = waitUntil([&] {
            auto* page = qobject_cast<DashboardPageWidget*>(topPage());
            home = page ? page->home() : nullptr;
            return home && home->isVisible();
        });
        return shown ? home : nullptr;
    }

    QString folder_;
    QSet<QString> seenNotBuilt_;
};

TEST_P(ScreenGallery, EveryRouteRendersWhole) {
    MyApp* a = app();
    // The table only gives the paths here: the router builds the pages with the app root's own context.
    const AppContext paths{LWAppState::instance(), config::DeploymentSettings::instance()};
    for (const LWRoute& route : appRoutes(paths)) {
        a->router()->go(route.path);
        ASSERT_TRUE(waitUntil([&] { return topPage() != nullptr; })) << route.name.toStdString();
        render(QStringLiteral("route_") + route.name);
    }
    for (const QString& page : kNotBuiltYet)
        EXPECT_TRUE(seenNotBuilt_.contains(page)) << page.toStdString() << " is built now: take it off the list";
}

TEST_P(ScreenGallery, EveryHomeEntryRendersWhole) {
    HomeDashboardWidget* home = openHome();
    ASSERT_NE(home, nullptr);
    const int entries = int(home->sidebar()->items().size());
    ASSERT_EQ(entries, 4);
    for (int i = 0; i < entries; ++i) {
        home->selectEntry(i);
        render(QStringLiteral("home_%1_%2").arg(i).arg(HomeDashboardWidget::pageName(i)));
    }
    // The sidebar as a pointer over it opens it.
    home->sidebar()->setExpanded(true);
    ASSERT_TRUE(waitUntil([&] { return home->sidebar()->width() == home->sidebar()->targetWidth(); }));
    render(QStringLiteral("home_sidebar_open"));
    home->sidebar()->setExpanded(false);
    home->selectEntry(0);
}

// The school's settings choose the learning-card edition; the home reads
// them when it is built, so it is built anew on each side of the change.
struct LearningEdition {
    explicit LearningEdition(MyApp* app) : app_(app) {
        app_->router()->go(QStringLiteral("/settings"));
        config::DeploymentSettings::instance().set(QStringLiteral("homeEdition"), QStringLiteral("learningCard"));
    }
    ~LearningEdition() {
        config::DeploymentSettings::instance().set(QStringLiteral("homeEdition"), QString());
        app_->router()->go(QStringLiteral("/settings"));
        waitUntil([] {
            LWNavigator* nav = appNavigatorKey().currentState();
            QWidget* top = nav && nav->top() ? nav->top()->page : nullptr;
            return top && !qobject_cast<DashboardPageWidget*>(top);
        });
    }
    MyApp* app_;
};

TEST_P(ScreenGallery, TheLearningEditionsHomeRendersWhole) {
    MyApp* a = app();
    LearningEdition edition(a);
    ASSERT_TRUE(waitUntil([] { return topPage() && !qobject_cast<DashboardPageWidget*>(topPage()); }));
    HomeDashboardWidget* home = openHome();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->isLearningCardEdition());
    ASSERT_EQ(home->sidebar()->items().size(), 6);
    for (int i = 0; i < 6; ++i) {
        home->selectEntry(i);
        render(QStringLiteral("learning_home_%1_%2").arg(i).arg(HomeDashboardWidget::pageName(i, true)));
    }
    home->selectEntry(0);
    for (int mode = 0; mode < 3; ++mode) {
        home->learnState()._learnMode = mode;
        home->learnState()._showBothMenu = false;
        ASSERT_NE(home->learnPage(), nullptr);
        home->learnPage()->rebuild();
        render(QStringLiteral("learning_learn_mode%1").arg(mode));
    }
    // Both mode with its menu open (in a portrait area the page shows the cards alone).
    home->learnState()._showBothMenu = true;
    home->learnPage()->rebuild();
    render(QStringLiteral("learning_learn_both_menu"));
    home->learnState()._learnMode = 0;
    home->learnState()._showBothMenu = false;
    for (const QString& page : kNotBuiltInHomes)
        EXPECT_TRUE(seenNotBuilt_.contains(page)) << page.toStdString() << " is built now: take it off the list";
}

// Both editions' homes in the portrait and landscape layout (the window's
// shape picks one): the assessment edition's header, feature cards and tip,
// and the learning-card edition's world map.
TEST_P(ScreenGallery, ThePortraitAndLandscapeHomesRenderWhole) {
    MyApp* a = app();
    struct LayoutSetUp {
        explicit LayoutSetUp(MyApp* app) : app_(app) {
            config::DeploymentSettings::instance().set(QStringLiteral("homeLayout"), QStringLiteral("portraitLandscape"));
        }
        ~LayoutSetUp() {
            config::DeploymentSettings::instance().set(QStringLiteral("homeLayout"), QString());
            config::DeploymentSettings::instance().set(QStringLiteral("homeEdition"), QString());
            app_->router()->go(QStringLiteral("/settings"));
            waitUntil([] { return topPage() && !qobject_cast<DashboardPageWidget*>(topPage()); });
        }
        MyApp* app_;
    } layout(a);
    for (const char* edition : {"assessment", "learningCard"}) {
        // The home reads the settings when it is built: away and back again.
        a->router()->go(QStringLiteral("/settings"));
        ASSERT_TRUE(waitUntil([] { return topPage() && !qobject_cast<DashboardPageWidget*>(topPage()); }));
        config::DeploymentSettings::instance().set(QStringLiteral("homeEdition"), QString::fromLatin1(edition));
        HomeDashboardWidget* home = openHome();
        ASSERT_NE(home, nullptr);
        ASSERT_EQ(home->homeLayout(), HomeLayout::portraitLandscape);
        ASSERT_NE(home->layoutBody(), nullptr);
        if (auto* map = qobject_cast<WorldMapHome*>(home->layoutBody())) {
            ASSERT_TRUE(waitUntil([map] { return map->isLoaded(); }));
        }
        render(QStringLiteral("layout_home_") + QString::fromLatin1(edition));
    }
}

TEST_P(ScreenGallery, TheMascotCardRendersWhole) {
    MyApp* a = app();
    struct ServerSetUp {
        ServerSetUp() {
            // A closed port: the card offers the packs, and nothing would answer a request.
            config::DeploymentSettings::instance().set(QStringLiteral("contentServer"), QStringLiteral("http://127.0.0.1:9"));
        }
        ~ServerSetUp() { config::DeploymentSettings::instance().clear(); }
    } server;
    a->router()->go(QStringLiteral("/settings"));
    // The settings page builds its rows again whenever what they show changes
    // (the room status, the language), so the card is looked up afresh after
    // every wait rather than kept.
    const auto currentCard = [] {
        MascotPickerCard* card = topPage() ? topPage()->findChild<MascotPickerCard*>() : nullptr;
        return card && card->isVisible() ? card : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return currentCard() != nullptr; }));
    ASSERT_EQ(currentCard()->tiles().size(), 5);
    render(QStringLiteral("settings_mascot_collapsed"));
    ASSERT_TRUE(waitUntil([&] { return currentCard() != nullptr; }));
    currentCard()->setExpanded(true);
    settle();
    ASSERT_TRUE(waitUntil([&] { return currentCard() != nullptr; }));
    MascotPickerCard* card = currentCard();
    for (QWidget* w = card->parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            scroll->ensureWidgetVisible(card, 0, 0);
            break;
        }
    render(QStringLiteral("settings_mascot_expanded"));
    MascotPack owl;
    for (const MascotPack& p : MascotPackService::instance().availablePacks())
        if (p.id == QLatin1String("owl")) owl = p;
    ASSERT_TRUE(waitUntil([&] { return currentCard() != nullptr; }));
    QPointer<MascotPurchaseDialog> dialog = currentCard()->showMascotPurchaseDialog(owl);
    render(QStringLiteral("settings_mascot_purchase"), true);
    if (dialog) dialog->reject();
    settle();
}

// My World pushed from the learning-card home, with its badges folded, the
// nickname dialog and the rank ladder; then the avatar builder on every tab,
// its panel open and folded.
TEST_P(ScreenGallery, MyWorldAndTheAvatarBuilderRenderWhole) {
    MyApp* a = app();
    LearningEdition edition(a);
    ASSERT_TRUE(waitUntil([] { return topPage() && !qobject_cast<DashboardPageWidget*>(topPage()); }));
    HomeDashboardWidget* home = openHome();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->navigateToFeature(QStringLiteral("MyWorld")));
    MyWorldPage* page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = dynamic_cast<MyWorldPage*>(topPage());
        return page && page->isVisible() && page->isLoaded();
    }));
    render(QStringLiteral("my_world"));
    if (auto* fold = qobject_cast<QAbstractButton*>(page->collapseButton())) {
        fold->click();
        render(QStringLiteral("my_world_badges_folded"));
        qobject_cast<QAbstractButton*>(page->collapseButton())->click();
    }
    page->_editNickname();  // not awaited: the dialog stays open
    ASSERT_TRUE(waitUntil([&] { return page->nicknameDialog() != nullptr; }));
    render(QStringLiteral("my_world_nickname"), true);
    page->nicknameDialog()->reject();
    settle();
    page->_showLevelRoadmap();
    ASSERT_NE(page->rankLadder(), nullptr);
    render(QStringLiteral("my_world_rank_ladder"), true);
    page->rankLadder()->finish(0);
    settle();

    page->_openAvatarCustomizer();
    AvatarBuilderPage* builder = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        builder = dynamic_cast<AvatarBuilderPage*>(topPage());
        return builder && builder->isVisible();
    }));
    for (int i = 0; i < builder->visibleCategories().size(); ++i) {
        builder->selectTab(i);
        render(QStringLiteral("builder_tab%1").arg(i));
    }
    builder->selectTab(0);
    builder->setPanelCollapsed(true);
    render(QStringLiteral("builder_folded"));
    builder->backButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dynamic_cast<MyWorldPage*>(topPage()) != nullptr; }));
    safePop(topPage());
    settle();
}

// The floating panda over the pages it stands on, at rest and with a line in
// its bubble; and the home's panda banner with its line.
TEST_P(ScreenGallery, ThePandaRendersOverItsPages) {
    MyApp* a = app();
    MascotBuddyService& mascot = MascotBuddyService::instance();
    for (const char* path : {"/flip", "/writePad", "/book"}) {
        const QString name = QString::fromLatin1(path + 1);
        a->router()->go(QString::fromLatin1(path));
        MascotBuddyWidget* panda = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            panda = topPage() ? topPage()->findChild<MascotBuddyWidget*>() : nullptr;
            return panda && panda->isVisible();
        })) << path;
        render(QStringLiteral("panda_") + name);
        mascot.onTap();
        ASSERT_TRUE(waitUntil([&] { return panda->bubbleShown(); })) << path;
        render(QStringLiteral("panda_bubble_") + name);
        mascot.dismissSpeech();
    }

    a->router()->go(QStringLiteral("/dashboard"));
    ASSERT_TRUE(waitUntil([&] { return topPage() != nullptr && topPage()->isVisible(); }));
    QWidget* page = topPage();
    auto* banner = new AvatarMascotBanner(GetParam().size.width() < 700, [] {}, page);
    banner->move(page->width() - 12 - banner->width(), 10);
    banner->show();
    banner->raise();
    render(QStringLiteral("panda_banner"));
    QTest::mouseClick(banner, Qt::LeftButton, {}, banner->tapArea().center());
    ASSERT_TRUE(banner->bubbleShown());
    render(QStringLiteral("panda_banner_bubble"));
    delete banner;
    mascot.dismissSpeech();
}

// The Classroom card (relay set up or not) and the lead's room dashboard it
// opens, on the project's relay on 127.0.0.1: the idle face with an error,
// the active face with no players, one and forty, the display bar with a
// slide, the QR sheet and the lead's scanner (camera view and typed entry);
// then the pupil's side that "Join a class" opens: the join form (empty,
// with an error, joining), the pupil's scanner (camera view and typed
// entry), and the room screen (waiting with players, with last round
// scores, locked) in a room a scripted lead opened.
TEST_P(ScreenGallery, TheClassroomScreensRenderWhole) {
    MyApp* a = app();
    relay::RelaySettings settings;
    settings.port = 0;
    settings.handshakeTimeoutMs = test::kTestRelayHandshakeMs;
    relay::ManualRelayClock clock;
    relay::SecretSource secrets;
    relay::RelayServer server(settings, clock);
    relay::RoomService rooms(server.settings(), clock, secrets);
    server.addService(rooms);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    config::DeploymentSettings& deployment = config::DeploymentSettings::instance();
    struct Cleanup {
        ~Cleanup() {
            ClassroomSessionService::instance().resetForTests();
            config::DeploymentSettings::instance().clear();
        }
    } cleanup;
    auto showCard = [&]() -> ClassroomSettingsCard* {
        a->router()->go(QStringLiteral("/dashboard"));
        waitUntil([] { return topPage() != nullptr; });
        a->router()->go(QStringLiteral("/settings"));
        ClassroomSettingsCard* card = nullptr;
        waitUntil([&] {
            card = topPage() ? topPage()->findChild<ClassroomSettingsCard*>() : nullptr;
            return card && card->isVisible();
        });
        // The screen rebuilds its column as it settles: take the card it shows then.
        settle();
        card = topPage() ? topPage()->findChild<ClassroomSettingsCard*>() : nullptr;
        if (!card) return nullptr;
        for (QWidget* w = card->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->ensureWidgetVisible(card, 0, 40);
                break;
            }
        return card;
    };
    ASSERT_NE(showCard(), nullptr);
    render(QStringLiteral("settings_classroom_not_set_up"));
    deployment.set(QStringLiteral("relayUrl"), QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    ClassroomSettingsCard* card = showCard();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->relaySetUp());
    render(QStringLiteral("settings_classroom_set_up"));

    // "Teach a class" opens the dashboard, as a user reaches it.
    settle();
    auto* settingsScreen = topPage() ? topPage()->findChild<SettingControl*>() : nullptr;
    ASSERT_NE(settingsScreen, nullptr);
    SharedSettingsItemRow* teach = settingsScreen->row(settingsScreen->findChild<ClassroomSettingsCard*>()->rows().value(0)->title());
    ASSERT_NE(teach, nullptr);
    ASSERT_TRUE(teach->isTappable());
    settingsScreen->openRoomDashboard();
    ClassroomDashboardWidget* dashboard = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dashboard = qobject_cast<ClassroomDashboardWidget*>(topPage())) != nullptr; }));
    render(QStringLiteral("room_dashboard_idle"));
    QCoro::Task<void> refused = dashboard->joinAsPptController(QStringLiteral("000000"), std::nullopt, QStringLiteral("x"));
    ASSERT_TRUE(waitUntil([&] { return dashboard->errorText().has_value(); }));
    render(QStringLiteral("room_dashboard_error"));
    QCoro::Task<void> started = dashboard->startClassroom();
    ASSERT_TRUE(waitUntil([&] { return dashboard->roomCode() && dashboard->lastState(); }));
    render(QStringLiteral("room_dashboard_no_players"));

    ClassroomState state = *dashboard->lastState();
    ClassroomStudent ann;
    ann.name = QStringLiteral("Ann");
    ann.packId = QStringLiteral("fox");
    state.students = {ann};
    dashboard->onState(state);
    render(QStringLiteral("room_dashboard_one_player"));
    state.students.clear();
    for (int i = 1; i <= 40; ++i) {
        ClassroomStudent s;
        s.name = QStringLiteral("Pupil %1").arg(i);
        s.packId = i % 3 == 0 ? QStringLiteral("panda") : QStringLiteral("fox");
        state.students.append(s);
    }
    state.leadIsPlayer = true;
    dashboard->onState(state);
    render(QStringLiteral("room_dashboard_forty_players"));

    state.displayBound = true;
    PresentationState pres;
    pres.name = QStringLiteral("Lesson 3: My School");
    pres.slideNumber = 2;
    pres.totalSlides = 12;
    pres.slideshowRunning = true;
    pres.activityTypes = {QStringLiteral("multiple_choice"), QStringLiteral("flip_card"), QStringLiteral("write_pad")};
    pres.gameTypes = {QStringLiteral("whack_bunny"), QStringLiteral("pinyin_rain"), QStringLiteral("crossword")};
    state.presentation = pres;
    state.students = state.students.mid(0, 3);
    dashboard->onState(state);
    QImage slide(640, 360, QImage::Format_RGB32);
    slide.fill(QColor(0x3B, 0x82, 0xF6));
    {
        QPainter p(&slide);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(80);
        p.setFont(f);
        p.drawText(slide.rect(), Qt::AlignCenter, QStringLiteral("上学歌"));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    slide.save(&buffer, "PNG");
    dashboard->onGameEvent(nlohmann::ordered_json{
        {"type", "classroom_game_event"},
        {"event", "presentation_slide"},
        {"data", {{"imageBase64", png.toBase64().toStdString()}, {"slideNumber", 2}, {"presentationName", "Lesson 3"}}}});
    render(QStringLiteral("room_dashboard_display_bar"));

    QPointer<ClassroomQrSheet> sheet = dashboard->showQrSheet();
    ASSERT_TRUE(sheet);
    render(QStringLiteral("room_qr_sheet"), true);
    sheet->finish(0);
    settle();
    EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());

    // The home's tip to a lead (four seconds from when the home showed)
    // belongs to the screens before: it would stand over the scanner's and
    // the join form's as long as they take to reach.
    a->messageArea()->hideCurrentMessageBar();
    QCoro::Task<void> scanning = dashboard->scanHostQr();
    HostQrScanner* scanner = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (scanner = qobject_cast<HostQrScanner*>(topPage())) != nullptr; }));
    render(QStringLiteral("room_host_scanner"));
    scanner->setTyping(true);
    render(QStringLiteral("room_host_scanner_typed"));
    scanner->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return topPage() == dashboard; }));
    ClassroomSessionService::instance().closeClassroom();
    ClassroomSessionService::instance().disconnect();

    // A teacher's program started again offers the room it led.
    LeadRoomRecord kept;
    kept.classroomCode = QStringLiteral("482913");
    kept.hostToken = QStringLiteral("gallery-host-token");
    kept.keptAtMs = QDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(LeadRoomStore::forApp().save(kept));
    ASSERT_NE(showCard(), nullptr);
    settingsScreen = topPage() ? topPage()->findChild<SettingControl*>() : nullptr;
    ASSERT_NE(settingsScreen, nullptr);
    settingsScreen->openRoomDashboard();
    ASSERT_TRUE(waitUntil([&] { return (dashboard = qobject_cast<ClassroomDashboardWidget*>(topPage())) != nullptr; }));
    ASSERT_TRUE(dashboard->part<QPushButton>(QStringLiteral("resumeRoom")));
    render(QStringLiteral("room_dashboard_take_back"));
    LeadRoomStore::forApp().clear();

    // "Join a class" as a pupil reaches it: the room screen hands over to the join form.
    ASSERT_NE(showCard(), nullptr);
    settingsScreen = topPage() ? topPage()->findChild<SettingControl*>() : nullptr;
    ASSERT_NE(settingsScreen, nullptr);
    settingsScreen->openRoomJoin();
    ClassroomJoinWidget* form = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (form = qobject_cast<ClassroomJoinWidget*>(topPage())) != nullptr; }));
    render(QStringLiteral("room_join_form"));
    form->nicknameField()->setText(QStringLiteral("Annabelle-Christina Wolkenstein-Hohenberg"));
    ASSERT_TRUE(form->findChild<QLabel*>(QStringLiteral("nicknameNote"))->isVisible());
    render(QStringLiteral("room_join_form_name_cut"));
    form->codeField()->setText(QStringLiteral("12"));
    form->nicknameField()->setText(QStringLiteral("Ann"));
    form->joinButton()->click();
    ASSERT_TRUE(waitUntil([&] { return form->errorText().has_value(); }));
    render(QStringLiteral("room_join_form_error"));
    // A relay that never answers holds the form in its joining state.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    deployment.set(QStringLiteral("relayUrl"), QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort()));
    form->codeField()->setText(QStringLiteral("482913"));
    form->joinButton()->click();
    ASSERT_TRUE(form->joining());
    render(QStringLiteral("room_join_form_joining"));
    ClassroomSessionService::instance().disconnect();
    ASSERT_TRUE(waitUntil([&] { return !form->joining(); }));
    deployment.set(QStringLiteral("relayUrl"), QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));

    QCoro::Task<void> scanningCode = form->scanCode();
    ClassroomQrScanner* pupilScanner = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (pupilScanner = qobject_cast<ClassroomQrScanner*>(topPage())) != nullptr; }));
    render(QStringLiteral("room_pupil_scanner"));
    pupilScanner->setTyping(true);
    render(QStringLiteral("room_pupil_scanner_typed"));
    pupilScanner->closeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return topPage() == form; }));

    // A room a lead on its own client opened, with two more pupils, and the program's client joining it.
    ManualTimerSource timers;
    ClassroomSessionService teacher(timers, deployment), bo(timers, deployment), cy(timers, deployment);
    QCoro::Task<RoomResult<CreatedClassroom>> creating =
        teacher.createClassroom(QStringLiteral("Ms Chen"), std::nullopt, true, QStringLiteral("panda"), QStringLiteral("free"));
    ASSERT_TRUE(waitUntil([&] { return creating.isReady(); }));
    const RoomResult<CreatedClassroom> created = QCoro::waitFor(creating);
    ASSERT_TRUE(created.ok());
    const QString roomCode = created.value->classroomCode;
    QCoro::Task<RoomResult<nlohmann::ordered_json>> boJoins =
        bo.joinClassroom(std::nullopt, roomCode, QStringLiteral("Bo"), QStringLiteral("fox"));
    QCoro::Task<RoomResult<nlohmann::ordered_json>> cyJoins =
        cy.joinClassroom(std::nullopt, roomCode, QStringLiteral("Cy"), QStringLiteral("owl"));
    ASSERT_TRUE(waitUntil([&] { return boJoins.isReady() && cyJoins.isReady(); }));
    form->codeField()->setText(roomCode);
    form->joinButton()->click();
    ClassroomStudentScreen* pupil = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (pupil = qobject_cast<ClassroomStudentScreen*>(topPage())) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return pupil->waitingRoom()->playerNames().size() == 4; }));
    render(QStringLiteral("room_pupil_waiting"));
    nlohmann::ordered_json board = nlohmann::ordered_json::array();
    for (const auto& [name, score] : {std::pair<const char*, int>{"Cy", 120}, {"Ann", 95}, {"Ms Chen", 80}, {"Bo", 40}})
        board.push_back({{"nickname", name}, {"score", score}});
    pupil->onGameEvent(nlohmann::ordered_json{{"type", "game_ended"}, {"leaderboard", board}});
    render(QStringLiteral("room_pupil_scores"));
    ASSERT_TRUE(teacher.setSyncMode(SyncMode::locked));
    ASSERT_TRUE(waitUntil([&] { return pupil->locked(); }));
    render(QStringLiteral("room_pupil_locked"));
    ASSERT_TRUE(teacher.setSyncMode(SyncMode::passive));
    ASSERT_TRUE(waitUntil([&] { return !pupil->locked(); }));
    // The teacher's program goes away: the room waits for it, and the pupils are told.
    teacher.disconnect();
    ASSERT_TRUE(waitUntil([&] { return pupil->leadAwayStrip()->isVisible(); }));
    render(QStringLiteral("room_pupil_lead_away"));
    a->messageArea()->hideCurrentMessageBar();
    QCoro::Task<RoomResult<bool>> back = teacher.attachHostSession(roomCode, created.value->hostToken);
    ASSERT_TRUE(waitUntil([&] { return back.isReady(); }));
    ASSERT_TRUE(QCoro::waitFor(back).ok());
    teacher.closeClassroom();
    ASSERT_TRUE(waitUntil([&] { return !qobject_cast<ClassroomStudentScreen*>(topPage()); }));
    ClassroomSessionService::instance().disconnect();
    bo.disconnect();
    cy.disconnect();
    teacher.disconnect();
    // The closing's message would stand over the next renderings.
    a->messageArea()->hideCurrentMessageBar();
    a->router()->go(QStringLiteral("/dashboard"));
    settle();
}

// The presentation add-in's side of the pupil's room screen, reached as a
// pupil reaches it (Settings, Join a class) on the project's relay on
// 127.0.0.1 with the scripted add-in: a presentation room's waiting room with
// its slide and recent activities, the dialog of each activity type, the
// multiple-choice view, the live slide screen, and a room the app made with
// the add-in as its display.
TEST_P(ScreenGallery, ThePupilsPresentationViewsRenderWhole) {
    MyApp* a = app();
    relay::RelaySettings settings;
    settings.port = 0;
    settings.joinsPerWindow = 1000;
    settings.handshakeTimeoutMs = test::kTestRelayHandshakeMs;
    relay::ManualRelayClock clock;
    relay::SecretSource secrets;
    relay::RelayServer server(settings, clock);
    relay::JoinRateLimiter limiter(settings.joinsPerWindow, settings.joinWindowMs);
    relay::RoomService rooms(server.settings(), clock, secrets, limiter);
    server.addService(rooms);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    const QString url = QStringLiteral("ws://127.0.0.1:%1").arg(server.port());
    config::DeploymentSettings::instance().set(QStringLiteral("relayUrl"), url);
    struct Cleanup {
        ~Cleanup() {
            ClassroomSessionService::instance().resetForTests();
            config::DeploymentSettings::instance().clear();
        }
    } cleanup;
    test::PresentationGallerySteps steps;
    steps.join = [&](const QString& roomCode) -> ClassroomStudentScreen* {
        a->router()->go(QStringLiteral("/settings"));
        SettingControl* settingsScreen = nullptr;
        if (!waitUntil([&] { return (settingsScreen = topPage() ? topPage()->findChild<SettingControl*>() : nullptr); }))
            return nullptr;
        settle();
        settingsScreen = topPage()->findChild<SettingControl*>();
        if (!settingsScreen) return nullptr;
        settingsScreen->openRoomJoin();
        ClassroomJoinWidget* form = nullptr;
        if (!waitUntil([&] { return (form = qobject_cast<ClassroomJoinWidget*>(topPage())) != nullptr; })) return nullptr;
        form->codeField()->setText(roomCode);
        form->nicknameField()->setText(QStringLiteral("Ann"));
        form->joinButton()->click();
        ClassroomStudentScreen* pupil = nullptr;
        waitUntil([&] { return (pupil = qobject_cast<ClassroomStudentScreen*>(topPage())) != nullptr; });
        return pupil;
    };
    steps.render = [&](const QString& name, bool dialogLayer) { render(name, dialogLayer); };
    steps.leave = [&] {
        ClassroomSessionService::instance().disconnect();
        a->router()->go(QStringLiteral("/dashboard"));
        settle();
    };
    QString why;
    EXPECT_TRUE(test::renderPresentationPupilViews(url, steps, &why)) << why.toStdString();
    ClassroomSessionService::instance().disconnect();
    a->messageArea()->hideCurrentMessageBar();
    a->router()->go(QStringLiteral("/dashboard"));
    settle();
}

// The live room quiz: the Quiz card of the lead's dashboard opens the quiz
// host on the lesson the program holds; then every phase of the host and of
// the pupil's quiz screen, each on its own quiz clients, on the project's
// relay on 127.0.0.1.
TEST_P(ScreenGallery, TheRoomQuizScreensRenderWhole) {
    MyApp* a = app();
    relay::RelaySettings settings;
    settings.port = 0;
    settings.joinsPerWindow = 1000;
    settings.handshakeTimeoutMs = test::kTestRelayHandshakeMs;
    relay::ManualRelayClock clock;
    relay::SecretSource secrets;
    relay::RelayServer server(settings, clock);
    relay::JoinRateLimiter limiter(settings.joinsPerWindow, settings.joinWindowMs);
    relay::RoomService rooms(server.settings(), clock, secrets, limiter);
    relay::QuizService quizzes(server.settings(), clock, secrets, limiter);
    server.addService(rooms);
    server.addService(quizzes);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    const QString url = QStringLiteral("ws://127.0.0.1:%1").arg(server.port());
    config::DeploymentSettings::instance().set(QStringLiteral("relayUrl"), url);
    struct Cleanup {
        ~Cleanup() {
            ClassroomSessionService::instance().resetForTests();
            config::DeploymentSettings::instance().clear();
        }
    } cleanup;
    a->router()->go(QStringLiteral("/settings"));
    SettingControl* settingsScreen = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (settingsScreen = topPage() ? topPage()->findChild<SettingControl*>() : nullptr); }));
    settle();
    settingsScreen = topPage()->findChild<SettingControl*>();
    ASSERT_NE(settingsScreen, nullptr);
    settingsScreen->openRoomDashboard();
    ClassroomDashboardWidget* dashboard = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dashboard = qobject_cast<ClassroomDashboardWidget*>(topPage())) != nullptr; }));
    QCoro::Task<void> started = dashboard->startClassroom();
    ASSERT_TRUE(waitUntil([&] { return dashboard->roomCode().has_value(); }));
    QCoro::Task<void> quiz = dashboard->startQuiz();
    ASSERT_TRUE(waitUntil([&] { return topPage() && topPage()->objectName() == QLatin1String("RoomQuizPage"); }));
    render(QStringLiteral("room_quiz_host_from_quiz_card"));
    QString why;
    EXPECT_TRUE(test::renderQuizPhases(appNavigatorKey().currentState(), url, [&](const QString& name) { render(name); }, &why))
        << why.toStdString();
    appNavigatorKey().currentState()->pop();
    ASSERT_TRUE(waitUntil([&] { return topPage() == dashboard; }));
    // The popped page goes when the event loop deletes it, and with it the
    // dashboard's quiz ends: the test runs no loop of its own, so it deletes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(waitUntil([&] { return quiz.isReady(); })) << "closing the quiz page ends the dashboard's quiz";
    ClassroomSessionService::instance().closeClassroom();
    ClassroomSessionService::instance().disconnect();
    a->messageArea()->hideCurrentMessageBar();
    a->router()->go(QStringLiteral("/dashboard"));
    settle();
}

// The game pass: every game as its hub tile opens it, then the views the
// games name (overlays, a room's waiting view, banners), each shown as a page.
TEST_P(ScreenGallery, EveryGameOpensFromItsHubTile) {
    MyApp* a = app();
    a->router()->go(QStringLiteral("/gameHub"));
    GameHubWidget* hub = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        hub = topPage() ? topPage()->findChild<GameHubWidget*>() : nullptr;
        if (!hub) hub = qobject_cast<GameHubWidget*>(topPage());
        return hub && hub->isVisible();
    }));
    test::settleWindow(1600);  // the cards' entrance
    LWNavigator* nav = appNavigatorKey().currentState();
    QWidget* hubPage = topPage();
    int games = 0;
    for (HubZoneCard* card : hub->zoneCards()) {
        const QStringList keys = card->zone().gameKeys;
        for (int i = 0; i < keys.size(); ++i) {
            // The tile's tap (on a phone the card may stand partly under the hub's bars).
            emit card->tileTapped(keys[i]);
            ASSERT_TRUE(waitUntil([&] { return topPage() != hubPage; })) << keys[i].toStdString();
            render(QStringLiteral("game_") + keys[i]);
            ++games;
            const QPointer<QWidget> game(topPage());
            nav->pop();
            // The game goes at once: one left running would show its end over the next renderings.
            ASSERT_TRUE(waitUntil([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !game && topPage() == hubPage;
            })) << keys[i].toStdString();
        }
    }
    EXPECT_EQ(games, 18);
}

TEST_P(ScreenGallery, TheViewsTheGamesNameRenderWhole) {
    MyApp* a = app();
    LWNavigator* nav = appNavigatorKey().currentState();
    // QUILLON_GALLERY_VIEWS (a pattern) narrows a run by hand to the views it matches.
    const QRegularExpression wanted(qEnvironmentVariable("QUILLON_GALLERY_VIEWS"));
    for (const test::GalleryGameView& view : test::galleryGameViews()) {
        if (!view.name.contains(wanted)) continue;
        // Named in the test's output, so that a view that hangs or fails is found.
        std::fprintf(stderr, "[gallery] game view %s\n", qPrintable(view.name));
        test::GalleryGameStage stage;
        QWidget* control = view.build(stage, a->size());
        ASSERT_NE(control, nullptr) << view.name.toStdString();
        nav->push(view.name, control);
        ASSERT_TRUE(waitUntil([&] { return topPage() == control && control->isVisible(); }));
        render(QStringLiteral("gameview_") + view.name, view.dialogLayer);
        if (view.landscapePhone) {
            a->resize(kLandscapePhone);
            render(QStringLiteral("gameview_landscape_phone_") + view.name, view.dialogLayer, kLandscapePhone);
            a->resize(GetParam().size);
            settle();
        }
        for (const QSize window : test::galleryGameViewAlsoAt(view.name)) {
            a->resize(window);
            render(QStringLiteral("gameview_%1x%2_").arg(window.width()).arg(window.height()) + view.name,
                   view.dialogLayer, window);
            a->resize(GetParam().size);
            settle();
        }
        const QPointer<QWidget> shown(control);
        nav->pop();
        // The control goes before its stage.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !shown;
        }));
    }
}

// A picker that answers a folder at once, as a pupil who picks one.
class GalleryFolderPicker : public FolderPicker {
public:
    QCoro::Task<std::optional<QString>> pickFolder(QWidget*, QString) override {
        const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                   .filePath(QStringLiteral("gallery_videos"));
        QDir().mkpath(folder);
        co_return folder;
    }
};

// The card page's video button in its three looks and the export's progress
// box, over a recording fake of the media plugin's command channel that holds
// the first command until the box's "Cancel" has run.
TEST_P(ScreenGallery, TheCardRecordingAndItsExportRenderWhole) {
    static embedding::MessengerHub hub;
    static test::FakeCommandChannel channel(hub.platformEnd());
    setPluginMessenger(&hub.appEnd());
    setFolderPicker(std::make_shared<GalleryFolderPicker>());
    channel.holdExecute = true;
    MyApp* a = app();
    a->router()->go(QStringLiteral("/flip"));
    FlipCardControl* cards = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        cards = topPage() ? topPage()->findChild<FlipCardControl*>() : nullptr;
        return cards && cards->isVisible() && cards->videoButton() && !cards->deck().cards().isEmpty();
    }, 20000));
    settle();
    ASSERT_FALSE(cards->isRecordingVideo());
    render(QStringLiteral("flip_video_share"));

    QTest::mouseClick(cards->videoButton(), Qt::LeftButton);
    ASSERT_TRUE(cards->isRecordingVideo());
    // Grabbed at once: the recording lasts only as long as its sound.
    {
        QCoreApplication::processEvents();
        const QImage image = a->grab().toImage();
        test::keepPicture(image, QDir(folder_).filePath(QStringLiteral("flip_video_recording_") + GetParam().tag() +
                                                        QStringLiteral(".png")));
        for (const QString& f : test::squeezedOrCutControls(a))
            ADD_FAILURE() << "flip_video_recording " << GetParam().tag().toStdString() << ": " << f.toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return channel.holding(); }, 60000));
    ASSERT_TRUE(cards->isExportingVideo());
    ASSERT_NE(cards->progressDialog(), nullptr);
    render(QStringLiteral("flip_video_exporting"), true);

    QTest::mouseClick(cards->progressDialog()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cards->progressDialog(), nullptr);
    channel.releaseHeld(255);
    ASSERT_TRUE(waitUntil([&] { return !cards->isProcessingVideoAction(); }));
    EXPECT_EQ(topPage() ? topPage()->findChild<FlipCardControl*>() : nullptr, cards) << "the page stays open";
    setFolderPicker(nullptr);
}

// The session quiz over the flash-card screen as a finished session opens
// it: a question, then a wrong answer's reveal of the translation.
TEST_P(ScreenGallery, TheSessionQuizOverTheFlashCardsRendersWhole) {
    MyApp* a = app();
    a->router()->go(QStringLiteral("/flip"));
    FlipCardControl* cards = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        cards = topPage() ? topPage()->findChild<FlipCardControl*>() : nullptr;
        return cards && cards->isVisible() && !cards->deck().cards().isEmpty();
    }, 20000));
    settle();
    cards->startSessionQuiz();
    SessionQuizWidget* quiz = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        quiz = cards->sessionQuiz();
        return quiz && !quiz->isGenerating();
    }));
    ASSERT_TRUE(quiz->rules().hasQuestions()) << "the gallery's lesson makes a quiz";
    render(QStringLiteral("flip_session_quiz"));

    const QuizQuestion& q = quiz->rules().current();
    QTest::mouseClick(quiz, Qt::LeftButton, {}, quiz->layout().options[(q.correctIndex + 1) % 4].center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return quiz->revealValue() >= 1.0; }));
    render(QStringLiteral("flip_session_quiz_reveal"));
    quiz->skip();
    ASSERT_TRUE(waitUntil([&] { return !cards->showsSessionQuiz(); }));
}

INSTANTIATE_TEST_SUITE_P(Looks, ScreenGallery, ::testing::ValuesIn(allLooks()),
                         [](const ::testing::TestParamInfo<Look>& info) { return info.param.tag().toStdString(); });

}  // namespace
}  // namespace quillon
