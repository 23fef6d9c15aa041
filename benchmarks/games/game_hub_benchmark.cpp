// The game hub's speed (goals: first frame within 100 ms of opening; the
// cards' pop-in animation at a p99 frame under 16 ms), on the software
// rasteriser of the offscreen platform.
//
// First frame: from the hub's construction (its progress load included, on
// a store in a temporary folder) until the window's backing store has laid
// out and painted its first frame. Pop-in: every frame steps the manual
// delays and frame clock by 16 ms and lets the backing store repaint what
// changed, from the progress load until the last card has settled (about
// 1.1 s). With "whole", both paint the whole window into an image instead
// (the worst case). The first run of each size starts with the hub's
// picture cache empty; the fonts (regular and bold, Latin, Chinese and
// emoji) are loaded before the first run, as the program's home screen has
// loaded them by then. Prints the median, p99 and worst wall and thread-CPU
// times per window size.
//
// Usage: QT_QPA_PLATFORM=offscreen game_hub_benchmark [runs] [whole]

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"
#include "app/pages/card/game/game_hub/game_hub_widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <string>
#include <ctime>
#include <vector>

using namespace quillon;

namespace {

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void print(const char* what, QSize size, const std::vector<double>& ms) {
    std::printf("%-28s %4dx%-4d  n=%-5zu median %6.2f ms  p99 %6.2f ms  worst %6.2f ms\n", what, size.width(),
                size.height(), ms.size(), percentile(ms, 0.5), percentile(ms, 0.99),
                *std::max_element(ms.begin(), ms.end()));
}

// Thread CPU time: on a shared machine the wall time also counts other programs.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void paintWindow(QWidget& window, QImage& image) {
    QPainter p(&image);
    window.render(&p);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    // "whole": every pop-in frame paints the whole window (the worst case);
    // otherwise the window's backing store repaints only what changed, as on screen.
    const bool wholeWindow = argc > 2 && std::string(argv[2]) == "whole";
    {
        // The program has drawn text before it opens the hub (the home screen):
        // the fonts are loaded once here, outside the figures.
        QImage warm(64, 64, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&warm);
        p.drawText(QRectF(0, 0, 64, 64), QStringLiteral("Game Hub 游戏中心 ⚡🪙"));
        QFont bold = p.font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRectF(0, 0, 64, 64), QStringLiteral("Oral 口语 Settings 设置"));
    }
    {
        // ... and has shown a scrolling page (the widget style is set up).
        QScrollArea area;
        area.setWidget(new QLabel(QStringLiteral("Home")));
        area.resize(200, 200);
        area.show();
        QCoreApplication::processEvents();
        area.grab();
    }

    for (const QSize size : {QSize(1280, 800), QSize(560, 900), QSize(1000, 560)}) {
        std::vector<double> first, popIn, firstCpu, popInCpu;
        for (int run = 0; run < runs; ++run) {
            QTemporaryDir dir;
            Preferences::resetDefaultInstance();
            ManualProgressClock clock(QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
            const QString folder = dir.path();
            GameProgressService progress([folder] { return Preferences::open(folder); }, clock);
            ManualDelayScheduler delays;
            ManualFrameClock frames;
            SeededRandomSource random(7);
            GameHubServices s;
            s.appState = &LWAppState::instance();
            s.game.progress = &progress;
            s.game.delays = &delays;
            s.game.frames = &frames;
            s.game.random = &random;

            QWidget window;
            LWLocalizations::markScope(&window, createLocale(QStringLiteral("en")));
            LoomworkTheme::markBrightness(&window, false);
            auto* column = new QVBoxLayout(&window);
            column->setContentsMargins(0, 0, 0, 0);
            auto* nav = new LWNavigator(&window);
            column->addWidget(nav);
            window.resize(size);
            nav->push(QStringLiteral("below"), new QWidget);
            window.show();
            QCoreApplication::processEvents();
            QImage image(size, QImage::Format_ARGB32_Premultiplied);

            QElapsedTimer t;
            const double c0 = cpuMs();
            t.start();
            nav->push(QStringLiteral("GameHubWidget"), new GameHubWidget(s));
            if (wholeWindow) {
                window.layout()->activate();
                paintWindow(window, image);
            } else {
                // The window lays itself out and its backing store paints the first frame.
                QCoreApplication::processEvents();
            }
            first.push_back(t.nsecsElapsed() / 1e6);
            firstCpu.push_back(cpuMs() - c0);
            if (wholeWindow) QCoreApplication::processEvents();
            for (int ms = 0; ms <= 1200; ms += 16) {
                QElapsedTimer f;
                const double f0 = cpuMs();
                f.start();
                delays.advance(16);
                frames.step(16);
                if (wholeWindow)
                    paintWindow(window, image);
                else
                    QCoreApplication::processEvents();  // the backing store repaints what changed
                popIn.push_back(f.nsecsElapsed() / 1e6);
                popInCpu.push_back(cpuMs() - f0);
            }
            nav->pop();
            QCoreApplication::processEvents();
        }
        print("hub first frame (wall)", size, first);
        print("hub first frame (cpu)", size, firstCpu);
        print("pop-in frame (wall)", size, popIn);
        print("pop-in frame (cpu)", size, popInCpu);
    }
    return 0;
}
