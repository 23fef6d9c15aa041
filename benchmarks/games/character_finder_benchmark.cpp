// The character finder's frame, on the frame harness: a solo board opened
// from the hub's page, the pupil selecting a cell every 20 frames and
// clearing it with the next, and finding a hidden word every 100 frames (one
// is left hidden, so the board runs on); the clock ticks every second.
//
// Usage: QT_QPA_PLATFORM=offscreen character_finder_benchmark [frames] | --smoke

#include "app/custom_code/games/character_finder/character_finder_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include <QApplication>

using namespace quillon;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench bench("character finder", argc, argv);
    bench.run([](bench::BenchGame& game, bench::BenchWindow& window) {
        auto* control = bench::openHubGame<CharacterFinderControl>(game, window, QStringLiteral("character_finder"));
        bench::GameRound round;
        round.what = QStringLiteral("a solo board, a cell selected and cleared every 20 frames, a word found every "
                                    "100, the clock ticking");
        round.play = [control](int i) {
            const QList<PlacedWord>& placed = control->rules().board().placed;
            const int found = int(control->rules().found().size());
            if (i % 100 == 50 && found + 1 < placed.size()) {
                const PlacedWord& w = placed[found];
                bench::click(control, control->cellRect(w.horizontal ? w.startRow : w.startRow + 1,
                                                        w.horizontal ? w.startCol + 1 : w.startCol)
                                          .center());
                bench::click(control, control->cellRect(w.startRow, w.startCol).center());
            } else if (i % 20 == 0) {
                bench::click(control, control->cellRect(0, 0).center());
            } else if (i % 20 == 1) {
                bench::click(control, control->cellRect(5, 5).center());
            }
        };
        round.ended = [control] { return control->rules().isOver(); };
        return round;
    });
    return bench::finish("character_finder_benchmark");
}
