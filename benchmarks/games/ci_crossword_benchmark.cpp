// The word crossword's frame, on the frame harness: a solo board opened from
// the hub's page, the pupil selecting a word's blank and picking a wrong tile
// every 40 frames, so the word shakes for most of the run while the clock
// runs; no blank is filled, so the board stays.
//
// Usage: QT_QPA_PLATFORM=offscreen ci_crossword_benchmark [frames] | --smoke

#include "app/custom_code/games/ci_crossword/ci_crossword_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include <QApplication>

using namespace quillon;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench bench("word crossword", argc, argv);
    bench.run([](bench::BenchGame& game, bench::BenchWindow& window) {
        auto* control = bench::openHubGame<CiCrosswordControl>(game, window, QStringLiteral("crossword"));
        bench::GameRound round;
        round.what = QStringLiteral("a solo board, a blank selected and a wrong tile picked every 40 frames (the word "
                                    "shakes), the clock running");
        round.play = [control](int i) {
            const CiCrosswordRules& rules = control->rules();
            if (rules.puzzles().isEmpty()) return;
            const CiCrosswordControl::Layout l = control->layout();
            if (i % 40 == 0) {
                const int puzzle = (i / 40) % int(rules.puzzles().size());
                bench::click(control, l.cells.at(puzzle).at(rules.puzzles().at(puzzle).blankIndex).center());
            } else if (i % 40 == 1 && rules.selected() >= 0) {
                const QString answer = rules.puzzles().at(rules.selected()).answer;
                for (int t = 0; t < rules.pool().size(); ++t)
                    if (rules.pool().at(t) != answer) {
                        bench::click(control, l.tiles.at(t).center());
                        break;
                    }
            }
        };
        round.ended = [control] { return control->rules().isFinished(); };
        return round;
    });
    return bench::finish("ci_crossword_benchmark");
}
