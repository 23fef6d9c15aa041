/*
 * Drives the real start-up sequence and the running app shell in one test process. The fixture
 * resets the process-wide services, runs runMain() with replaceable steps, takes ownership of the
 * root widget it delivers and captures the log, so a test can look at pages, routes and log lines
 * together. Calling resetProcess() and start() again plays a restart, with the preferences folder
 * as the link between the two runs. The classroom tests build on a started app and move the
 * pupil's navigator, first by setting the room's values directly and then through relays.
 */
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/book_content_manager.h"
#include "app/backend/firebase/backend_client.h"
#include "app/backend/firebase/remote_config.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/custom_code/games/registry/game_catalog.h"
#include "app/custom_code/games/registry/game_registry.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/loomwork/widget_util/message_bar.h"
#include "app/pages/classroom/classroom_join_widget.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "app/pages/classroom/multiplayer_game_page.h"
#include "app/pages/settings/setting_control.h"
#include "app/pages/settings/shared_settings_item_row.h"
#include "relay/server/manual_relay_clock.h"
#include "relay/server/relay_server.h"
#include "relay/server/room_service.h"
#include "relay/server/secret_source.h"
#include "tests/relay/cluster_relay.h"
#include "tests/relay/redis_process.h"
#include "app/app_root/app_startup.h"
#include "app/app_root/error_filter.h"
#include "app/app_root/my_app.h"
#include "app/app_root/standalone_app.h"
#include "app/app_root/store_notices.h"
#include "app/backend/config/online_service_text.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/pages/card/game/game_hub/lesson_picker_sheet.h"
#include "app/pages/privacy/privacy_page_widget.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace quillon;
using quillon::test::waitUntil;

namespace {

// The fixture for one or more simulated runs of the program. Settings for a run, such as the
// preferences folder or the steps, have to be changed after resetProcess() and before start().
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        resetProcess();
        config::DeploymentSettings::instance().clear();
        config::DeploymentSettings::instance().set("webLink", "https://maker.example");
        // resetProcess() has just reset the pack service, so the folder is set after it.
        MascotPackService::instance().setSupportFolder(dir_.filePath("support"));
        log_.emplace();
    }
    void TearDown() override {
        log_.reset();
        // The root goes while the services that its pages use are still in their running state;
        // resetProcess() clears those next.
        root_.reset();
        resetProcess();
        config::DeploymentSettings::instance().clear();
        Preferences::setDefaultFolder({});
    }
    // What a new process starts from; the preferences folder stays.
    void resetProcess() {
        root_.reset();
        // No event loop runs here, so objects waiting on deleteLater() would outlive the reset and
        // could touch services that have already been cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Preferences::resetDefaultInstance();
        Preferences::setDefaultFolder(dir_.filePath("prefs"));
        LWAppState::resetForTests();
        LoomworkTheme::resetForTests();
        LWLocalizations::resetForTests();
        BackendClient::instance().resetForTests();
        RemoteConfig::instance().resetForTests();
        GameRegistry::clearForTests();
        ClassroomSessionService::instance().resetForTests();
        MascotPackService::instance().resetForTests();
        BookContentManager::instance().resetForTests();
        PlatformErrorHook::uninstall();
    }
    // Start-up with the word database left out (its own tests cover it).
    static StartupSteps steps() {
        // Begins from the real steps and swaps out one, so a test that changes nothing else
        // exercises what the program itself runs.
        StartupSteps s = StartupSteps::defaults();
        s.initDatabase = []() -> QCoro::Task<void> { co_return; };
        return s;
    }
    // Runs start-up; answers whether it completed (false: it stopped with an error).
    bool start(StartupSteps s = steps(), QUrl base = QUrl("app:///")) {
        // Blocks until start-up has finished or failed, then shows the root if there is one. The
        // query of the base address decides between the full app and the standalone one.
        StartupOptions o;
        o.baseUri = base;
        o.steps = std::move(s);
        // The clock moves when a test advances it, which lets a theme change be stopped halfway.
        o.themeClock = &themeClock_;
        // The fixture owns the root from here on. If start-up stops before this call, root_ stays
        // null, which the failure test relies on.
        o.setRoot = [this](QWidget* root) { root_.reset(root); };
        bool ok = true;
        // The lambda is a temporary that lives until this whole statement ends, and waitFor()
        // blocks inside the statement, so the captured references stay valid while the coroutine
        // is suspended.
        QCoro::waitFor([&]() -> QCoro::Task<void> {
            try {
                co_await runMain(std::move(o));
            } catch (...) {
                ok = false;
            }
        }());
        if (root_) {
            // The pages need a real size and a visible window before mouse clicks at given points
            // can reach them.
            root_->resize(800, 600);
            root_->show();
        }
        return ok;
    }
    // Null when there is no root and also when the root is the standalone app, so a check on app()
    // also tells which path was taken.
    MyApp* app() const { return qobject_cast<MyApp*>(root_.get()); }
    // Null when there is no navigator or its stack is empty. The pointer is good until that page
    // is popped or the process is reset, so tests ask again after either.
    QWidget* topPage() const {
        auto* nav = appNavigatorKey().currentState();
        return nav && nav->top() ? nav->top()->page : nullptr;
    }
    int linesStartingWith(const QString& prefix) const { return log_->countStartingWith(prefix); }
    QStringList logLines() const { return log_->lines(); }

    QTemporaryDir dir_;
    // The root's theme changes animate on it (declared before the root, which it outlives).
    ManualFrameClock themeClock_;
    std::unique_ptr<QWidget> root_;
    std::optional<test::LogCapture> log_;
};

