// Fill in the blanks' frame, on the frame harness: the daily learning task's
// paragraph, the pupil choosing a word and putting it in a blank every 20
// frames, and taking a filled blank's word back every 60 (so the paragraph
// is never all filled and nothing is submitted).
//
// Usage: QT_QPA_PLATFORM=offscreen fill_in_blank_benchmark [frames] | --smoke

#include "app/custom_code/games/fill_in_blank/fill_in_blank_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include <QApplication>

using namespace quillon;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench bench("fill in the blanks", argc, argv);
    bench.run([](bench::BenchGame& game, bench::BenchWindow& window) {
        auto* control = new FillInBlankControl(window.size(), true, [] {}, game.context);
        window.open(control);
        for (int i = 0; i < 200 && control->isLoading(); ++i) bench::BenchWindow::settle();
        bench::GameRound round;
        round.what = QStringLiteral("the daily task's paragraph, a word put in a blank every 20 frames, one taken "
                                    "back every 60");
        round.play = [control](int i) {
            const FillInBlankControl::Layout l = control->layout();
            if (l.blankRects.isEmpty() || l.choiceRects.isEmpty()) return;
            const int blank = (i / 20) % int(l.blankRects.size());
            if (i % 60 == 40) {
                bench::click(control, l.blankRects.at(blank).center());  // a filled blank gives its word back
            } else if (i % 20 == 0) {
                bench::click(control, l.choiceRects.at((i / 20) % int(l.choiceRects.size())).center());
            } else if (i % 20 == 1) {
                bench::click(control, l.blankRects.at(blank).center());
            }
        };
        round.ended = [control] { return control->rules().submitted(); };
        return round;
    });
    return bench::finish("fill_in_blank_benchmark");
}
