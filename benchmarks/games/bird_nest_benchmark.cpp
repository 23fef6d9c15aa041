// Bird nest's two figures.
//
// The play screen at 1280 x 800 while the egg is dragged across the
// drifting nests, lighting each one it passes over, and dropped on the right
// nest every 150 frames (the bounce and the celebrating nest follow, and the
// next character 1.2 s later). Each frame is one 16 ms step of the manual
// game time, the pointer's move and the paint of the whole control into an
// image on the software rasteriser (goal: p99 under 8 ms), in thread CPU time.
//
// Judging a right drop and loading the next question (its nest options
// drawn among a lesson of 200 characters), on the rules alone (goal: p99
// under 0.2 ms), in thread CPU time over many drops.
//
// Usage: QT_QPA_PLATFORM=offscreen bird_nest_benchmark [frames] [drops]

#include "benchmarks/games/arcade_frame_benchmark.h"

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace quillon;

namespace {

void mouse(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 1200;
    const int drops = argc > 2 ? std::max(10, std::atoi(argv[2])) : 5000;

    // ---- the play screen
    ManualGameTime time;
    SeededRandomSource random(11);
    GameContext game;
    game.frames = &time.frames;
    game.delays = &time.delays;
    game.random = &random;
    BirdGameControl::Args args;
    args.size = QSize(1280, 800);
    BirdGameControl control(args, game);
    control.resize(1280, 800);
    time.advance(400);

    QImage target(QSize(1280, 800), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> whole;
    int hovering = 0, bouncing = 0;
    bool down = false;
    for (int i = 0; i < frames; ++i) {
        const BirdGameControl::Layout l = control.layout();
        const double t0 = bench::threadCpuMs();
        time.step(ManualGameTime::kFrameMs);
        const int phase = i % 150;
        if (phase < 110 && control.rules().canDrag()) {
            if (!down) {
                mouse(control, QEvent::MouseButtonPress, l.egg.center(), Qt::LeftButton);
                down = true;
            }
            // Across the nests and back, on a slow wave.
            const double t = phase / 110.0;
            const QPointF at(l.egg.center().x() + (l.nestArea.right() - 80 - l.egg.center().x()) * std::sin(M_PI * t),
                             l.nestArea.top() + l.nestArea.height() * (0.2 + 0.6 * t));
            mouse(control, QEvent::MouseMove, at, Qt::LeftButton);
        } else if (down) {
            const QPointF at = control.nestBox(control.rules().correctNestIndex()).center();
            mouse(control, QEvent::MouseMove, at, Qt::LeftButton);
            mouse(control, QEvent::MouseButtonRelease, at, Qt::NoButton);
            down = false;
        }
        {
            QPainter painter(&target);
            control.paintScreen(painter);
        }
        whole.push_back(bench::threadCpuMs() - t0);
        hovering += control.hoveredNest() >= 0;
        bouncing += control.eggScale() != 1.0;
        if (control.rules().gameCompleted()) {
            BirdGameRules::usedCharacters().clear();
            control.restart();
        }
    }
    const double p50 = bench::percentile(whole, 0.5), p99 = bench::percentile(whole, 0.99);
    std::printf("bird nest play screen, 1280x800, %d frames (thread CPU time)\n", frames);
    std::printf("  frames with a nest lit under the egg: %d, with the egg bouncing: %d\n", hovering, bouncing);
    std::printf("  frame: p50 %.3f ms, p99 %.3f ms (goal p99 < 8 ms: %s)\n", p50, p99, p99 < 8 ? "met" : "missed");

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
    const double j50 = bench::percentile(judged, 0.5), j99 = bench::percentile(judged, 0.99);
    std::printf("bird nest drop judged and next question loaded, 200 characters, %d drops (thread CPU time)\n", drops);
    std::printf("  drop: p50 %.4f ms, p99 %.4f ms (goal p99 < 0.2 ms: %s)\n", j50, j99, j99 < 0.2 ? "met" : "missed");
    return 0;
}