TEST_F(StartupTest, ANormalStartRunsEveryStepToThePrivacyPage) {
    ASSERT_TRUE(start());
    ASSERT_NE(app(), nullptr);
    EXPECT_EQ(app()->router()->location(), QStringLiteral("/privacyPage"));
    ASSERT_NE(topPage(), nullptr);
    EXPECT_NE(qobject_cast<PrivacyPageWidget*>(topPage()), nullptr);
    EXPECT_EQ(app()->windowTitle(), QStringLiteral("Quillon"));

    const QStringList config = {"=== App Configuration ===", "App Type: quill", "Software Name: Quillon",
                                "Web Link: https://maker.example", "=========================="};
    const qsizetype at = logLines().indexOf(config.first());
    // indexOf() gives -1 for a missing header, and the slice below would then compare the wrong
    // lines.
    ASSERT_GE(at, 0);
    // Comparing a slice of five lines checks that they are in order and that nothing is logged
    // between them.
    EXPECT_EQ(logLines().mid(at, 5), config);
    EXPECT_EQ(LWAppState::instance().softwareName(), QStringLiteral("Quillon"));
    EXPECT_EQ(LWAppState::instance().webLink(), QStringLiteral("https://maker.example"));

    // No backend configured: one line for the backend client, one for remote configuration.
    EXPECT_EQ(linesStartingWith("Firebase init error (non-fatal): backend not configured"), 1);
    EXPECT_EQ(linesStartingWith("ℹ️ Firebase Remote Config not supported on this platform, using defaults."), 1);
    EXPECT_TRUE(MascotPackService::instance().isInitialized());
    EXPECT_TRUE(PlatformErrorHook::isInstalled());

    // Start-up registers every game of the game list, in its order.
    ASSERT_EQ(GameRegistry::games().size(), GameCatalog::all().size());
    // The sizes were asserted equal first, so an index valid for the catalog is valid for the
    // registry too.
    for (std::size_t i = 0; i < GameCatalog::all().size(); ++i) {
        EXPECT_EQ(GameRegistry::games()[i]->id(), GameCatalog::all()[i]->roomId);
        EXPECT_EQ(GameRegistry::games()[i]->descriptor(), GameCatalog::all()[i]);
    }
    EXPECT_EQ(GameRegistry::byId("pacman")->totalRounds(), 5);
    // Lookup is by exact id: "pacman" is found and "Pacman" is not.
    EXPECT_EQ(GameRegistry::byId("Pacman"), nullptr);
    const auto before = GameRegistry::games().size();
    // Registering a game whose id is already there adds no second entry, so the count stays the
    // same.
    GameRegistry::registerGame(GameRegistry::byId("snake"));
    EXPECT_EQ(GameRegistry::games().size(), before);
}

TEST_F(StartupTest, EachGuardedServiceThatFailsLeavesOneLineAndTheAppStarts) {
    struct Case {
        const char* prefix;
        // A pointer to a member of StartupSteps lets one loop body replace a different step for
        // each case.
        std::function<QCoro::Task<void>()> StartupSteps::*step;
    };
    const Case cases[] = {
        {"Firebase init error (non-fatal): ", &StartupSteps::initFirebase},
        {"DatabaseManager init error (non-fatal): ", &StartupSteps::initDatabase},
        {"LoomworkTheme init error (non-fatal): ", &StartupSteps::initTheme},
        {"LWLocalizations init error (non-fatal): ", &StartupSteps::initLocalizations},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Each case starts as a new process with an empty log; otherwise the lines of the case
        // before would be counted again.
        resetProcess();
        log_->clear();
        StartupSteps s = steps();
        // Without a configured backend the real step logs a non-fatal line of its own, which would
        // make the count below two instead of one. In the first case the next assignment replaces
        // this stub again.
        s.initFirebase = []() -> QCoro::Task<void> { co_return; };  // only the step under test fails
        // The co_return after the throw is never reached, but it makes the lambda a coroutine: the
        // exception is kept in the task and comes out where start-up awaits it, as it would from a
        // real step.
        s.*(c.step) = []() -> QCoro::Task<void> {
            throw std::runtime_error("boom");
            co_return;
        };
        ASSERT_TRUE(start(std::move(s)));
        EXPECT_EQ(linesStartingWith(QString::fromLatin1(c.prefix)), 1);
        // Together with the check above this shows that the prefix and the error's text stand on
        // the same, single line.
        EXPECT_EQ(linesStartingWith(QString::fromLatin1(c.prefix) + "boom"), 1);
        EXPECT_EQ(linesStartingWith(QStringLiteral("boom")), 0);
        int nonFatal = 0;
        for (const QString& l : logLines()) nonFatal += l.contains("(non-fatal)") ? 1 : 0;
        // Counts the guarded failures of the whole log, so a failing step that upset a second one
        // would show here.
        EXPECT_EQ(nonFatal, 1);
        ASSERT_NE(app(), nullptr);
        EXPECT_EQ(app()->router()->location(), QStringLiteral("/privacyPage"));
    }
}

