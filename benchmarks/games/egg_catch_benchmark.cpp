// Egg catch's two figures.
//
// A seeded eight-round solo game at 1280 x 800: every frame is one 16 ms
// step of the manual game time (the field's frame, the delayed steps) plus
// the paint of the whole control into an image on the software rasteriser
// (goal: p99 under 8 ms), in thread CPU time. Between frames, untimed, the
// basket is moved under the right egg, so the game runs through catches,
// their effects and the drops that follow to its end.
//
// One engine step with three eggs falling and crack and catch effects
// playing (goal: p99 under 50 µs), in thread CPU time over many steps.
//
// Usage: QT_QPA_PLATFORM=offscreen egg_catch_benchmark [steps]

#include "benchmarks/games/arcade_frame_benchmark.h"

#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"
#include "app/custom_code/games/frame/manual_game_time.h"

#include <QApplication>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

using namespace quillon;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(100, std::atoi(argv[1])) : 20000;

    // ---- a whole game
    ManualGameTime time;
    SeededRandomSource random(17);
    GameContext game;
    game.frames = &time.frames;
    game.delays = &time.delays;
    game.random = &random;
    EggCatchGameControl::Args args;
    args.width = 1280;
    args.height = 800;
    args.suppressCompletion = true;
    EggCatchGameControl control(args, game);
    control.resize(1280, 800);
    control.show();
    QImage target(QSize(1280, 800), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    int withEggs = 0;
    for (int i = 0; i < 60 * 120 && !control.rules().ended(); ++i) {
        if (EggCatchFlameGame* field = control.engine())
            for (const EggCatchFlameGame::FallingEgg& e : field->eggs())
                if (e.data.isCorrect) field->setBasketXForTest(e.swayX());
        const double t0 = bench::threadCpuMs();
        time.step(ManualGameTime::kFrameMs);
        {
            QPainter painter(&target);
            control.paintScreen(painter);
        }
        frames.push_back(bench::threadCpuMs() - t0);
        if (control.engine() && !control.engine()->eggs().empty()) ++withEggs;
    }
    const double p50 = bench::percentile(frames, 0.5), p99 = bench::percentile(frames, 0.99);
    std::printf("egg catch, a seeded eight-round game at 1280x800, %zu frames (%d with eggs falling), thread CPU time\n",
                frames.size(), withEggs);
    std::printf("  rounds %d/%d, score %d, ended %s\n", control.rules().roundIndex(), control.rules().totalRounds(),
                control.rules().score(), control.rules().isComplete() ? "complete" : "not complete");
    std::printf("  frame: p50 %.3f ms, p99 %.3f ms (goal p99 < 8 ms: %s)\n", p50, p99, p99 < 8 ? "met" : "missed");

    // ---- one engine step
    SeededRandomSource r(5);
    int caught = 0, cracked = 0;
    EggCatchFlameGame field(r, [&](bool, int) { ++caught; }, [&](int) { ++cracked; });
    field.resize(QSizeF(1256, 620));
    field.loadOnce();
    const QList<EggData> eggs = {{QStringLiteral("zhōng"), true}, {QStringLiteral("guó"), false},
                                 {QStringLiteral("？"), false}};
    std::vector<double> stepUs;
    stepUs.reserve(size_t(steps));
    for (int i = 0; i < steps; ++i) {
        if (field.eggs().empty()) field.dropEggs(eggs);
        const double t0 = bench::threadCpuMs();
        field.update(StepLoop::kFrameSeconds);
        stepUs.push_back((bench::threadCpuMs() - t0) * 1000);
    }
    const double s50 = bench::percentile(stepUs, 0.5), s99 = bench::percentile(stepUs, 0.99);
    std::printf("egg catch engine, %d steps (%d caught, %d cracked), thread CPU time\n", steps, caught, cracked);
    std::printf("  step: p50 %.2f us, p99 %.2f us (goal p99 < 50 us: %s)\n", s50, s99, s99 < 50 ? "met" : "missed");
    return 0;
}
