#pragma once
// The start-up sequence of the application library.
//
// Normal path, in order: the presentation bridge, the error filter, then each
// in its own non-fatal guard (a failure logs its prefix and start-up goes on)
// the backend client, the word database, the theme store and the
// localisation store; the persisted app state (not guarded: a store that
// cannot be opened stops start-up); the book list; the app configuration; remote
// configuration; the content-pack manifest fetch (not awaited); the mascot
// packs (awaited) and their manifest fetch (not awaited); the room games; the
// application hook; and finally the root MyApp. A launch address whose query
// holds "standalone" takes the reduced standalone path instead.
//
// Nothing here blocks the UI thread: every wait is a coroutine await.

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace quillon {

class FrameClock;
class LWAppState;

// The steps the sequence runs; defaults() gives the app's own, tests replace single steps.
struct StartupSteps {
    std::function<QCoro::Task<void>()> initFirebase;
    std::function<QCoro::Task<void>()> initDatabase;
    std::function<QCoro::Task<void>()> initTheme;
    std::function<QCoro::Task<void>()> initLocalizations;
    std::function<QCoro::Task<void>()> initAppState;
    // Fills the book list from the selected syllabus's catalogue, now and at every change.
    std::function<void()> initBookList;
    // Builds the selected lesson's card list (not awaited), and again whenever the selection changes.
    std::function<void()> startLessonCards;
    std::function<QCoro::Task<void>()> initRemoteConfig;
    std::function<void()> startContentManifest;
    std::function<QCoro::Task<void>()> initMascotPacks;
    std::function<void()> startMascotManifest;
    std::function<void()> registerGames;
    std::function<QCoro::Task<void>()> initApplication;

    static StartupSteps defaults();
};

struct StartupOptions {
    QUrl baseUri;            // the launch address; a normal launch has no query
    QString deploymentFile;  // read first; empty: keep the settings as they are
    QString assetsRoot;      // the engine's assets folder
    QString platformDefaultRoute = QStringLiteral("/");
    // The clock the root's theme changes animate on; none: the app's own.
    FrameClock* themeClock = nullptr;
    StartupSteps steps = StartupSteps::defaults();
    // Installs the root widget (the engine's setRootWidget).
    std::function<void(QWidget* root)> setRoot;
};

// Runs the whole sequence; completes once the root is installed. A failure of
// the unguarded step is raised to the caller (and nothing is installed).
QCoro::Task<void> runMain(StartupOptions options);

// Whether the launch address asks for the standalone path.
bool isStandaloneLaunch(const QUrl& baseUri);

// Obtains the global app state (creating it when absent).
QCoro::Task<void> initApplication();
// Writes the app configuration into the state and logs it.
void initializeAppConfig(LWAppState& state);

}  // namespace quillon
