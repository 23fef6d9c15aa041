// Flip memory's frame, on the frame harness: the 4 x 5 board (level6x6) of
// ten characters of the shipped word database, their faces drawn from their
// strokes. Every 45th frame the pupil turns two cards (a pair or not), so
// cards are always turning, bouncing and turning back; the first frame a
// face shows draws its strokes once, the frames after copy the face.
//
// Usage: QT_QPA_PLATFORM=offscreen flip_memory_benchmark [frames] | --smoke

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/flip_memory/flip_game_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"
#include "benchmarks/support/shipped_data.h"

#include <QApplication>

using namespace quillon;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench bench("flip memory", argc, argv);
    // Ten characters with many strokes, as a lesson's cards.
    const QList<ZiDataStruct> heavy = bench::shippedCharacters(QStringLiteral("騶學國龍書讀聽機親鐘"));
    LWAppState& state = LWAppState::instance();
    bench.run([&](bench::BenchGame& game, bench::BenchWindow& window) {
        state.setZiCardList({ZiCardStruct({.word = QStringLiteral("bench"), .ziData = heavy})});
        game.context.appState = &state;
        auto* control = new FlipGameControl(window.size(), GameLevel::level6x6, true, false, std::nullopt, nullptr,
                                            game.context);
        window.open(control);
        int drawn = 0;
        for (const FlipCard& c : control->rules().cards()) drawn += FlipMemory::hasStrokeDrawing(c.ziData) ? 1 : 0;
        bench::GameRound round;
        round.what = QStringLiteral("the 4x5 board, %1 of %2 faces drawn from strokes, two cards turned every 45 "
                                    "frames")
                         .arg(drawn)
                         .arg(control->rules().cards().size());
        round.play = [control](int i) {
            if (i % 45 != 10) return;
            const int next = 3 * (i / 45);
            const int cards = int(control->rules().cards().size());
            control->tapCard(next % cards);
            control->tapCard((next + 7) % cards);
        };
        round.ended = [control] { return control->rules().isComplete(); };
        return round;
    });
    return bench::finish("flip_memory_benchmark");
}
