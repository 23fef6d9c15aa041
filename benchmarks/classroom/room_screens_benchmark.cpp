// Frame times of the room game screens at 1280 x 800 on the software
// rasteriser (goal: frame CPU time p99 under 8 ms): the 3-2-1 countdown with
// its pop-ins, "Final Scores" with 30 rows, and the lead's, the pupil's and
// the winner's completion screens while their confetti runs (the winner's
// burst of 120 repeats for 5 s). Every frame steps the manual frame clock by
// 16 ms and paints the screen into an image, as the backing store would.
//
// Usage: QT_QPA_PLATFORM=offscreen room_screens_benchmark [runs]

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/widgets/multiplayer_completion/completion_confetti.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_student_completion_screen.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_teacher_completion_screen.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_winner_screen.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"
#include "app/pages/classroom/countdown_overlay.h"
#include "app/pages/classroom/leaderboard_overlay.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using namespace quillon;

namespace {

// Counts only the CPU time of the calling thread, so waiting and work done on other threads stay
// out of the figure. Seconds and nanoseconds both become milliseconds: 2 s and 5,000,000 ns give
// 2005.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// cpu holds one value in milliseconds per measured frame, with all runs pooled, and is in
// ascending order once measure() returns; report() relies on that order. mostParticles stays 0 for
// a screen without a CompletionConfetti child.
struct Figures {
    std::vector<double> cpu;
    size_t mostParticles = 0;
};

// Makes the screen inside a 1280 x 800 window on the given clock and source.
using Maker = std::function<QWidget*(QWidget* window, const GameContext& game)>;

// Builds a fresh window, clock, random source and screen for each run, so no run starts from the
// state another left. The samples go into one list: 60 frames over 3 runs give 180 values.
Figures measure(const Maker& make, int frames, int runs) {
    Figures f;
    for (int run = 0; run < runs; ++run) {
        QWidget window;
        LWLocalizations::markScope(&window, createLocale(QStringLiteral("en")));
        LoomworkTheme::markBrightness(&window, true);
        window.resize(1280, 800);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        ManualFrameClock clock;
        // The seed depends only on the run's number (run 0 gets seed 1), so a repeated benchmark
        // feeds its screens the same random sequences.
        SeededRandomSource random(std::uint32_t(run + 1));
        GameContext game;
        game.frames = &clock;
        game.random = &random;
        QWidget* screen = make(&window, game);
        layout->addWidget(screen);
        window.show();
        // Handles the events that show() left pending, so that they are not charged to the first
        // measured frame.
        QCoreApplication::processEvents();
        QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
        // Searches the screen's whole child tree once, outside the timed part. The result is null
        // for a screen without confetti, which the frame loop checks.
        auto* confetti = screen->findChild<CompletionConfetti*>();
        {
            // The first paint lays the screen out and polishes its styles once; frames follow.
            QPainter p(&target);
            window.render(&p);
        }
        for (int i = 0; i < frames; ++i) {
            // The timed span covers the clock step and the painting. The painter sits in its own
            // block so that it has ended before the second reading; the particle count is taken
            // after it.
            const double c0 = cpuMs();
            clock.step(16);
            {
                QPainter p(&target);
                window.render(&p);
            }
            f.cpu.push_back(cpuMs() - c0);
            if (confetti) f.mostParticles = std::max(f.mostParticles, confetti->controller().particles().size());
        }
        // Locals die in reverse order, so without this line the clock and the random source would
        // be gone before the window deleted its child screen.
        delete screen;  // before the clock it listens to
    }
    std::sort(f.cpu.begin(), f.cpu.end());
    return f;
}

void report(const char* name, const Figures& f) {
    // Picks the sample at rank q of the sorted list, without interpolation. With 180 samples, 0.99
    // gives index 178, the second largest, and 0.5 gives index 90. The clamp keeps q = 1 on the
    // last element; the list must not be empty.
    const auto at = [&](double q) { return f.cpu[std::min(f.cpu.size() - 1, size_t(q * f.cpu.size()))]; };
    const double p99 = at(0.99);
    // The goal is tested on the unrounded p99, so 7.999 prints as 8.00 and still counts as met.
    std::printf("%-26s %4zu frames, most particles %4zu: cpu median %.2f ms, p99 %.2f ms (goal < 8 ms: %s), "
                "worst %.2f ms\n",
                name, f.cpu.size(), f.mostParticles, at(0.5), p99, p99 < 8.0 ? "met" : "missed", f.cpu.back());
}

// The scores step by 37 modulo 200 (0, 37, 74, 111, 148, 185, 22, ...), so they arrive unsorted,
// and for 30 rows no two are equal.
QList<MultiplayerScore> rows(int n) {
    QList<MultiplayerScore> out;
    for (int i = 0; i < n; ++i) out.append({QStringLiteral("Pupil %1").arg(i + 1), (i * 37) % 200, i % 7, i % 5});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // Must run before QApplication is constructed, because that is when Qt chooses its platform
    // plugin. A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number makes atoi return 0, which is raised to 1, so report() has samples
    // to work on.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    report("countdown 3-2-1", measure(
                                  [](QWidget* w, const GameContext& g) {
                                      // The 60 frames advance the clock by 960 ms per run, all of
                                      // it on the value 3 set here.
                                      auto* o = new CountdownOverlay(g.frames, w);
                                      o->setValue(3);
                                      return o;
                                  },
                                  60, runs));
    report("final scores (30 rows)", measure(
                                         [](QWidget* w, const GameContext&) {
                                             QList<LeaderboardRow> board;
                                             // Scores fall from 200 to 171, and only the first row
                                             // carries the flag.
                                             for (int i = 0; i < 30; ++i)
                                                 board.append({QStringLiteral("Pupil %1").arg(i + 1), 200 - i, i == 0});
                                             return new LeaderboardOverlay(board, [] {}, [] {}, w);
                                         },
                                         60, runs));
    report("lead completion (30 rows)", measure(
                                            [](QWidget* w, const GameContext& g) {
                                                // 300 frames of 16 ms cover 4.8 s of the screen's
                                                // time.
                                                return new MultiplayerTeacherCompletionScreen(
                                                    QStringLiteral("Character Snake"), QStringLiteral("🐍"), rows(30), [] {},
                                                    [] {}, g, w);
                                            },
                                            300, runs));
    report("pupil completion", measure(
                                   [](QWidget* w, const GameContext& g) {
                                       return new MultiplayerStudentCompletionScreen(80, 4, 12, [] {}, 8, 4, g, w);
                                   },
                                   250, runs));
    report("winner (repeating 120)", measure(
                                         [](QWidget* w, const GameContext& g) {
                                             // 360 frames of 16 ms cover 5.76 s, so the run goes
                                             // on past the 5 s of repeating bursts.
                                             return new MultiplayerWinnerScreen(150, 12, [] {}, 15, 7, 3, g, w);
                                         },
                                         360, runs));
    return 0;
}
