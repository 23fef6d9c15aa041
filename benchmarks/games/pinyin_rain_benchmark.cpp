// Pinyin rain's frame, on the frame harness: a solo game from the hub's page,
// the snow, the falling character with its glow and trail, and after each
// answer the feedback chip and the float text: a right answer every 60th
// frame (level-ups included), the others falling on.
//
// Usage: QT_QPA_PLATFORM=offscreen pinyin_rain_benchmark [frames] | --smoke

#include "app/custom_code/games/pinyin_rain/pinyin_rain_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include <QApplication>

using namespace quillon;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench bench("pinyin rain", argc, argv);
    bench.run([](bench::BenchGame& game, bench::BenchWindow& window) {
        auto* control = bench::openHubGame<PinyinRainControl>(game, window, QStringLiteral("pinyin_rain"));
        bench::GameRound round;
        round.what = QStringLiteral("a solo game, the snow and a falling character, a right answer every 60 frames "
                                    "(the feedback chip, the float text, level-ups)");
        round.play = [control](int i) {
            if (i % 60 == 30) control->tapChoice(control->rules().correctIndex());
        };
        round.ended = [control] { return control->rules().isOver(); };
        return round;
    });
    return bench::finish("pinyin_rain_benchmark");
}
