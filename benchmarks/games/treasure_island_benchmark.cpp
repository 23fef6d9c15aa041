// The treasure island's map frame, on the frame harness: the sea, every
// route (four sailed with their gold dots, three ahead with their pearls),
// the glows, the eight markers, pictures and names, the ship and the GO
// marker on island 4, and the header; the pearls flow and the current
// island's glow pulses as on screen. Beside each size's frames: whether the
// pictures and glows are made once per size (goal: none made during the
// timed frames, after a whole pulse to warm up).
//
// Usage: QT_QPA_PLATFORM=offscreen treasure_island_benchmark [frames a size] | --smoke

#include "app/custom_code/games/treasure_island/island_question_sheet.h"
#include "app/custom_code/games/treasure_island/treasure_island_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include <QApplication>

#include <memory>

using namespace quillon;

namespace {

bench::GameRound fourIslandsCleared(bench::BenchGame& game, bench::BenchWindow& window) {
    TreasureIslandControl::Args args;
    args.size = window.size();
    auto* control = new TreasureIslandControl(std::move(args), game.context);
    window.open(control);
    // Four islands cleared: the ship lies at island 4 under the GO marker.
    for (int i = 0; i < 4; ++i) {
        control->tapGo();
        IslandQuestionSheet* sheet = control->sheet();
        if (!sheet) break;
        sheet->tapChoice(int(sheet->question().choices.indexOf(sheet->question().correctAnswer)));
        game.time.advance(800);
        game.time.advance(2500);
        bench::BenchWindow::settle();
    }
    // A whole pulse (there and back) and a wave before the timed frames: every glow has been made.
    for (int i = 0; i < 160; ++i) {
        game.time.step(16);
        QCoreApplication::processEvents();
    }
    auto made = std::make_shared<std::pair<int, int>>();
    bench::GameRound round;
    round.what = QStringLiteral("the sea map with four islands cleared, the ship under the GO marker, the pearls "
                                "flowing and the glow pulsing");
    round.beforeTimed = [control, made] {
        *made = {control->mapPainter().pictures().madeCount(), control->mapPainter().glows().blurCount()};
    };
    round.report = [control, made](int) {
        const int pictures = control->mapPainter().pictures().madeCount() - made->first;
        const int blurs = control->mapPainter().glows().blurCount() - made->second;
        std::printf("    pictures made during the frames: %d, glows blurred: %d (goal none: %s)\n", pictures, blurs,
                    bench::noteGoal(pictures == 0 && blurs == 0) ? "met" : "MISSED");
    };
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench bench("treasure island", argc, argv);
    bench.run(fourIslandsCleared);
    return bench::finish("treasure_island_benchmark");
}
