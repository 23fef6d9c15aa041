// Pinyin rain's game view frame at 1280 x 800 on the software rasteriser
// (goal: CPU p99 under 8 ms).
//
// A solo game runs on a manual game time: every frame moves it 16 ms and
// paints the whole screen into an image, as the backing store would: the
// snow, the falling character with its glow and trail, the header, the
// choices, and after each answer the feedback chip and the float text (a
// right answer at every 60th frame, level-ups included). Prints the median,
// p99 and worst frame of wall and thread CPU time with the goal, met or missed.
//
// Usage: QT_QPA_PLATFORM=offscreen pinyin_rain_frame_benchmark [runs]

#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/custom_code/games/pinyin_rain/pinyin_rain_control.h"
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
        auto* control = new PinyinRainControl(QSize(1280, 800), true, false, std::nullopt, nullptr, game, &window);
        window.show();
        QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < 600 && !control->rules().isOver(); ++i) {
            if (i % 60 == 30) control->tapChoice(control->rules().correctIndex());
            figures.measure([&] {
                time.step(16);
                QPainter p(&target);
                control->paintScreen(p);
            });
        }
        delete control;
    }
    std::printf("pinyin rain game view 1280x800, %zu frames\n", figures.frames());
    figures.print(kGoalMs);
    return 0;
}
