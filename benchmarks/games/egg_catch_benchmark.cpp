// Egg catch's two figures.
//
// A seeded eight-round solo game on the frame harness: the field's frame,
// the delayed steps and the repaint; the basket is put under the right egg
// on every frame, so the game runs through catches, their effects and the
// drops that follow.
//
// One engine step with three eggs falling and crack and catch effects
// playing (goal: p99 under 50 us), in UI-thread CPU time over many steps.
//
// Usage: QT_QPA_PLATFORM=offscreen egg_catch_benchmark [frames a size] [steps] | --smoke

#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/frame/manual_game_time.h"

#include <QApplication>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

using namespace quillon;

namespace {

// A seeded eight-round solo game, the basket put under the right egg on every frame.
bench::GameRound wholeGame(bench::BenchGame& game, bench::BenchWindow& window) {
    EggCatchGameControl::Args args;
    args.width = window.width();
    args.height = window.height();
    args.suppressCompletion = true;
    auto* control = new EggCatchGameControl(args, game.context);
    window.open(control);
    bench::GameRound round;
    round.what = QStringLiteral("a seeded eight-round solo game, the basket under the right egg, so it runs through "
                                "catches, their effects and the drops that follow");
    round.play = [control](int) {
        if (EggCatchFlameGame* field = control->engine())
            for (const EggCatchFlameGame::FallingEgg& e : field->eggs())
                if (e.data.isCorrect) field->setBasketXForTest(e.swayX());
    };
    round.ended = [control] { return control->rules().ended(); };
    round.report = [control](int) {
        std::printf("    rounds %d/%d, score %d\n", control->rules().roundIndex(), control->rules().totalRounds(),
                    control->rules().score());
    };
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench frames("egg catch", argc, argv);
    const int steps = frames.smoke() ? 100 : argc > 2 ? std::max(100, std::atoi(argv[2])) : 20000;
    frames.run(wholeGame, 17);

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
    std::printf("egg catch engine, %d steps (%d caught, %d cracked), UI-thread CPU: p50 %.2f us\n", steps, caught,
                cracked, bench::percentile(stepUs, 0.5));
    bench::printAgainstGoal("  step p99", bench::percentile(stepUs, 0.99), 50, "us");
    return bench::finish("egg_catch_benchmark");
}
