// The treasure island's map frame at 1280 x 800 on the software rasteriser:
// the sea, every route (four sailed with their gold dots, three ahead with
// their pearls), the glows, the eight markers, pictures and names, the ship
// and the GO marker on island 4, and the header, painted by the control into
// an image (goal: CPU p99 under 8 ms); and whether the pictures and glows
// are made once per size (goal: none made during the measured frames).
// Every frame steps the manual game time by 16 ms, so the pearls flow and
// the current island's glow pulses as on screen.
//
// Usage: QT_QPA_PLATFORM=offscreen treasure_island_benchmark [frames]

#include "benchmarks/games/frame_figures.h"

#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/custom_code/games/treasure_island/island_question_sheet.h"
#include "app/custom_code/games/treasure_island/treasure_island_control.h"
#include "app/loomwork/util/random_source.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

using namespace quillon;

namespace {

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;

    ManualGameTime time;
    SeededRandomSource random(11);
    GameContext game;
    game.frames = &time.frames;
    game.delays = &time.delays;
    game.random = &random;
    TreasureIslandControl::Args args;
    args.size = QSize(1280, 800);
    TreasureIslandControl control(std::move(args), game);
    // Four islands cleared: the ship lies at island 4 under the GO marker.
    for (int i = 0; i < 4; ++i) {
        control.tapGo();
        IslandQuestionSheet* sheet = control.sheet();
        if (!sheet) break;
        sheet->tapChoice(int(sheet->question().choices.indexOf(sheet->question().correctAnswer)));
        time.advance(800);
        time.advance(2500);
    }
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter p(&frame);
        control.paintScreen(p);
    };
    // A whole pulse (there and back) and a wave before measuring: every glow has been made.
    for (int i = 0; i < 160; ++i) {
        time.step(16);
        paint();
    }
    const int pictures = control.mapPainter().pictures().madeCount();
    const int blurs = control.mapPainter().glows().blurCount();

    bench::FrameFigures figures;
    for (int i = 0; i < count; ++i) {
        figures.measure([&] {
            time.frames.step(16);
            paint();
        });
    }
    const int madePictures = control.mapPainter().pictures().madeCount() - pictures;
    const int madeBlurs = control.mapPainter().glows().blurCount() - blurs;
    std::printf("treasure island map 1280x800, %zu frames of 16 ms, load average %s\n", figures.frames(),
                qPrintable(loadAverage()));
    figures.print(8);
    std::printf("  pictures made during the frames: %d, glows blurred: %d; goal none: %s\n", madePictures, madeBlurs,
                madePictures == 0 && madeBlurs == 0 ? "met" : "missed");
    return 0;
}
