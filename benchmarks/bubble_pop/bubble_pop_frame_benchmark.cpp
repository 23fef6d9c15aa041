// Bubble pop's game view frame at 1280 x 800 on the software rasteriser
// (goal: CPU p99 under 8 ms).
//
// A solo board of 16 floating bubbles runs on a manual game time: every
// frame moves it 16 ms and paints the whole screen into an image, as the
// backing store would: the sky, the light beams, the header, the 16 bubbles
// on their float (each moved and scaled as a whole), and the found list. A
// bubble is selected and let go every 40th frame, so its image is made again
// (selected and plain) as in play. Nothing is found, so all 16 float for the
// whole run. Prints the median, p99 and worst frame of wall and thread CPU
// time with the goal, met or missed.
//
// Usage: QT_QPA_PLATFORM=offscreen bubble_pop_frame_benchmark [runs]

#include "app/custom_code/games/bubble_pop/bubble_pop_control.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"

#include "benchmarks/games/frame_figures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

using namespace quillon;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr double kGoalMs = 8.0;

    bench::FrameFigures figures;
    int bubbles = 0;
    for (int run = 0; run < runs; ++run) {
        QWidget window;
        LWLocalizations::markScope(&window, createLocale(QStringLiteral("en")));
        LoomworkTheme::markBrightness(&window, false);
        window.resize(1280, 800);
        ManualGameTime time;
        SeededRandomSource random(std::uint32_t(run + 1));
        GameContext game;
        game.frames = &time.frames;
        game.delays = &time.delays;
        game.random = &random;
        auto* control = new BubblePopControl(QSize(1280, 800), true, false, std::nullopt, nullptr, game, &window);
        window.show();
        bubbles = int(control->rules().bubbles().size());
        QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < 600; ++i) {
            if (i % 40 == 20) control->tapBubble((i / 40) % bubbles);
            figures.measure([&] {
                time.step(16);
                QPainter p(&target);
                control->paintScreen(p);
            });
            if (i % 40 == 30) control->tapBubble((i / 40) % bubbles);  // let go again
        }
        delete control;
    }
    std::printf("bubble pop game view 1280x800, %d floating bubbles and the light beams, %zu frames\n", bubbles,
                figures.frames());
    figures.print(kGoalMs);
    return 0;
}
