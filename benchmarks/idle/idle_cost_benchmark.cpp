// What the screens cost while the pupil does nothing, in share of one core,
// beside a still window measured the same way in the same run.
//
// The program's own start-up, app root and services (nothing outside set up)
// open each screen at its size: the learning-card edition's world map home
// (1280 x 800, 560 x 900 and 900 x 420), the flash cards with the first card
// shown, the write pad with the model shown and the sidebar home's Learn page
// (both side by side). After a few seconds to settle (start-up work, the
// panda shrinking for idleness) the process's CPU time is read over a
// stretch of wall time while the event loop runs on its own, as it does for
// a pupil who looks at the screen. The still window is a plain widget of the
// same size, alone on screen.
//
// Goal: each screen under 5 % of a core. Prints each figure beside the
// goal with met or missed, and the still window's figure as the reference.
//
// Usage: QT_QPA_PLATFORM=offscreen idle_cost_benchmark [seconds per screen [part of a screen's name]]
// (under a display, QT_QPA_PLATFORM=xcb measures what the display's flushes add.)

#include "app/app_root/app_startup.h"
#include "app/app_root/my_app.h"
#include "app/backend/config/deployment_settings.h"
#include "app/loomwork/nav/lw_router.h"
#include "app/loomwork/nav/nav_helpers.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/pages/dashboard/dashboard_page_widget.h"
#include "app/pages/dashboard/home_dashboard_widget.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>

using namespace quillon;

namespace {

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Runs the event loop for a while, as an idle program does.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Share of one core the process took over `ms` of wall time, in percent.
double idleShare(int ms) {
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = processCpuMs();
    idle(ms);
    return 100 * (processCpuMs() - cpu0) / double(wall.elapsed());
}

QWidget* topPage() {
    LWNavigator* nav = appNavigatorKey().currentState();
    return nav && nav->top() ? nav->top()->page : nullptr;
}

bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) idle(20);
    return done();
}

// Counts the paint events and the pixels they cover, by widget class, so a
// missed goal says what repaints.
class PaintCounter : public QObject {
public:
    struct Count {
        long paints = 0;
        double pixels = 0;
    };
    std::map<QString, Count> byClass;
    Count total;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            double px = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) px += double(r.width()) * r.height();
            Count& c = byClass[QString::fromLatin1(o->metaObject()->className())];
            ++c.paints;
            c.pixels += px;
            ++total.paints;
            total.pixels += px;
        }
        return false;
    }
    void reset() {
        byClass.clear();
        total = {};
    }
    // The widget classes that painted most, as "Class n/s".
    QString busiest(double seconds) const {
        std::vector<std::pair<QString, Count>> list(byClass.begin(), byClass.end());
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second.pixels > b.second.pixels; });
        QStringList out;
        for (size_t i = 0; i < list.size() && i < 5; ++i)
            out << QStringLiteral("%1 %2/s").arg(list[i].first).arg(list[i].second.paints / seconds, 0, 'f', 1);
        return out.join(QStringLiteral(", "));
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PaintCounter paints;
    app.installEventFilter(&paints);
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 6;
    const char* only = argc > 2 ? argv[2] : nullptr;  // the screens whose name holds this
    constexpr int kSettleMs = 6000;  // start-up work, then the panda shrinks after 4 s
    constexpr double kGoal = 5.0;

    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir prefs;
    Preferences::setDefaultFolder(prefs.path());
    // A pupil who accepted the privacy statement before: the home comes first.
    Preferences::openDefault()->setBool(QStringLiteral("lw_isPrivacyAccepted"), true);
    config::DeploymentSettings::instance().clear();
    config::DeploymentSettings::instance().set(QStringLiteral("homeEdition"), QStringLiteral("learningCard"));
    HomeDashboardWidget::setUpdateCheck([](QWidget*) {});

    std::unique_ptr<QWidget> root;
    StartupOptions options;
    options.baseUri = QUrl(QStringLiteral("app:///"));
    options.assetsRoot = QDir(QStringLiteral(QUILLON_BIN_DIR)).filePath(QStringLiteral("data/app_assets"));
    options.setRoot = [&root](QWidget* r) { root.reset(r); };
    QCoro::waitFor(runMain(std::move(options)));
    auto* a = qobject_cast<MyApp*>(root.get());
    if (!a) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    a->resize(1280, 800);
    a->show();

    struct Screen {
        const char* name;
        QSize size;
        std::function<bool()> open;
    };
    const auto home = [a](const char* layout) {
        return [a, layout] {
            config::DeploymentSettings::instance().set(QStringLiteral("homeLayout"), QString::fromLatin1(layout));
            // The home reads its settings when it is built: away and back.
            a->router()->go(QStringLiteral("/settings"));
            waitFor([] { return topPage() && !qobject_cast<DashboardPageWidget*>(topPage()); });
            a->router()->go(QStringLiteral("/dashboard"));
            return waitFor([] {
                auto* page = qobject_cast<DashboardPageWidget*>(topPage());
                return page && page->home() && page->home()->isVisible();
            });
        };
    };
    const auto route = [a](const char* path) {
        return [a, path] {
            a->router()->go(QString::fromLatin1(path));
            return waitFor([] { return topPage() && topPage()->isVisible(); });
        };
    };
    const Screen screens[] = {
        {"world map home", {1280, 800}, home("portraitLandscape")},
        {"world map home", {560, 900}, home("portraitLandscape")},
        {"world map home", {900, 420}, home("portraitLandscape")},
        {"sidebar home, Learn (cards and write pad)", {1280, 800}, home("sidebar")},
        {"flash cards, first card", {1280, 800}, route("/flip")},
        {"write pad, model shown", {1280, 800}, route("/writePad")},
    };

    // The still window: nothing on it moves.
    double still = 0;
    {
        a->hide();
        QWidget window;
        window.resize(1280, 800);
        window.show();
        idle(1000);
        still = idleShare(seconds * 1000);
        window.hide();
        a->show();
    }
    std::printf("idle cost in share of one core, %d s a screen after %d s to settle "
                "(the machine may be busy with other work)\n",
                seconds, kSettleMs / 1000);
    std::printf("  %-44s %9s  %5.1f %%  (reference)\n", "a still window", "1280x800", still);
    bool allMet = true;
    for (const Screen& s : screens) {
        if (only && !QString::fromLatin1(s.name).contains(QString::fromLocal8Bit(only))) continue;
        a->resize(s.size);
        if (!s.open()) {
            std::printf("  %-44s: did not open\n", s.name);
            allMet = false;
            continue;
        }
        idle(kSettleMs);
        paints.reset();
        const double share = idleShare(seconds * 1000);
        const bool met = share < kGoal;
        allMet = allMet && met;
        const double area = double(s.size.width()) * s.size.height();
        std::printf("  %-44s %4dx%-4d  %5.1f %%  goal < %.0f %%: %-6s  %5.1f paints/s, %4.1f %% of the window a second"
                    "  (%s)\n",
                    s.name, s.size.width(), s.size.height(), share, kGoal, met ? "met" : "missed",
                    paints.total.paints / double(seconds), 100 * paints.total.pixels / area / seconds,
                    qPrintable(paints.busiest(seconds)));
    }
    std::printf("  every screen: %s\n", allMet ? "met" : "missed");
    root.reset();
    return 0;
}