TEST_F(StartupTest, AStoreThatCannotBeOpenedStopsStartUp) {
    QFile blocker(dir_.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder would have to lie below a regular file, so it cannot be made. This replaces the
    // path set by SetUp and has to come before start().
    Preferences::setDefaultFolder(dir_.filePath("blocker/prefs"));
    EXPECT_FALSE(start());
    // Start-up stopped before it handed over a root, so there is no window at all.
    EXPECT_EQ(root_, nullptr);
    // The theme and localisation stores failed before it, each with its own line.
    EXPECT_EQ(linesStartingWith("LoomworkTheme init error (non-fatal): "), 1);
    EXPECT_EQ(linesStartingWith("LWLocalizations.init failed: "), 1);
}

// A progress file that no longer decodes whole: start-up goes on with what
// could be read, and the pupil is told once, over the window, where the
// damaged file's copy is kept; the next start reads a sound file and says nothing.
TEST_F(StartupTest, ADamagedProgressFileIsToldOnceWithWhereItsCopyIsKept) {
    QDir().mkpath(dir_.filePath("prefs"));
    {
        QFile f(dir_.filePath("prefs/preferences.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text breaks off inside the type of gp_nickname, after gp_coins is complete, so one
        // value can still be read and the file still counts as damaged.
        f.write(R"({"version": 1, "values": {"gp_coins": {"type": "int", "value": "72"}, "gp_nickname": {"type": "str)");
    }
    ASSERT_TRUE(start());
    ASSERT_NE(app(), nullptr);
    // The dialog is looked up under the window by its object name, which the code that shows it
    // has to keep.
    auto* notice = root_->window()->findChild<QDialog*>("damagedProgressNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    const QStringList copies = QDir(dir_.filePath("prefs")).entryList({"preferences.json.damaged-*"});
    ASSERT_EQ(copies.size(), 1);
    auto* text = notice->findChild<QLabel*>("damagedProgressText");
    ASSERT_NE(text, nullptr);
    // The notice has to show the full path of the copy, not just its name, so that the pupil can
    // find it.
    EXPECT_TRUE(text->text().contains(QDir(dir_.filePath("prefs")).filePath(copies.first()))) << text->text().toStdString();
    EXPECT_TRUE(text->text().contains("(1 entry)")) << text->text().toStdString();
    EXPECT_EQ(linesStartingWith("Told the pupil: Some of your progress could not be read."), 1);
    EXPECT_EQ(Preferences::openDefault()->getInt("gp_coins"), 72);
    auto* ok = notice->findChild<QPushButton*>("damagedProgressOk");
    ASSERT_NE(ok, nullptr);
    // The dialog may delete itself once closed. The QPointer turns null in that case, so the check
    // below accepts either a deleted or a hidden dialog and never reads freed memory.
    QPointer<QDialog> shown = notice;
    ok->click();
    EXPECT_TRUE(shown.isNull() || !shown->isVisible());

    resetProcess();
    // The notice of the first start is dropped from the log, so that the zero below speaks of the
    // second start alone.
    log_->clear();
    ASSERT_TRUE(start());
    EXPECT_EQ(root_->window()->findChild<QDialog*>("damagedProgressNotice"), nullptr);
    EXPECT_EQ(linesStartingWith("Told the pupil:"), 0);
    EXPECT_EQ(Preferences::openDefault()->getInt("gp_coins"), 72);
}

// A deployment settings file that cannot be read leaves every service unset,
// and every line and notice about an unset service says why.
TEST_F(StartupTest, ASettingsFileThatCannotBeReadIsNamedWithItsError) {
    const QString file = dir_.filePath("deployment.json");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\n  \"contentServer\": \"http://127.0.0.1:9\",,\n  \"relayUrl\": \"\"\n}\n");
    }
    // The options are built by hand because start() has no argument for a settings file. Nothing
    // is caught here, so an unreadable file that stopped start-up would fail the test.
    StartupOptions o;
    o.baseUri = QUrl("app:///");
    o.deploymentFile = file;
    o.steps = steps();
    o.setRoot = [this](QWidget* root) { root_.reset(root); };
    QCoro::waitFor(runMain(std::move(o)));
    ASSERT_NE(app(), nullptr);
    const QString why = "the deployment settings file " + file + " could not be read: ";
    // why is the shared wording: the same reason has to appear in the settings' own line and in
    // the lines of the services left unset because of it.
    const QStringList named = log_->matching("Deployment settings: " + why);
    ASSERT_EQ(named.size(), 1) << logLines().join('\n').toStdString();
    EXPECT_TRUE(named.first().contains("line 2, column")) << named.first().toStdString();
    EXPECT_EQ(linesStartingWith("Firebase init error (non-fatal): backend not configured (" + why), 1);
    EXPECT_EQ(linesStartingWith("ℹ️ Firebase Remote Config not supported on this platform, using defaults. (" + why), 1)
        << logLines().join('\n').toStdString();
    // contentServer stands before the error in the file and is still unset: a file that fails to
    // parse contributes none of its values.
    EXPECT_FALSE(config::DeploymentSettings::instance().isConfigured("contentServer"));
    EXPECT_EQ(config::DeploymentSettings::instance().notConfigured("content server"),
              "content server not configured (" + config::DeploymentSettings::instance().loadError() + ")");
    const config::BilingualText notice = config::notSetUpText(config::OnlineService::AiScoring);
    EXPECT_TRUE(notice.english.contains("settings file that names the online services could not be read"))
        << notice.english.toStdString();
    EXPECT_TRUE(notice.chinese.contains("无法读取在线服务的设置文件")) << notice.chinese.toStdString();

    // A sound file: the notices ask for the services to be set up, as before.
    ASSERT_TRUE(config::DeploymentSettings::instance().loadJson(R"({"webLink": "https://maker.example"})"));
    // A successful load clears the earlier error, so later notices no longer blame a file that has
    // since been read.
    EXPECT_TRUE(config::DeploymentSettings::instance().loadError().isEmpty());
    EXPECT_TRUE(config::notSetUpText(config::OnlineService::AiScoring).english.contains("set up the online services"));
}

// Start-up that stops shows its reason in a message box of its own (the
// window never opens) and ends the program with code 1 when it is closed.
TEST(StartFailure, TheMessageNamesTheFileAndClosingItExitsWithOne) {
    // The two calls differ in their second argument, and in both cases the body has to name the
    // file.
    const StoreNoticeTexts texts =
        unusableStoreTexts("the preferences file /tmp/x/preferences.json is a folder, not a file", false);
    EXPECT_TRUE(texts.body.contains("/tmp/x/preferences.json"));
    EXPECT_TRUE(unusableStoreTexts("/tmp/x/preferences.json", true).body.contains("/tmp/x/preferences.json"));
    std::optional<int> code;
    // The exit is passed in as a function, so the test records the code instead of ending its own
    // process.
    QPointer<QDialog> box = showStartFailure(texts, [&](int c) { code = c; });
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    // Showing the box must not end the program yet; the code arrives when the box is closed.
    EXPECT_FALSE(code.has_value());
    box->reject();  // Escape or the window's close button
    EXPECT_EQ(code, 1);
    // The box frees itself some time after it is closed, so the test waits for the pointer to
    // clear.
    EXPECT_TRUE(waitUntil([&] { return box.isNull(); }));
}

TEST_F(StartupTest, TheStandaloneQueryTakesTheReducedPath) {
    // The presence of the key counts, not its value: "standalone" and "standalone=1&x=2" both take
    // the reduced path, while "other=1" gives the full app.
    ASSERT_TRUE(start(steps(), QUrl("app:///?standalone")));
    EXPECT_NE(qobject_cast<StandaloneApp*>(root_.get()), nullptr);
    // The reduced path registers no games, installs no error hook and leaves the backend and the
    // mascot service alone, but it still logs the configuration.
    EXPECT_TRUE(GameRegistry::games().empty());
    EXPECT_FALSE(PlatformErrorHook::isInstalled());
    EXPECT_EQ(linesStartingWith("Firebase init error"), 0);
    EXPECT_EQ(linesStartingWith("ℹ️"), 0);
    EXPECT_EQ(linesStartingWith("=== App Configuration ==="), 1);
    EXPECT_FALSE(MascotPackService::instance().isInitialized());

    resetProcess();
    ASSERT_TRUE(start(steps(), QUrl("app:///?standalone=1&x=2")));
    EXPECT_NE(qobject_cast<StandaloneApp*>(root_.get()), nullptr);
    resetProcess();
    ASSERT_TRUE(start(steps(), QUrl("app:///?other=1")));
    EXPECT_NE(app(), nullptr);
}

TEST_F(StartupTest, StandaloneStepsAreGuarded) {
    // Three steps fail in the same run, which shows that each has a guard of its own: the second
    // and third are still reached after the first has thrown.
    StartupSteps s = steps();
    s.initLocalizations = []() -> QCoro::Task<void> {
        throw std::runtime_error("l10n");
        co_return;
    };
    s.initAppState = []() -> QCoro::Task<void> {
        throw std::runtime_error("state");
        co_return;
    };
    s.initApplication = []() -> QCoro::Task<void> {
        throw std::runtime_error("curriculum");
        co_return;
    };
    ASSERT_TRUE(start(std::move(s), QUrl("app:///?standalone=")));
    EXPECT_EQ(linesStartingWith("Standalone LWLocalizations init error (non-fatal): l10n"), 1);
    EXPECT_EQ(linesStartingWith("Standalone app state init error (non-fatal): state"), 1);
    EXPECT_EQ(linesStartingWith("Standalone curriculum init error (non-fatal): curriculum"), 1);
    // The root is delivered even though the texts, the app state and the curriculum all failed.
    EXPECT_NE(root_, nullptr);
}

TEST(ErrorFilter, OnlyCustomPlatformViewErrorsAreSwallowed) {
    // The filter looks for the view's class name or source file name in both the message and the
    // stack: here the message matches, next the stack, then the stack by class name.
    EXPECT_TRUE(uncaughtErrorFilter("Null check in _CustomPlatformViewState.build", ""));
    EXPECT_TRUE(uncaughtErrorFilter("bad state", "#0 custom_platform_view.cpp:12"));
    EXPECT_TRUE(uncaughtErrorFilter("x", "_CustomPlatformViewState"));
    EXPECT_FALSE(uncaughtErrorFilter("RangeError", "#0 main.cpp:1"));
    PlatformErrorHook::install(uncaughtErrorFilter);
    // report() answers whether the error was swallowed. The second call passes an exception
    // pointer, whose text matches nothing and is therefore not swallowed.
    EXPECT_TRUE(PlatformErrorHook::report("in custom_platform_view", ""));
    EXPECT_FALSE(PlatformErrorHook::report(std::make_exception_ptr(std::runtime_error("other"))));
    // The hook belongs to the process, so it is removed before the next test.
    PlatformErrorHook::uninstall();
}

TEST_F(StartupTest, LanguageAndThemeSurviveARestart) {
    ASSERT_TRUE(start());
    EXPECT_FALSE(app()->locale().has_value());  // nothing stored: the platform's choice
    EXPECT_EQ(app()->themeMode(), ThemeMode::system);
    // Both settings are made through a routed page, the way a widget inside the app would make
    // them.
    QWidget* page = topPage();
    ASSERT_NE(page, nullptr);
    setAppLanguage(page, "zh_Hans");
    setDarkModeSetting(page, ThemeMode::dark);
    EXPECT_EQ(LWLocalizations::of(page).languageIndex(), 1);
    EXPECT_TRUE(LoomworkTheme::of(page).isDark());
    // The shell's colours move from light to dark over 200 ms of its clock.
    const QColor light = lightShellPalette().color(QPalette::Window);
    const QColor dark = darkShellPalette().color(QPalette::Window);
    // The mode is dark already, but the palette still has the light colour, because the
    // animation's clock has not moved.
    EXPECT_EQ(app()->palette().color(QPalette::Window), light);
    themeClock_.advance(100);
    // 100 of 200 ms have passed, so the colour has to lie strictly between the two ends.
    const QColor between = app()->palette().color(QPalette::Window);
    EXPECT_NE(between, light);
    EXPECT_NE(between, dark);
    // 100 + 120 = 220 ms, past the end of the change, so the colour has to be exactly the dark one
    // and not a value beyond it.
    themeClock_.advance(120);
    EXPECT_EQ(app()->palette().color(QPalette::Window), dark);

    resetProcess();
    ASSERT_TRUE(start());
    ASSERT_TRUE(app()->locale().has_value());
    EXPECT_EQ(app()->locale()->toString(), QStringLiteral("zh_Hans"));
    EXPECT_EQ(app()->themeMode(), ThemeMode::dark);
    // The earlier page was destroyed with its root by resetProcess(), so the pointer has to be
    // fetched again.
    page = topPage();
    EXPECT_EQ(LWLocalizations::of(page).getVariableText(QStringLiteral("Oral"), QStringLiteral("口语")),
              QStringLiteral("口语"));
    EXPECT_TRUE(LoomworkTheme::of(page).isDark());
    // Right after the restart the palette is fully dark without a tick of the clock: a stored mode
    // is applied at once and not animated.
    EXPECT_EQ(app()->palette().color(QPalette::Window), darkShellPalette().color(QPalette::Window));

    // Going back to light and English shows that a stored choice can be replaced, and not just
    // made once.
    setDarkModeSetting(page, ThemeMode::light);
    setAppLanguage(page, "en");
    resetProcess();
    ASSERT_TRUE(start());
    EXPECT_EQ(app()->themeMode(), ThemeMode::light);
    EXPECT_EQ(app()->effectiveLocale().toString(), QStringLiteral("en"));
    MyApp::of(topPage());  // found from a routed page
    // A widget outside the app has no MyApp above it, and the lookup throws instead of returning
    // null.
    QWidget orphan;
    EXPECT_THROW(MyApp::of(&orphan), std::logic_error);
}

// A page without a back button of its own is left by the keys and the mouse
// button a system back uses; with nothing under the page they do nothing.
TEST_F(StartupTest, EscapeAltLeftAndTheMouseBackButtonPopThePageOnTop) {
    ASSERT_TRUE(start());
    LWRouter* router = app()->router();
    const auto keyBack = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); };
    const auto altLeft = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Left, Qt::AltModifier); };
    const auto mouseBack = [](QWidget* w) { QTest::mouseClick(w, Qt::BackButton, {}, QPoint(5, 5)); };
    // The three lambdas have different types, so they are wrapped in std::function to stand in one
    // list.
    for (const auto& back : {std::function<void(QWidget*)>(keyBack), std::function<void(QWidget*)>(altLeft),
                             std::function<void(QWidget*)>(mouseBack)}) {
        // go() leaves the dashboard as the single page and push() puts the toolbox on top, so each
        // way of going back starts from the same stack of two.
        router->go("/dashboard");
        router->push("/toolbox");
        ASSERT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/toolbox"); }));
        QWidget* page = topPage();
        ASSERT_NE(page, nullptr);
        back(page);
        EXPECT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/dashboard"); }));
        // The home is the only page now: another back leaves it where it is.
        back(topPage());
        // Gives a wrongly triggered pop the chance to happen before the location is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(router->location(), QStringLiteral("/dashboard"));
        EXPECT_FALSE(router->canPop());
    }
    // A dialog inside the window keeps its Escape.
    router->push("/toolbox");
    ASSERT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/toolbox"); }));
    auto* dialog = new QDialog(topPage());
    // Makes the dialog a plain child inside the window instead of a window of its own, so a key
    // that it did not handle would travel up to the page and pop it.
    dialog->setWindowFlags(Qt::Widget);
    dialog->show();
    QTest::keyClick(dialog, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(router->location(), QStringLiteral("/toolbox"));
}

// The system's back action on a game page during a round asks the game's exit
// question instead of leaving; Escape on that question, or on any sheet over
// a page, closes only the sheet. A game page that goes leaves nothing painting.
TEST_F(StartupTest, SystemBackAsksTheTopPageAndClosesOnlyTheTopmostSheet) {
    ASSERT_TRUE(start());
    LWRouter* router = app()->router();
    router->go("/dashboard");
    router->push("/pinyinBuilder");
    ASSERT_TRUE(waitUntil([&] { return topPage() && topPage()->objectName() == QLatin1String("PinyinBuilderWidget"); }));
    QWidget* game = topPage();
    // Finds the exit question that is still open. A finished dialog can remain a child of the
    // window until it is deleted, so it is skipped; otherwise the wait for the question to go
    // could see the old one.
    const auto openQuestion = [&]() -> GameExitDialog* {
        for (GameExitDialog* d : app()->window()->findChildren<GameExitDialog*>())
            if (!d->isFinished()) return d;
        return nullptr;
    };
    QTest::keyClick(game, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return openQuestion() != nullptr; }));
    EXPECT_EQ(openQuestion()->content().title, QStringLiteral("Quit Game?"));
    QTest::keyClick(openQuestion(), Qt::Key_Escape);  // the question goes, the game stays
    ASSERT_TRUE(waitUntil([&] { return openQuestion() == nullptr; }));
    // A pop that wrongly followed the same key press would arrive through the event loop, so a few
    // rounds run before the page is compared.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(topPage(), game);

    QTest::mouseClick(game, Qt::BackButton, {}, QPoint(5, 5));
    ASSERT_TRUE(waitUntil([&] { return openQuestion() != nullptr; }));
    GameExitDialog* question = openQuestion();
    // The button is not a widget that could be clicked by itself: its rectangle comes from the
    // dialog's current layout, and the click goes to the dialog at the centre of that rectangle.
    QTest::mouseClick(question, Qt::LeftButton, {}, question->currentLayout().confirmButton.center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/dashboard"); }));
    // processEvents() alone can leave objects waiting on deleteLater(), so their deletion is sent
    // by hand. Several rounds are run because one deletion can post further events.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Qt prints a warning with this beginning when painting is started on something unfit for it,
    // such as a widget that is going away. The log capture turns that into a failure.
    EXPECT_EQ(linesStartingWith(QStringLiteral("QPainter::begin")), 0) << logLines().join(u'\n').toStdString();

    // A sheet over a page: Escape closes the sheet and leaves the page where it is.
    router->push("/toolbox");
    ASSERT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/toolbox"); }));
    auto* sheet = new LessonPickerSheet(topPage(), {QStringLiteral("1A01 天地")}, QString(), QStringLiteral("1A"));
    QPointer<LessonPickerSheet> watch(sheet);
    QCoreApplication::processEvents();
    // The key is sent to the page below the sheet and still has to close just the sheet.
    QTest::keyClick(topPage(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return watch.isNull() || watch->isFinished(); }));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(router->location(), QStringLiteral("/toolbox"));
}

