// The world map home's animated frame on the software rasteriser at the
// games' three sizes (goal: p99 at or under 8 ms of the process's CPU time),
// and whether its still parts are drawn again on the animation's ticks
// (goal: never).
//
// A window as the app root makes it shows the map with the floating panda,
// all on one manual frame clock. Every frame steps the clock by 16 ms (the
// clouds and sea items float, the sparkles and island glows pulse, the panda
// bobs) and lets the window repaint what the tick marked, as the backing
// store does. Prints the median, p99 and worst frame on the three clocks,
// the share of the map a tick repaints, and the still layers' draw counts.
//
// Usage: QT_QPA_PLATFORM=offscreen world_map_benchmark [frames a size] | --smoke

#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/custom_code/widgets/world_map_home/world_map_home.h"
#include "app/custom_code/widgets/world_map_home/world_map_view.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/random_source.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"
#include "benchmarks/support/shipped_data.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace quillon;

namespace {

// The map at one size: its frames beside the goal, the share a tick
// repaints, and whether the still layers were drawn again.
void mapAtSize(const bench::FrameSize& size, int count) {
    QTemporaryDir dir;
    const std::shared_ptr<Preferences> store = Preferences::open(dir.path());
    const ManualProgressClock progressClock;
    GameProgressService progress([store] { return store; }, progressClock);
    ManualMascotClock mascotClock;
    SeededRandomSource random(3);
    MascotBuddyService mascot(progress, mascotClock, random);
    ManualFrameClock frames;
    WorldMapEnvironment env;
    env.progress = &progress;
    env.mascot = &mascot;
    env.mascotView.frames = &frames;
    env.frames = &frames;
    bench::BenchWindow window(size.size);
    auto* map = new WorldMapHome({}, new QWidget, env);
    window.open(map);
    // The first frames: layers drawn, progress loaded.
    for (int i = 0; i < 20; ++i) {
        frames.step(16);
        QCoreApplication::processEvents();
    }
    const WorldMapView::PaintCounts before = map->map()->paintCounts();
    bench::FrameTimes times;
    double dirtyShare = 0;
    for (int i = 0; i < count; ++i) {
        times.measure([&] {
            frames.step(16);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        });
        double area = 0;
        for (const QRect& r : map->map()->lastDirty()) area += double(r.width()) * r.height();
        dirtyShare += area / (double(map->map()->width()) * map->map()->height());
    }
    const WorldMapView::PaintCounts after = map->map()->paintCounts();
    const bool stillKept = after.waves == before.waves && after.rainbow == before.rainbow &&
                           after.trail == before.trail && after.compass == before.compass &&
                           after.islands == before.islands;
    std::printf("  %s, %d frames, load average %s\n", size.name, count, qPrintable(bench::loadAverage()));
    times.print("    ", bench::Clock::process, 8);
    std::printf("    a tick repaints %.1f %% of the map on average\n", 100 * dirtyShare / count);
    std::printf("    still layers drawn during the ticks: waves %d, rainbow %d, trail %d, compass %d, islands %d "
                "(goal none: %s)\n",
                after.waves - before.waves, after.rainbow - before.rainbow, after.trail - before.trail,
                after.compass - before.compass, after.islands - before.islands,
                bench::noteGoal(stillKept) ? "met" : "MISSED");
    window.navigator()->pop();
    bench::BenchWindow::settle();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    bench::useShippedAssets();
    const int count = bench::isSmokeRun(argc, argv) ? 5 : argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    std::printf("world map home with the floating panda, frames of 16 ms\n");
    for (const bench::FrameSize& size : bench::gameFrameSizes()) mapAtSize(size, count);
    return bench::finish("world_map_benchmark");
}
