// The world map home's animated frame at 1280 x 800 on the software
// rasteriser (goal: p99 under 8 ms), and whether its still parts are drawn
// again on the animation's ticks (goal: never).
//
// A window of 1280 x 800 shows the map with the floating panda, all on one
// manual frame clock. Every frame steps the clock by 16 ms (the clouds and
// sea items float, the sparkles and island glows pulse, the panda bobs) and
// lets the window repaint what the tick marked, as the backing store does.
// Prints the median, p99 and worst frame (wall and thread CPU time), the
// share of the map a tick repaints, and the still layers' draw counts.
//
// Usage: QT_QPA_PLATFORM=offscreen world_map_benchmark [frames]

#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/custom_code/widgets/world_map_home/world_map_home.h"
#include "app/custom_code/widgets/world_map_home/world_map_view.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace quillon;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    const auto cpuMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };

    QTemporaryDir dir;
    const std::shared_ptr<Preferences> store = Preferences::open(dir.path());
    const ManualProgressClock progressClock;
    GameProgressService progress([store] { return store; }, progressClock);
    ManualMascotClock mascotClock;
    SeededRandomSource random(3);
    MascotBuddyService mascot(progress, mascotClock, random);
    ManualFrameClock frames;

    QWidget window;
    LWLocalizations::markScope(&window, createLocale(QStringLiteral("en")));
    LoomworkTheme::markBrightness(&window, false);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    WorldMapEnvironment env;
    env.progress = &progress;
    env.mascot = &mascot;
    env.mascotView.frames = &frames;
    env.frames = &frames;
    auto* map = new WorldMapHome({}, new QWidget, env, &window);
    layout->addWidget(map);
    window.resize(1280, 800);
    window.show();
    // The first frames: layers drawn, progress loaded.
    for (int i = 0; i < 20; ++i) {
        frames.step(16);
        QCoreApplication::processEvents();
    }
    const WorldMapView::PaintCounts before = map->map()->paintCounts();

    std::vector<double> wall, cpu;
    double dirtyShare = 0;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        frames.step(16);
        QCoreApplication::processEvents();
        wall.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - c0);
        double area = 0;
        for (const QRect& r : map->map()->lastDirty()) area += double(r.width()) * r.height();
        dirtyShare += area / (double(map->map()->width()) * map->map()->height());
    }
    const WorldMapView::PaintCounts after = map->map()->paintCounts();
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    const auto at = [](const std::vector<double>& v, double q) { return v[std::min(v.size() - 1, size_t(q * v.size()))]; };
    const bool stillKept = after.waves == before.waves && after.rainbow == before.rainbow &&
                           after.trail == before.trail && after.compass == before.compass &&
                           after.islands == before.islands;
    std::printf("world map 1280x800, %d frames of 16 ms (the machine may be busy with other builds)\n", count);
    std::printf("  wall: median %.2f ms, p99 %.2f ms, worst %.2f ms; goal p99 < 8 ms: %s\n", at(wall, 0.5),
                at(wall, 0.99), wall.back(), at(wall, 0.99) < 8 ? "met" : "missed");
    std::printf("  cpu:  median %.2f ms, p99 %.2f ms, worst %.2f ms; goal p99 < 8 ms: %s\n", at(cpu, 0.5),
                at(cpu, 0.99), cpu.back(), at(cpu, 0.99) < 8 ? "met" : "missed");
    std::printf("  a tick repaints %.1f %% of the map on average\n", 100 * dirtyShare / count);
    std::printf("  still layers drawn during the ticks: waves %d, rainbow %d, trail %d, compass %d, islands %d; "
                "goal none: %s\n",
                after.waves - before.waves, after.rainbow - before.rainbow, after.trail - before.trail,
                after.compass - before.compass, after.islands - before.islands, stillKept ? "met" : "missed");
    delete map;
    return 0;
}
