// Frame times of the flash-card screen at 1280x800 on the software
// rasteriser, the screen opened in a shown window on the shipped assets
// (goal: p99 at or under 16 ms on the wall clock):
//
//   swipe  each frame of a card flying out (200 ms at 60 Hz, 12 steps and
//          the frame that starts it: the card's picture is taken, and the
//          frame once the next card is at the front), 30 swipes;
//   rest   the frame in which the live card replaces its picture, once the
//          stack has come to rest after a swipe (nothing moves then);
//   flip   each frame of a card turning over (800 ms at 60 Hz, 48 steps and
//          the frame that starts it), 30 turns.
//
// Each frame is the step and the repaint Qt makes of what it marked dirty.
// The cards are word cards of two characters of the shipped word database.
// Prints p50, p99 and the worst frame on the wall clock, the UI thread's and
// the process's CPU time.
//
// Usage: QT_QPA_PLATFORM=offscreen flip_card_benchmark [rounds, 30 by default;
//        fewer for a run under a profiler] | --smoke

#include "app/custom_code/widgets/flip_card_control/card_flip_view.h"
#include "app/custom_code/widgets/flip_card_control/card_stack_swiper.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/bench_window.h"
#include "benchmarks/support/card_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVariantAnimation>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace quillon;

namespace {

// One frame: the step, then the repaint Qt makes of what it marked dirty, flushed to the platform.
void frame(const std::function<void()>& step) {
    step();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The pupil's pause between two actions, in which the stack gets ready.
void rest(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool smoke = bench::isSmokeRun(argc, argv);
    const int rounds = smoke ? 2 : argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 30;
    QStringList words;
    for (int round = 0; round < 6; ++round)
        words << QStringLiteral("学校") << QStringLiteral("朋友") << QStringLiteral("公园") << QStringLiteral("老师")
              << QStringLiteral("天气") << QStringLiteral("同学");
    bench::CardScreenBench screen(bench::shippedWordCards(words));
    bench::BenchWindow window(QSize(1280, 800));
    FlipCardControl* control = screen.open(window);
    rest(400);
    frame([] {});  // warm up

    bench::FrameTimes swipe, flip, reveal;
    for (int i = 0; i < rounds; ++i) {
        CardFlipView* card = control->topFlipCard();
        if (!card) break;
        // Turn over and back: every frame of the 800 ms turn.
        QVariantAnimation* turn = card->turnAnimation();
        flip.measure([&] { frame([card] { card->toggleCard(); }); });
        for (int s = 1; s <= 48; ++s)
            flip.measure([&] { frame([turn, s] { turn->setCurrentTime(turn->duration() * s / 48); }); });
        card->toggleCard();
        turn->setCurrentTime(turn->duration());
        rest(400);

        CardStackSwiper* swiper = control->swiper();
        swipe.measure([&] { frame([swiper] { swiper->swipe(SwipeDirection::right); }); });
        for (int s = 1; s <= 12; ++s) swipe.measure([&] { frame([swiper, s] { swiper->setFlyOut(s / 12.0); }); });
        // The stack moves on; the next card comes to the front.
        QElapsedTimer settle;
        settle.start();
        while (swiper->isAnimating() && settle.elapsed() < 2000) QCoreApplication::processEvents();
        swipe.measure([&] { frame([] {}); });
        // The live card takes the place of its picture once the stack rests (not a frame of the swipe).
        reveal.measure([&] { frame([swiper] { swiper->reveal(); }); });
        rest(400);
    }
    std::printf("flash-card screen at 1280x800, word cards of the shipped word database, %d rounds, load average %s\n",
                rounds, qPrintable(bench::loadAverage()));
    std::printf("swipe: %zu frames\n", swipe.size());
    swipe.print("  ", bench::Clock::wall, 16);
    std::printf("flip: %zu frames\n", flip.size());
    flip.print("  ", bench::Clock::wall, 16);
    std::printf("rest (the live card replaces its picture; no frame of either): %zu frames\n", reveal.size());
    const bench::Spread r = reveal.spread(bench::Clock::wall);
    std::printf("  wall p50 %.3f ms, p99 %.3f ms, worst %.3f ms\n", r.p50, r.p99, r.worst);
    window.navigator()->pop();
    bench::BenchWindow::settle();
    return bench::finish("flip_card_benchmark");
}