// Adds a started app and its navigator to the start-up fixture. The pupil is the shared
// ClassroomSessionService; the simpler tests set its values directly, without a relay, and look at
// how the route stack reacts.
class ClassroomHooksTest : public StartupTest {
protected:
    // A scripted lead on the relay DEPLOYMENT names and the program's pupil
    // on the program's own relay: joined from Settings, into the lead's
    // games and back, kept while locked, home with the reason at close.
    void pupilFollowsTheLead(config::DeploymentSettings& deployment);

protected:
    void SetUp() override {
        StartupTest::SetUp();
        ASSERT_TRUE(start());
        // The navigator comes into being with the app, so it is fetched after start(). It belongs
        // to that run and is of no use after a resetProcess().
        nav = appNavigatorKey().currentState();
        ASSERT_NE(nav, nullptr);
    }
    void joinAs(ClassroomRole role) { room().classroomInfo.setValue(ClassroomInfo{role, "ABC123"}); }
    static ClassroomSessionService& room() { return ClassroomSessionService::instance(); }
    // Route changes are made after the notification that causes them and not inside it, so a test
    // has to let the event loop run before it looks at the stack.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Counts room screens anywhere in the stack, not just on top, so that a duplicate hidden below
    // other pages is found.
    int roomScreens() const {
        int n = 0;
        for (const auto& r : nav->routes()) n += r.name == QLatin1String("ClassroomStudentScreen") ? 1 : 0;
        return n;
    }
    QString topName() const { return nav->top() ? nav->top()->name : QString(); }
    LWNavigator* nav = nullptr;
};

