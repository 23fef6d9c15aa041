// Reading comprehension's frame, on the frame harness: the hub's page with
// the day's passage, the pupil past the reading onto the questions, choosing
// an answer every 30 frames and moving between the three questions every
// 90, the clock ticking every second.
//
// Usage: QT_QPA_PLATFORM=offscreen comprehension_benchmark [frames] | --smoke

#include "app/custom_code/games/comprehension/reading_comprehension_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include <QApplication>
#include <QPushButton>

using namespace quillon;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench bench("reading comprehension", argc, argv);
    bench.run([](bench::BenchGame& game, bench::BenchWindow& window) {
        auto* control = bench::openHubGame<ReadingComprehensionControl>(game, window, QStringLiteral("reading_comprehension"));
        for (int i = 0; i < 200 && control->isLoading(); ++i) bench::BenchWindow::settle();
        control->readyButton()->click();
        bench::BenchWindow::settle();
        bench::GameRound round;
        round.what = QStringLiteral("the day's passage on its questions, an answer chosen every 30 frames, the next or "
                                    "previous question every 90, the clock ticking");
        round.play = [control](int i) {
            if (i % 90 == 45) {
                QPushButton* next = control->nextButton();
                QPushButton* move = next->isEnabled() && next->isVisible() ? next : control->previousButton();
                if (move->isEnabled()) move->click();
            } else if (i % 30 == 0) {
                const QList<QWidget*> cards = control->choiceCards();
                if (!cards.isEmpty()) {
                    QWidget* card = cards.at((i / 30) % cards.size());
                    bench::click(card, QPointF(card->width() / 2.0, card->height() / 2.0));
                }
            }
        };
        round.ended = [control] { return control->submitted(); };
        return round;
    });
    return bench::finish("comprehension_benchmark");
}
