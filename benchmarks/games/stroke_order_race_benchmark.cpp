// The stroke order race's figures.
//
// The board on the frame harness with 騶 of the shipped word database (20
// strokes): ten strokes done with their badges before the timed frames, then
// a wrong tap every 40 frames (its red feedback shows for 500 ms) and the
// next right stroke every 120, so every layer and badge is drawn and the
// feedback keeps coming and going.
//
// The hit test alone over every median with no stroke done (goal: p99 under
// 100 us a tap), in UI-thread CPU time.
//
// Usage: QT_QPA_PLATFORM=offscreen stroke_order_race_benchmark [frames a size] | --smoke

#include "app/app_state/lw_app_state.h"
#include "app/backend/schema/structs/zi_card_struct.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"
#include "benchmarks/support/shipped_data.h"

#include <QApplication>

#include <cstdio>
#include <vector>

using namespace quillon;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench bench("stroke order race", argc, argv);
    const QList<ZiDataStruct> zou = bench::shippedCharacters(QStringLiteral("騶"), QStringLiteral("zou1"));
    LWAppState::instance().setZiCardList({ZiCardStruct({.word = zou.first().zi(), .ziData = zou})});
    QList<QList<QPointF>> medians;
    double side = 0;
    bench.run([&](bench::BenchGame& game, bench::BenchWindow& window) {
        game.context.appState = &LWAppState::instance();
        auto* control = new StrokeOrderRaceControl({}, game.context);
        window.open(control);
        for (int s = 0; s < 10; ++s) {
            control->tapStroke(s);
            game.time.advance(350);
        }
        medians = control->rules().medians();
        side = control->layout().board.width();
        bench::GameRound round;
        round.what = QStringLiteral("騶 (%1 strokes), ten done with their badges, a wrong tap every 40 frames, the "
                                    "next right stroke every 120")
                         .arg(control->rules().strokeCount());
        round.play = [control](int i) {
            const StrokeOrderRaceRules& rules = control->rules();
            if (rules.characterDone()) return;
            if (i % 120 == 60) control->tapStroke(rules.currentStroke());
            else if (i % 40 == 0) control->tapStroke(rules.strokeCount() - 1);
        };
        return round;
    });

    // The hit test: each sample is 100 taps spread over the board.
    const QSet<int> none;
    std::vector<double> perTapUs;
    volatile int sink = 0;
    int points = 0;
    for (const auto& m : medians) points += int(m.size());
    for (int sample = 0; sample < (bench.smoke() ? 20 : 2000) && side > 0; ++sample) {
        const double t0 = bench::threadCpuMs();
        for (int i = 0; i < 100; ++i) {
            const QPointF at((sample * 37 + i * 11) % int(side), (sample * 53 + i * 7) % int(side));
            sink = sink + findNearestStroke(medians, none, at, side);
        }
        perTapUs.push_back((bench::threadCpuMs() - t0) * 1000 / 100);
    }
    std::printf("hit test, %d medians of %d points in all, none done, samples of 100 taps, UI-thread CPU: p50 %.2f us\n",
                int(medians.size()), points, bench::percentile(perTapUs, 0.5));
    bench::printAgainstGoal("  a tap, p99", bench::percentile(perTapUs, 0.99), 100, "us");
    return bench::finish("stroke_order_race_benchmark");
}