TEST_F(ClassroomHooksTest, AGameStartPullsAPupilByTheSyncModeOntoOneRoomScreen) {
    joinAs(ClassroomRole::student);
    app()->router()->pushNamed("Settings");
    // A passive room pulls nobody.
    room().gameStartEvent.setValue(GameStartEvent{"pacman", "ABC123"});
    settle();
    EXPECT_EQ(roomScreens(), 0);
    // Taking the event away makes the next setValue() a change again, although it carries the same
    // game and code.
    room().clearGameStartEvent();
    for (const SyncMode mode : {SyncMode::active, SyncMode::locked}) {
        // The room screen opened in the active round is still on the stack in the locked round, so
        // the second pull has to reuse it.
        room().syncMode.setValue(mode);
        settle();
        room().gameStartEvent.setValue(GameStartEvent{"pacman", "ABC123"});
        EXPECT_LE(roomScreens(), 1);  // not during the notification: after the frame
        settle();
        EXPECT_EQ(topName(), QStringLiteral("ClassroomStudentScreen"));
        room().clearGameStartEvent();
    }
    // A second start with pages over the screen: popped back to it, never a second screen.
    room().syncMode.setValue(SyncMode::active);
    // Covers the room screen with another page, so the next start has to uncover it.
    app()->router()->pushNamed("Book");
    room().gameStartEvent.setValue(GameStartEvent{"snake", "ABC123"});
    settle();
    EXPECT_EQ(roomScreens(), 1);
    EXPECT_EQ(topName(), QStringLiteral("ClassroomStudentScreen"));
}

