// From pointer release to the judged stroke drawn (goal: under 16 ms).
//
//   ReleaseToDrawn/<box>  the first stroke of 馬 (10 strokes) traced over the
//                         model at a writing box of <box> px (a position every
//                         3 px), judged, the surface's layers updated and the
//                         whole surface drawn into an image, as the frame
//                         after the release does.
//
// On a machine shared with other builds, read the CPU column.
//
// Usage: write_pad_benchmark [Google Benchmark options]

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/handwriting/median_list.h"
#include "app/custom_code/actions/handwriting/writing_surface.h"
#include "app/custom_code/actions/write_pad/write_pad_session.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_surface.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"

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
