// Bird nest's two figures.
//
// The play screen on the frame harness while the egg is dragged across the
// drifting nests, lighting each one it passes over, and dropped on the right
// nest every 150 frames (the bounce and the celebrating nest follow, and the
// next character 1.2 s later).
//
// Judging a right drop and loading the next question (its nest options
// drawn among a lesson of 200 characters), on the rules alone (goal: p99
// under 0.2 ms), in UI-thread CPU time over many drops.
//
// Usage: QT_QPA_PLATFORM=offscreen bird_nest_benchmark [frames a size] [drops] | --smoke

#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillon;

namespace {

// The egg dragged across the drifting nests and back on a slow wave, dropped on the right nest every 150 frames.
bench::GameRound dragging(bench::BenchGame& game, bench::BenchWindow& window) {
    BirdGameRules::usedCharacters().clear();
    BirdGameControl::Args args;
    args.size = window.size();
    auto* control = new BirdGameControl(args, game.context);
    window.open(control);
    game.time.advance(400);
    auto down = std::make_shared<bool>(false);
    auto counts = std::make_shared<std::pair<int, int>>();  // hovering, bouncing
    bench::GameRound round;
    round.what = QStringLiteral("the play screen, the egg dragged across the drifting nests (each lit as it passes) "
                                "and dropped on the right nest every 150 frames");
    round.play = [control, down](int i) {
        const BirdGameControl::Layout l = control->layout();
        const int phase = i % 150;
        if (phase < 110 && control->rules().canDrag()) {
            if (!*down) {
                bench::mouse(control, QEvent::MouseButtonPress, l.egg.center());
                *down = true;
            }
            const double t = phase / 110.0;
            const QPointF at(l.egg.center().x() + (l.nestArea.right() - 80 - l.egg.center().x()) * std::sin(M_PI * t),
                             l.nestArea.top() + l.nestArea.height() * (0.2 + 0.6 * t));
            bench::mouse(control, QEvent::MouseMove, at);
        } else if (*down) {
            const QPointF at = control->nestBox(control->rules().correctNestIndex()).center();
            bench::mouse(control, QEvent::MouseMove, at);
            bench::mouse(control, QEvent::MouseButtonRelease, at, Qt::NoButton);
            *down = false;
        }
    };
    round.beforeTimed = [counts] { *counts = {}; };
    round.reset = [control, counts](int) {
        counts->first += control->hoveredNest() >= 0;
        counts->second += control->eggScale() != 1.0;
        if (control->rules().gameCompleted()) {
            BirdGameRules::usedCharacters().clear();
            control->restart();
        }
    };
    round.report = [counts](int) {
        std::printf("    frames with a nest lit under the egg: %d, with the egg bouncing: %d\n", counts->first,
                    counts->second);
    };
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench frames("bird nest", argc, argv);
    const int drops = frames.smoke() ? 20 : argc > 2 ? std::max(10, std::atoi(argv[2])) : 5000;
    frames.run(dragging);

    // ---- judging a drop and loading the next question
    QList<ZiDataStruct> lesson;
    for (int i = 0; i < 200; ++i)
        lesson.append(ZiDataStruct({.zi = QString(QChar(0x4E00 + i)), .pinyin = QStringLiteral("yi%1").arg(i % 4 + 1)}));
    SeededRandomSource drawRandom(3);
    ManualDelayScheduler delays;
    BirdGameRules rules(std::nullopt, false, std::nullopt, drawRandom, &delays, nullptr);
    rules.lesson = [lesson] { return lesson; };
    std::vector<double> judged;
    rules._initializeGame();
    for (int i = 0; i < drops; ++i) {
        if (rules.gameCompleted() || rules.queue().isEmpty()) {
            BirdGameRules::usedCharacters().clear();
            rules._initializeGame();
        }
        // The drop, then its delayed steps (the sound and, 1.2 s on, the next question) run at once.
        const double t0 = bench::threadCpuMs();
        rules._onDragToNest(rules.correctNestIndex());
        delays.advance(BirdNest::kNextAfterRightMs);
        judged.push_back(bench::threadCpuMs() - t0);
        delays.advance(BirdNest::kPinyinDelayMs);
    }
    std::printf("bird nest drop judged and next question loaded, 200 characters, %d drops, UI-thread CPU: p50 %.4f ms\n",
                drops, bench::percentile(judged, 0.5));
    bench::printAgainstGoal("  a drop, p99", bench::percentile(judged, 0.99), 0.2, "ms");
    return bench::finish("bird_nest_benchmark");
}