TEST_F(ClassroomHooksTest, AGameStartClearedBeforeTheFrameMovesNobody) {
    joinAs(ClassroomRole::student);
    room().gameStartEvent.setValue(GameStartEvent{"pacman", "ABC123"});
    // The event is gone before the event loop has run. The move has to look at the event again
    // when its turn comes instead of trusting what it was told.
    room().clearGameStartEvent();
    settle();
    EXPECT_EQ(roomScreens(), 0);
}

TEST_F(ClassroomHooksTest, TeachersAndUsersOutsideARoomAreNeverMoved) {
    for (bool teacher : {true, false}) {
        if (teacher)
            joinAs(ClassroomRole::teacher);
        else
            room().classroomInfo.setValue(std::nullopt);
        // The game's name differs between the two rounds because the event is not cleared; with
        // the same value the second round would bring no change.
        room().gameStartEvent.setValue(GameStartEvent{teacher ? "a" : "b", "ABC123"});
        room().syncMode.setValue(SyncMode::locked);
        settle();
        // Back to passive, so that locking in the next round is a change of mode once more.
        room().syncMode.setValue(SyncMode::passive);
        EXPECT_EQ(roomScreens(), 0);
        // Only the page the app started on is there: nothing was pushed for either user.
        EXPECT_EQ(nav->depth(), 1);
    }
}

