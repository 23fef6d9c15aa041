// Bubble pop's frame, on the frame harness: a solo board from the hub's page,
// the sky, the light beams, the header, 16 bubbles on their float and the
// found list. A bubble is selected and let go every 40th frame, so its image
// is made again (selected and plain) as in play; nothing is found, so all 16
// float for the whole run.
//
// Usage: QT_QPA_PLATFORM=offscreen bubble_pop_benchmark [frames] | --smoke

#include "app/custom_code/games/bubble_pop/bubble_pop_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include <QApplication>

using namespace quillon;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench bench("bubble pop", argc, argv);
    bench.run([](bench::BenchGame& game, bench::BenchWindow& window) {
        auto* control = bench::openHubGame<BubblePopControl>(game, window, QStringLiteral("bubble_pop"));
        bench::GameRound round;
        round.what = QStringLiteral("a solo board of %1 floating bubbles and the light beams, one selected and let "
                                    "go every 40 frames")
                         .arg(control->rules().bubbles().size());
        round.play = [control](int i) {
            const int bubbles = int(control->rules().bubbles().size());
            if (bubbles > 0 && (i % 40 == 20 || i % 40 == 30)) control->tapBubble((i / 40) % bubbles);
        };
        return round;
    });
    return bench::finish("bubble_pop_benchmark");
}
