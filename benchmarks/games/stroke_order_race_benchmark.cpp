// The stroke order race's board at 1280 x 800 with 騶 of the shipped word
// database (20 strokes): ten strokes done with their badges, the rest
// pending, and a wrong tap's red feedback, so every layer and badge is drawn.
// Each frame paints the whole control into an image on the software
// rasteriser (goal: CPU p99 under 8 ms); the hit test is timed alone over
// every median with no stroke done (goal: p99 under 0.1 ms), in thread CPU
// time.
//
// Usage: QT_QPA_PLATFORM=offscreen stroke_order_race_benchmark [frames]

#include "benchmarks/games/frame_figures.h"

#include "app/app_state/lw_app_state.h"
#include "app/backend/schema/structs/zi_card_struct.h"
#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace quillon;

namespace {

ZiDataStruct shipped(const QString& zi) {
    const auto db = SqliteDatabase::open(
        QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/assets/sqlite_db_files/vrkword.db"),
        SqliteDatabase::Mode::Immutable);
    const std::vector<GetStrokeRow> rows = performGetStroke(db.get(), zi);
    if (rows.empty()) return ZiDataStruct({.zi = zi});
    return ZiDataStruct({.zi = zi, .strokes = rows[0].strokes(), .medians = rows[0].medians().value_or(QString()),
                         .pinyin = QStringLiteral("zou1")});
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;

    const ZiDataStruct zou = shipped(QStringLiteral("騶"));
    LWAppState::instance().setZiCardList({ZiCardStruct({.word = zou.zi(), .ziData = QList<ZiDataStruct>{zou}})});
    ManualGameTime time;
    SeededRandomSource random(11);
    GameContext game;
    game.frames = &time.frames;
    game.delays = &time.delays;
    game.random = &random;
    game.appState = &LWAppState::instance();
    StrokeOrderRaceControl control({}, game);
    control.resize(1280, 800);
    if (control.rules().strokeCount() != 20) {
        std::fprintf(stderr, "騶 is not on the board with 20 strokes\n");
        return 1;
    }
    for (int s = 0; s < 10; ++s) {
        control.tapStroke(s);
        time.advance(350);
    }
    control.tapStroke(15);  // wrong: red for 500 ms, which the frames never pass

    QImage image(1280, 800, QImage::Format_ARGB32_Premultiplied);
    bench::FrameFigures board;
    for (int i = 0; i < frames; ++i) {
        board.measure([&] {
            QPainter p(&image);
            control.paintScreen(p);
        });
    }
    std::printf("Board frame (騶, 20 strokes, every layer and 10 badges, 1280x800, %zu frames):\n", board.frames());
    board.print(8);

    // The board alone (grid, layers, badges) at its size in that window, for reference.
    const QRectF b = control.layout().board;
    QImage boardImage(b.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    StrokeBoardState state;
    state.strokeCount = control.rules().strokeCount();
    state.done = control.rules().doneStrokes();
    state.feedbackActive = control.rules().feedbackActive();
    state.feedbackCorrect = control.rules().feedbackCorrect();
    state.feedbackStroke = control.rules().feedbackStroke();
    state.medians = &control.rules().medians();
    bench::FrameFigures layers;
    for (int i = 0; i < frames; ++i) {
        boardImage.fill(Qt::transparent);
        layers.measure([&] {
            QPainter p(&boardImage);
            paintStrokeBoard(p, control.outlines(), state, b.width());
        });
    }
    std::printf("Board layers alone (%d px, for reference):\n", int(b.width()));
    layers.print(8);

    // The hit test: each sample is 100 taps spread over the board, timed in thread CPU time.
    const QList<QList<QPointF>>& medians = control.rules().medians();
    const QSet<int> none;
    std::vector<double> perTapUs;
    volatile int sink = 0;
    for (int sample = 0; sample < 2000; ++sample) {
        timespec t0{}, t1{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
        for (int i = 0; i < 100; ++i) {
            const QPointF at((sample * 37 + i * 11) % int(b.width()), (sample * 53 + i * 7) % int(b.height()));
            sink = sink + findNearestStroke(medians, none, at, b.width());
        }
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
        perTapUs.push_back(((t1.tv_sec - t0.tv_sec) * 1e9 + (t1.tv_nsec - t0.tv_nsec)) / 1e3 / 100);
    }
    std::sort(perTapUs.begin(), perTapUs.end());
    const double p99 = perTapUs[size_t(0.99 * perTapUs.size())];
    std::printf("Hit test (20 medians of %d points in all, none done, 2000 samples of 100 taps):\n",
                [&] {
                    int n = 0;
                    for (const auto& m : medians) n += int(m.size());
                    return n;
                }());
    std::printf("  cpu per tap: median %.2f us, p99 %.2f us (goal < 100 us: %s), worst %.2f us\n",
                perTapUs[perTapUs.size() / 2], p99, p99 < 100 ? "met" : "missed", perTapUs.back());
    return 0;
}