TEST_F(ClassroomHooksTest, LockingPopsBackToTheRoomScreenOrPushesOne) {
    joinAs(ClassroomRole::student);
    // No room screen on the stack: popped to the first route, then the screen is pushed.
    app()->router()->pushNamed("Settings");
    app()->router()->pushNamed("toolbox");
    room().syncMode.setValue(SyncMode::locked);
    settle();
    // Two routes are left, the first page and the room screen: Settings and the toolbox were
    // popped before the screen was pushed.
    ASSERT_EQ(nav->depth(), 2);
    EXPECT_EQ(topName(), QStringLiteral("ClassroomStudentScreen"));
    EXPECT_EQ(nav->routes().front().name, QStringLiteral("PrivacyPage"));

    // On the room screen with pages above it: popped back, nothing new pushed.
    room().syncMode.setValue(SyncMode::active);
    // The mode was set to active first, so that the second locking is a change; two pages then
    // cover the room screen.
    app()->router()->pushNamed("Settings");
    app()->router()->pushNamed("Book");
    room().syncMode.setValue(SyncMode::locked);
    settle();
    EXPECT_EQ(nav->depth(), 2);
    EXPECT_EQ(roomScreens(), 1);
    EXPECT_EQ(topName(), QStringLiteral("ClassroomStudentScreen"));
}

