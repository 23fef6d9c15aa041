#include "app/app_root/app_startup.h"

#include "app/app_root/cards_wiring.h"
#include "app/app_root/daily_wiring.h"
#include "app/app_root/game_hub_wiring.h"
#include "app/app_root/oral_exam_wiring.h"
#include "app/app_root/range_checker_wiring.h"
#include "app/app_root/reader_wiring.h"
#include "app/app_root/toolbox_wiring.h"
#include "app/app_root/write_pad_wiring.h"
#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/book_content_manager.h"
#include "app/backend/firebase/backend_client.h"
#include "app/backend/firebase/remote_config.h"
#include "app/backend/gemini/picked_file_registry.h"
#include "app/backend/sqlite/database_manager.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/custom_code/actions/lessons/book_list.h"
#include "app/custom_code/games/mascot/mascot_pack_service.h"
#include "app/app_root/error_filter.h"
#include "app/app_root/lesson_wiring.h"
#include "app/app_root/my_app.h"
#include "app/integrations/powerpoint/power_point_bridge.h"
#include "app/app_root/room_games.h"
#include "app/app_root/standalone_app.h"
#include "app/app_root/store_notices.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/upload_widgets/app_file_selection.h"
#include "app/loomwork/util/leftover_recordings.h"
#include "app/loomwork/util/assets.h"
#include "app/loomwork/util/debug_log.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QUrlQuery>

#include <exception>

