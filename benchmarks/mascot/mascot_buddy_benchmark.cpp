// Frame times of a flash-card page with the floating panda bobbing and
// glowing, at 1280x800 on the software rasteriser, the page in a shown
// window on the shipped assets (goal: p99 at or under 8 ms of the process's
// CPU time). Each frame steps the frame clock by 16 ms and lets Qt repaint
// what the panda marked dirty. Prints p50, p99 and the worst frame on the
// three clocks, and the area asked to repaint per tick beside the window's.
//
// Usage: QT_QPA_PLATFORM=offscreen mascot_buddy_benchmark [--smoke]

#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/util/random_source.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/bench_window.h"
#include "benchmarks/support/card_screen.h"

#include <QApplication>

#include <cstdio>

using namespace quillon;


int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int frameCount = bench::isSmokeRun(argc, argv) ? 10 : 600;
    bench::CardScreenBench screen(bench::shippedWordCards({QStringLiteral("学校"), QStringLiteral("朋友"),
                                                            QStringLiteral("公园")}));
    ManualFrameClock frames;
    ManualMascotClock mascotClock;
    SeededRandomSource random(1);
    MascotBuddyService mascot(*screen.progress, mascotClock, random);
    GameContext game;
    game.progress = screen.progress.get();
    game.delays = &screen.delays;
    game.frames = &frames;
    game.random = &random;
    screen.env.game = &game;
    screen.env.mascot = &mascot;
    screen.env.mascotView.places = Preferences::open(screen.folder());
    bench::BenchWindow window(QSize(1280, 800));
    FlipCardControl* control = screen.open(window);
    MascotBuddyWidget* panda = control->findChild<MascotBuddyWidget*>();
    if (!panda) {
        std::printf("no floating panda on the flash-card page\n");
        return 1;
    }

    // Ten seconds of bobbing (five bobs, nearly seven breaths of the glow), a
    // line popping in half way so the bubble and the reaction count too.
    bench::FrameTimes tick;
    double area = 0;
    for (int i = 0; i < frameCount; ++i) {
        if (i == frameCount / 2) mascot.onTap();
        tick.measure([&] {
            frames.step(16);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        });
        area += panda->lastTickArea();
    }
    const double windowArea = 1280.0 * 800.0;
    std::printf("the floating panda on the flash-card page, 1280x800, %zu frames of 16 ms, load average %s\n",
                tick.size(), qPrintable(bench::loadAverage()));
    tick.print("  ", bench::Clock::process, 8);
    std::printf("  repainted per tick: %.0f square units on average, %.1f %% of the window's %.0f\n",
                area / double(tick.size()), 100.0 * area / double(tick.size()) / windowArea, windowArea);
    window.navigator()->pop();
    bench::BenchWindow::settle();
    return bench::finish("mascot_buddy_benchmark");
}
