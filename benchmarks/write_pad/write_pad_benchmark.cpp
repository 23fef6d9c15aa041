// From pointer release to the judged stroke drawn (goal: under 16 ms).
//
//   ReleaseToDrawn/<box>  the first stroke of 馬 (10 strokes) traced over the
//                         model at a writing box of <box> px (a position every
//                         3 px), judged, the surface's layers updated and the
//                         whole surface drawn into an image, as the frame
//                         after the release does.
//
//   ScreenReleaseToDrawn/<w>x<h>
//                         the same stroke on the whole write pad screen at a
//                         window of w x h: the mouse release delivered to the
//                         ink layer, judged, the screen's bars, buttons and
//                         layers refreshed and the whole screen drawn into an
//                         image (more than the frame after the release needs).
//   PanUpdate             one pointer report during a stroke on the screen:
//                         the move event kept and its ink repainted; every
//                         report must be kept.
//
// On a machine shared with other builds, read the CPU column.
//
// Usage: write_pad_benchmark [Google Benchmark options]

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/handwriting/median_list.h"
#include "app/custom_code/actions/handwriting/writing_surface.h"
#include "app/custom_code/actions/write_pad/write_pad_session.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_canvas_area.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_surface.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"

#include <QMouseEvent>

#include <QApplication>
#include <QImage>
#include <QLineF>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace quillon;

namespace {

ZiDataStruct& character() {
    static ZiDataStruct zi;
    return zi;
}

bool load() {
    auto db =
        SqliteDatabase::open(QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/assets/sqlite_db_files/vrkword.db"),
                             SqliteDatabase::Mode::ReadOnly);
    const auto rows = performGetStroke(db.get(), QStringLiteral("馬"));
    if (rows.empty() || !rows[0].medians()) return false;
    character() =
        ZiDataStruct({.zi = QStringLiteral("馬"), .strokes = rows[0].strokes(), .medians = *rows[0].medians()});
    return true;
}

StrokePoints trace(double box) {
    const WritingSurface mapping(box);
    const QList<QList<int>> points = MedianList::decode(character().medians()).stroke(0);
    StrokePoints out;
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF a = mapping.modelToSurface(points[i][0], points[i][1]);
        const QPointF b = mapping.modelToSurface(points[i + 1][0], points[i + 1][1]);
        const int steps = std::max(1, int(QLineF(a, b).length() / 3));
        for (int s = 0; s < steps; ++s) out.append(a + (b - a) * (double(s) / steps));
    }
    return out;
}

void ReleaseToDrawn(benchmark::State& state) {
    const double box = double(state.range(0));
    ManualDelayScheduler clock;
    WritePadSession session({character()}, {.scheduler = &clock});
    WritePadSurface surface(session, {.scheduler = &clock, .loadGrid = [] { return std::optional<QString>(); }});
    surface.setBoxSide(box);
    QImage frame(surface.size(), QImage::Format_ARGB32_Premultiplied);
    const StrokePoints ink = trace(box);
    bool accepted = true;
    for (auto _ : state) {
        state.PauseTiming();
        session.initializeGame({character()});
        surface.refresh();
        session.setCurrentStrokePoints(ink);
        state.ResumeTiming();
        session.onStrokeComplete();
        surface.refresh();
        surface.render(&frame);
        accepted = accepted && session.revealedStrokeCount() == 1;
    }
    if (!accepted) state.SkipWithError("the traced stroke was not accepted");
}
BENCHMARK(ReleaseToDrawn)->Arg(400)->Arg(600)->Unit(benchmark::kMillisecond);

std::unique_ptr<WritePadControl> screen(ManualDelayScheduler& clock, ManualFrameClock& frames, QSize size) {
    WritePadContext c;
    c.game.delays = &clock;
    c.game.frames = &frames;
    c.views.loadGrid = [] { return std::optional<QString>(); };
    c.cards = [] {
        return QList<ZiCardStruct>{ZiCardStruct({.word = character().zi(), .ziData = QList{character()}})};
    };
    auto pad = std::make_unique<WritePadControl>(std::move(c));
    pad->resize(size);
    pad->show();
    QCoreApplication::processEvents();
    return pad;
}

void send(QWidget* to, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, to->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &e);
}

void ScreenReleaseToDrawn(benchmark::State& state) {
    const QSize size(int(state.range(0)), int(state.range(1)));
    ManualDelayScheduler clock;
    ManualFrameClock frames;
    auto pad = screen(clock, frames, size);
    QWidget* ink = pad->canvas()->surface()->inkLayer();
    QImage frame(pad->size(), QImage::Format_ARGB32_Premultiplied);
    const StrokePoints points = trace(pad->session().canvasSize());
    bool accepted = true;
    for (auto _ : state) {
        state.PauseTiming();
        pad->session().initializeGame({character()});
        send(ink, QEvent::MouseButtonPress, points.front(), Qt::LeftButton);
        for (qsizetype i = 1; i < points.size(); ++i) send(ink, QEvent::MouseMove, points[i], Qt::LeftButton);
        state.ResumeTiming();
        send(ink, QEvent::MouseButtonRelease, points.back(), Qt::NoButton);
        pad->render(&frame);
        accepted = accepted && pad->session().revealedStrokeCount() == 1;
    }
    if (!accepted) state.SkipWithError("the traced stroke was not accepted");
}
BENCHMARK(ScreenReleaseToDrawn)->Args({1280, 800})->Args({700, 900})->Unit(benchmark::kMillisecond);

void PanUpdate(benchmark::State& state) {
    ManualDelayScheduler clock;
    ManualFrameClock frames;
    auto pad = screen(clock, frames, {1280, 800});
    QWidget* ink = pad->canvas()->surface()->inkLayer();
    send(ink, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    qsizetype sent = 1;
    for (auto _ : state) {
        send(ink, QEvent::MouseMove, QPointF(10 + double(sent % 400), 10 + double(sent % 300)), Qt::LeftButton);
        ++sent;
        if (sent % 5000 == 0) QCoreApplication::processEvents();  // the repaints, as frames come
    }
    if (pad->session().currentStrokePoints().size() != sent) state.SkipWithError("a pointer report was dropped");
}
BENCHMARK(PanUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!load()) {
        std::fprintf(stderr, "the shipped word database could not be read\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
