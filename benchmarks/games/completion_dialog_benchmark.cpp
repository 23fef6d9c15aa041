// The completion dialog's frame time at 1280 x 800 while its confetti runs
// (goal: p99 under 8 ms on the software rasteriser).
//
// A window of 1280 x 800 shows the dialog (three stars, both chips, three
// statistic tiles, two buttons; the larger "confetti_win" burst); every
// frame steps the manual frame clock by 16 ms and paints the window into an
// image, as the backing store would, for the 3 s of the burst and 1 s after.
// Prints the median, p99 and worst frame and the most particles on screen.
//
// Usage: QT_QPA_PLATFORM=offscreen completion_dialog_benchmark [runs]

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

using namespace quillon;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    std::vector<double> frames, cpu;
    // Thread CPU time as well: on a shared machine the wall time also counts other programs.
    const auto cpuMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    size_t mostParticles = 0;
    for (int run = 0; run < runs; ++run) {
        QWidget window;
        LWLocalizations::markScope(&window, createLocale(QStringLiteral("en")));
        LoomworkTheme::markBrightness(&window, false);
        window.resize(1280, 800);
        window.show();
        ManualFrameClock clock;
        SeededRandomSource random(std::uint32_t(run + 1));
        GameContext game;
        game.frames = &clock;
        game.random = &random;
        CompletionContent c;
        c.title = QStringLiteral("Well Done!");
        c.subtitle = QStringLiteral("Whack-a-Bunny");
        c.buttonText = QStringLiteral("Play Again");
        c.stars = 3;
        c.xpEarned = 35;
        c.coinsEarned = 12;
        c.hasSecondAction = true;
        c.secondButtonText = QStringLiteral("Exit");
        for (const char* icon : {"timer", "check_circle", "star"})
            c.stats.append(CompletionStatStruct({.iconName = QString::fromLatin1(icon),
                                                 .label = QStringLiteral("Label"),
                                                 .value = QStringLiteral("12/15")}));
        auto* dialog = new GameCompletionDialog(&window, c, game, ConfettiOptions::completion(true));
        QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < 250; ++i) {
            QElapsedTimer t;
            t.start();
            const double c0 = cpuMs();
            clock.step(16);
            {
                QPainter p(&target);
                dialog->render(&p);
            }
            frames.push_back(t.nsecsElapsed() / 1e6);
            cpu.push_back(cpuMs() - c0);

            mostParticles = std::max(mostParticles, dialog->confetti().particles().size());
        }
        delete dialog;
    }
    std::sort(frames.begin(), frames.end());
    std::sort(cpu.begin(), cpu.end());
    const auto at = [](const std::vector<double>& v, double q) {
        return v[std::min(v.size() - 1, size_t(q * v.size()))];
    };
    std::printf("completion dialog 1280x800, %zu frames, most particles %zu\n", frames.size(), mostParticles);
    std::printf("  wall: median %.2f ms, p99 %.2f ms, worst %.2f ms\n", at(frames, 0.5), at(frames, 0.99),
                frames.back());
    std::printf("  cpu:  median %.2f ms, p99 %.2f ms, worst %.2f ms\n", at(cpu, 0.5), at(cpu, 0.99), cpu.back());
    return 0;
}