namespace quillon {

namespace {

QString errorText(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Awaits one step; any failure is logged with the prefix and swallowed.
QCoro::Task<void> guarded(const std::function<QCoro::Task<void>()>& step, const char* prefix) {
    if (!step) co_return;
    std::exception_ptr failure;
    try {
        co_await step();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) debugLog(QString::fromUtf8(prefix) + errorText(failure));
}

// Starts a background step; what escapes it goes to the platform error hook.
void startDetached(const std::function<QCoro::Task<void>()>& step) {
    if (!step) return;
    [](std::function<QCoro::Task<void>()> s) -> QCoro::Task<void> {
        try {
            co_await s();
        } catch (...) {
            PlatformErrorHook::report(std::current_exception());
        }
    }(step);
}

QCoro::Task<void> startContent() {
    BookContentManager& content = BookContentManager::instance();
    if (!content.isConfigured()) {
        const QString shipped = QDir(assetsRoot()).filePath(QStringLiteral("content_packs"));
        const int installed = co_await content.installShippedPacks(shipped);
        if (installed > 0) debugLog(QStringLiteral("Installed %1 shipped lesson packs").arg(installed));
    }
    co_await content.fetchManifest();
}

QCoro::Task<void> runStandalone(StartupOptions& options) {
    co_await guarded(options.steps.initLocalizations, "Standalone LWLocalizations init error (non-fatal): ");
    LWAppState& state = LWAppState::instance();
    co_await guarded(options.steps.initAppState, "Standalone app state init error (non-fatal): ");
    initializeAppConfig(state);
    co_await guarded(options.steps.initApplication, "Standalone curriculum init error (non-fatal): ");
    if (options.setRoot) options.setRoot(new StandaloneApp(state));
}

}  // namespace

StartupSteps StartupSteps::defaults() {
    StartupSteps s;
    s.initFirebase = [] {
        return quillon::initFirebase(BackendClient::instance(), config::DeploymentSettings::instance());
    };
    s.initDatabase = [] { return DatabaseManager::initialize(SQLiteManager::instance()); };
    s.initTheme = [] { return LoomworkTheme::initialize(); };
    s.initLocalizations = [] { return LWLocalizations::initialize(); };
    s.initAppState = [] { return LWAppState::instance().initializePersistedState(); };
    s.initBookList = [] { installBookList(LWAppState::instance()); };
    s.startLessonCards = [] { startLessonWatch(); };
    // Never fails outward.
    s.initRemoteConfig = [] { return RemoteConfig::instance().initialize(); };
    // With no content server, the Primary 1 packs shipped with the program are
    // installed first (once), so a pupil can read offline.
    s.startContentManifest = [] { startDetached(startContent); };
    s.initMascotPacks = [] { return MascotPackService::instance().initialize(); };
    s.startMascotManifest = [] { startDetached([] { return MascotPackService::instance().fetchManifest(); }); };
    s.registerGames = [] { registerRoomGames(); };
    s.initApplication = [] { return quillon::initApplication(); };
    return s;
}

bool isStandaloneLaunch(const QUrl& baseUri) { return QUrlQuery(baseUri).hasQueryItem(QStringLiteral("standalone")); }

QCoro::Task<void> initApplication() {
    LWAppState::instance();
    // Recordings a run before this one left in the temporary folder (one that
    // ended without its screens' clean-up) go now; an hour's grace keeps the
    // files of a copy of the program that is still running.
    const int leftovers = removeLeftoverRecordings(QStandardPaths::writableLocation(QStandardPaths::TempLocation),
                                                   QDateTime::currentDateTime().addSecs(-3600));
    if (leftovers > 0) debugLog(QStringLiteral("Removed %1 leftover recordings").arg(leftovers));
    // Files the user picked may later go to the AI service; only registered ones are accepted there.
    appFileSelection().setStandingObserver([](const PickedFile& f) {
        if (!f.path.isEmpty()) PickedFileRegistry::instance().add(f.path);
    });
    fillAppGameContext();
    installReaderScreen();
    installWritePadScreen();
    installOralExamScreen();
    installCardsScreen();
    installDailyScreens();
    installRangeChecker();
    installToolboxScreen();
    co_return;
}

void initializeAppConfig(LWAppState& state) {
    state.setAppType(QStringLiteral("quill"));
    state.setSoftwareName(QStringLiteral("Quillon"));
    state.setWebLink(config::DeploymentSettings::instance().value(QStringLiteral("webLink")));
    debugLog(QStringLiteral("=== App Configuration ==="));
    debugLog(QStringLiteral("App Type: quill"));
    debugLog(QStringLiteral("Software Name: ") + state.softwareName());
    debugLog(QStringLiteral("Web Link: ") + state.webLink());
    debugLog(QStringLiteral("=========================="));
}

QCoro::Task<void> runMain(StartupOptions options) {
    // The toolkit is up: the engine runs this on the UI thread of a QApplication.
    // A settings file that cannot be read leaves every service unset; the log says which file and why.
    if (!options.deploymentFile.isEmpty() && !config::DeploymentSettings::instance().loadFile(options.deploymentFile))
        debugLog(QStringLiteral("Deployment settings: ") + config::DeploymentSettings::instance().loadError());
    if (!options.assetsRoot.isEmpty()) setAssetsRoot(options.assetsRoot);

    // The standalone launch.
    if (isStandaloneLaunch(options.baseUri)) {
        co_await runStandalone(options);
        co_return;
    }

    // The presentation bridge (nothing to do on this platform).
    const std::unique_ptr<PowerPointBridge> bridge = createPowerPointBridge();
    co_await bridge->initialize();
    // Fonts ship with the system and are never fetched at run time.
    // The router's location always follows pushed pages (LWRouter::location).
    // The uncaught-error filter.
    PlatformErrorHook::install(uncaughtErrorFilter);

    // Independent, non-fatal services.
    co_await guarded(options.steps.initFirebase, "Firebase init error (non-fatal): ");
    co_await guarded(options.steps.initDatabase, "DatabaseManager init error (non-fatal): ");
    co_await guarded(options.steps.initTheme, "LoomworkTheme init error (non-fatal): ");
    co_await guarded(options.steps.initLocalizations, "LWLocalizations init error (non-fatal): ");

    // The persisted app state: a store that cannot be opened stops start-up here.
    LWAppState& state = LWAppState::instance();
    if (options.steps.initAppState) co_await options.steps.initAppState();
    // The book list of the stored syllabus, once the word database is ready.
    if (options.steps.initBookList) options.steps.initBookList();
    if (options.steps.startLessonCards) options.steps.startLessonCards();
    initializeAppConfig(state);
    // Handles its own failure.
    if (options.steps.initRemoteConfig) co_await options.steps.initRemoteConfig();
    if (options.steps.startContentManifest) options.steps.startContentManifest();
    if (options.steps.initMascotPacks) co_await options.steps.initMascotPacks();
    if (options.steps.startMascotManifest) options.steps.startMascotManifest();
    if (options.steps.registerGames) options.steps.registerGames();
    if (options.steps.initApplication) co_await options.steps.initApplication();

    // The root, with the persisted app state loaded above provided to the view tree.
    MyApp::Options appOptions;
    appOptions.platformDefaultRoute = options.platformDefaultRoute;
    appOptions.themeClock = options.themeClock;
    auto* root = new MyApp(state, appOptions);
    if (options.setRoot) options.setRoot(root);
    // A damaged progress file was read as far as it could be with the app state above: the pupil hears of it now.
    try {
        tellAboutDamagedProgress(root, *Preferences::openDefault());
    } catch (const PreferencesError&) {
        // Step 11 opened it; a store that failed would have stopped start-up there.
    }
}

}  // namespace quillon
