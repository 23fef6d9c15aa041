// The sentence builder's frame, on the frame harness: a solo game from the
// hub's page, the pupil tapping a word tile into the next slot every 15
// frames and now and then one back out, so each sentence is built, judged
// (the right sentence shown or the tiles shaking) and followed by the next
// sliding in; the stopwatch runs throughout.
//
// Usage: QT_QPA_PLATFORM=offscreen sentence_builder_benchmark [frames] | --smoke

#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include <QApplication>

using namespace quillon;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench bench("sentence builder", argc, argv);
    bench.run([](bench::BenchGame& game, bench::BenchWindow& window) {
        auto* control = bench::openHubGame<SentenceBuilderControl>(game, window, QStringLiteral("sentence_builder"));
        bench::GameRound round;
        round.what = QStringLiteral("a solo game, a tile tapped into its slot every 15 frames and one back out every "
                                    "105, each sentence judged and the next sliding in");
        round.play = [control](int i) {
            if (i % 15 != 0) return;
            const SentenceBuilderControl::Layout l = control->layout();
            const QStringList& pool = control->rules().pool();
            if (i % 105 == 0) {
                for (int s = 0; s < control->rules().answerSlots().size() && s < l.slotRects.size(); ++s)
                    if (control->rules().answerSlots().at(s)) {
                        bench::click(control, l.slotRects.at(s).center());
                        return;
                    }
            }
            for (int p = 0; p < pool.size() && p < l.poolRects.size(); ++p)
                if (!pool.at(p).isEmpty()) {
                    bench::click(control, l.poolRects.at(p).center());
                    return;
                }
        };
        round.ended = [control] { return control->over(); };
        return round;
    });
    return bench::finish("sentence_builder_benchmark");
}