// The whole way as a pupil takes it in the program, against the project's
// relay on 127.0.0.1 and a scripted lead: Settings → Classroom → Join a
// class, the code and a nickname, the waiting room, into the lead's game and
// back after it, kept on the screen while the room is locked, and home with
// the reason when the lead closes the room.
TEST_F(ClassroomHooksTest, APupilJoinsFromSettingsFollowsTheLeadAndIsTakenHome) {
    relay::RelaySettings settings;
    // Port 0 lets the system choose a free port. The real number is known after start(), which is
    // why the address below is built from server.port().
    settings.port = 0;
    relay::ManualRelayClock clock;
    relay::SecretSource secrets;
    relay::RelayServer server(settings, clock);
    relay::RoomService rooms(server.settings(), clock, secrets);
    // The room service is attached before the server starts to listen, so the first connection
    // already finds it.
    server.addService(rooms);
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    config::DeploymentSettings& deployment = config::DeploymentSettings::instance();
    deployment.set(QStringLiteral("relayUrl"), QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    pupilFollowsTheLead(deployment);
}

// The same way with the lead's program pointed at one relay and the pupil's
// at another, both on one Redis: the room lives on the lead's relay and the
// pupil's relay carries the pupil there and back.
TEST_F(ClassroomHooksTest, APupilOnAnotherRelayJoinsFromSettingsAndFollowsTheLead) {
    // Redis comes first, because both relays need its port when they are built.
    relay::test::RedisProcess redis;
    std::string redisError;
    ASSERT_TRUE(redis.start(&redisError)) << redisError;
    relay::test::ClusterRelay leadRelay(redis.port(), "relay-1");
    relay::test::ClusterRelay pupilRelay(redis.port(), "relay-2");
    ASSERT_TRUE(leadRelay.started && pupilRelay.started);
    // A relay can be started before it has its link to the cluster, so both links are awaited
    // before anyone joins through them.
    ASSERT_TRUE(test::waitUntil([&] { return leadRelay.cluster->ready() && pupilRelay.cluster->ready(); }));
    // The lead gets a settings object of its own, while the pupil's program reads the shared
    // instance; that is how one process can talk to two relays.
    config::DeploymentSettings leadDeployment;
    leadDeployment.set(QStringLiteral("relayUrl"), leadRelay.url().toString());
    config::DeploymentSettings::instance().set(QStringLiteral("relayUrl"), pupilRelay.url().toString());
    pupilFollowsTheLead(leadDeployment);
    // No room is left on the pupil's relay at the end.
    EXPECT_EQ(pupilRelay.rooms->roomCount(), 0u);
}

// Both parties run in this one process: lead is a service object of its own and the pupil is the
// shared instance behind the app. They reach each other through the relay, so each step waits
// until its effect has arrived on the other side before the next one is taken.
void ClassroomHooksTest::pupilFollowsTheLead(config::DeploymentSettings& deployment) {
    ManualTimerSource timers;
    ClassroomSessionService lead(timers, deployment);
    QCoro::Task<RoomResult<CreatedClassroom>> creating =
        lead.createClassroom(QStringLiteral("Ms Chen"), std::nullopt, false, QStringLiteral("panda"), QStringLiteral("free"));
    // The event loop has to run for the reply to arrive. Waiting with a condition that can fail
    // turns a lost reply into a failed test, and waitFor() below then just collects the finished
    // result.
    ASSERT_TRUE(test::waitUntil([&] { return creating.isReady(); }));
    const RoomResult<CreatedClassroom> created = QCoro::waitFor(creating);
    ASSERT_TRUE(created.ok()) << created.error.toStdString();
    const QString code = created.value->classroomCode;

    app()->router()->pushNamed("Settings");
    SharedSettingsItemRow* join = nullptr;
    // The row is looked up anew at each turn, since the page may still be under construction, and
    // it has to be visible and tappable before a click on it means anything.
    ASSERT_TRUE(test::waitUntil([&] {
        auto* screen = topPage() ? topPage()->findChild<SettingControl*>() : nullptr;
        join = screen ? screen->row(QStringLiteral("Join a class")) : nullptr;
        return join && join->isVisible() && join->isTappable();
    }));
    QTest::mouseClick(join, Qt::LeftButton, {}, join->rect().center());
    ClassroomJoinWidget* form = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (form = qobject_cast<ClassroomJoinWidget*>(topPage())) != nullptr; }));
    // The code is typed key by key, as a pupil would enter it, so whatever the field does with
    // input takes part in the test.
    QTest::keyClicks(form->codeField(), code);
    form->nicknameField()->setText(QStringLiteral("Lin"));
    form->joinButton()->click();
    ClassroomStudentScreen* screen = nullptr;
    // This pointer is kept to the end: later checks compare it with the top page to show that the
    // pupil returns to the same screen and not to a new one.
    ASSERT_TRUE(test::waitUntil([&] { return (screen = qobject_cast<ClassroomStudentScreen*>(topPage())) != nullptr; }));
    EXPECT_EQ(roomScreens(), 1);
    // The pupil counts as joined when the lead's own copy of the room lists one student, which
    // proves the whole way through the relay.
    ASSERT_TRUE(test::waitUntil([&] { return lead.lastState() && lead.lastState()->students.size() == 1; }));
    EXPECT_EQ(lead.lastState()->students.front().name, QStringLiteral("Lin"));

    // The lead's games, each opened once and left after its end.
    for (const char* game : {"bubble_pop", "egg_catch"}) {
        SCOPED_TRACE(game);
        ASSERT_TRUE(lead.startGame(nlohmann::ordered_json::object(), QString::fromLatin1(game)));
        ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<MultiplayerGamePage*>(topPage()) != nullptr; }));
        EXPECT_EQ(roomScreens(), 1);
        ASSERT_TRUE(lead.endGame());
        // Waits until the pupil's side has heard that the game is over, so the Escape below leaves
        // a finished game and not a running round.
        ASSERT_TRUE(test::waitUntil([&] {
            return ClassroomSessionService::instance().lastState() &&
                   !ClassroomSessionService::instance().lastState()->currentGame.isActive();
        }));
        QTest::keyClick(topPage(), Qt::Key_Escape);
        ASSERT_TRUE(test::waitUntil([&] {
            // Deletions are sent inside the wait, so that the game page just left is really
            // destroyed and the room screen can be seen without a game.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return topPage() == screen && !screen->inGame();
        }));
    }

    // Locked: back is refused with its message.
    ASSERT_TRUE(lead.setSyncMode(SyncMode::locked));
    // The lock is set on the lead's side, and Escape may be pressed only after it has reached the
    // pupil's screen; earlier the key would be an ordinary back.
    ASSERT_TRUE(test::waitUntil([&] { return screen->locked(); }));
    settle();
    QTest::keyClick(topPage(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] {
        return app()->messageArea()->currentMessage() == QStringLiteral("🔒 Classroom is locked — stay focused!");
    }));
    EXPECT_EQ(topPage(), screen);

    lead.closeClassroom();
    // Closing the room takes the room screen off the stack and leaves the first page alone.
    ASSERT_TRUE(test::waitUntil([&] { return nav->depth() == 1; }));
    EXPECT_EQ(app()->messageArea()->currentMessage(), QStringLiteral("The teacher closed the room"));
    EXPECT_EQ(roomScreens(), 0);
    lead.disconnect();
    // The shared instance outlives this test, so its connection is ended here, while the relay
    // that it talks to still exists.
    ClassroomSessionService::instance().disconnect();
}

}  // namespace

