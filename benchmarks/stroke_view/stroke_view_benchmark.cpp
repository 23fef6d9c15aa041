// The stroke-order view of 騶 (20 strokes, the longest outlines among the
// shipped 20-stroke characters), with the shipped grid, stroke colour and
// radical highlighting as the character board uses them.
//
//   SvgText/static          the document of the whole character (goal: 0.2 ms).
//   SvgText/animating       the document of a frame half-way through (stroke 10,
//                           point 3), with all 20 clip paths.
//   DrawFrame/static        writing the document and drawing it into a 300 x 300
//                           image, as one paint of the view does (goal: 2 ms).
//   DrawFrame/animating     the same for the frames half-way through, the brush
//                           line one median point longer at every other frame,
//                           so that each paint draws a new frame as the running
//                           animation does.
//   DrawFrame/first         the half-way frame with a fresh painter, so the
//                           layer is made anew (a view's first paint, of a
//                           character this thread has drawn before: the paths
//                           read and the settled strokes drawn are kept for
//                           every painter of the thread).
//
// The DrawFrame figures are the process's CPU time (the raster engine's
// thread pool counts), the SvgText ones the thread's. On a machine shared
// with other builds, read the CPU column, and prefer
// --benchmark_repetitions=10 --benchmark_report_aggregates_only=true.
//
// Usage: stroke_view_benchmark [Google Benchmark options]

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/stroke_order/han_zi_document.h"
#include "app/custom_code/actions/stroke_order/han_zi_picture.h"
#include "app/custom_code/actions/stroke_order/han_zi_stroke_data.h"
#include "benchmarks/support/bench_figures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace quillon;

namespace {

HanZiStrokeData& data() {
    static HanZiStrokeData d;
    return d;
}
QString& grid() {
    static QString g;
    return g;
}

bool load() {
    auto db =
        SqliteDatabase::open(QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/assets/sqlite_db_files/vrkword.db"),
                             SqliteDatabase::Mode::ReadOnly);
    const auto rows = performGetStroke(db.get(), QStringLiteral("騶"));
    if (rows.empty()) return false;
    data() = HanZiStrokeData::parse(ZiDataStruct({.zi = QStringLiteral("騶"),
                                                  .strokes = rows[0].strokes(),
                                                  .medians = rows[0].medians().value_or(QString()),
                                                  .radicalStrokes = rows[0].radStrokes().value_or(QString())}));
    QFile file(QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/assets/images/crosshair.svg"));
    if (!file.open(QIODevice::ReadOnly)) return false;
    grid() = QString::fromUtf8(file.readAll());
    return data().strokeCount() == 20;
}

HanZiLook look(bool animating) {
    return {.backgroundColor = QColor(0xF1, 0xF4, 0xF8),
            .showGrid = true,
            .strokeColor = QColor(0x14, 0x18, 0x1B),
            .isAnimationEnabled = animating,
            .highlightRadical = true,
            .radicalColor = QColor(255, 89, 99)};
}

constexpr HanZiAnimationPosition kHalfWay{10, 3};

void SvgText(benchmark::State& state) {
    const bool animating = state.range(0) == 1;
    for (auto _ : state) {
        const QString text =
            generateSvgContent(data(), look(animating), animating ? kHalfWay : HanZiAnimationPosition{}, grid());
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(SvgText)->ArgName("animating")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void DrawFrame(benchmark::State& state) {
    const bool animating = state.range(0) >= 1;
    const bool fresh = state.range(0) == 2;
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    HanZiBoxPainter kept;
    int frame = 0;
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        HanZiBoxPainter first;
        HanZiAnimationPosition position;
        if (animating) position = {kHalfWay.stroke, kHalfWay.point + (fresh ? 0 : frame++ % 2)};
        (fresh ? first : kept).paint(painter, QSizeF(300, 300), generateSvgLayers(data(), look(animating), position, grid()));
    }
}
// The process's CPU time: the raster engine hands some of a paint to its thread pool.
BENCHMARK(DrawFrame)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace

// After the table, each figure's CPU time (the figure a shared machine
// disturbs least) beside its goal.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const bool wanted = r.run_type == Run::RT_Iteration ? !r.repetitions || r.repetitions == 1
                                                                : r.aggregate_name == "median";
            if (wanted) cpuUs_[r.run_name.function_name + "/" + r.run_name.args] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("goals (CPU time), load average %s:\n", qPrintable(bench::loadAverage()));
        const std::pair<const char*, double> goals[] = {{"SvgText/animating:0", 200},
                                                        {"DrawFrame/mode:0", 2000},
                                                        {"DrawFrame/mode:1", 2000},
                                                        {"DrawFrame/mode:2", 2000}};
        for (const auto& [name, goalUs] : goals) {
            const auto it = cpuUs_.find(name);
            if (it == cpuUs_.end()) continue;
            std::printf("  %-22s %8.3f ms  goal <= %.1f ms  [%s]\n", name, it->second / 1000, goalUs / 1000,
                        it->second <= goalUs ? "met" : "MISSED");
        }
    }

private:
    std::map<std::string, double> cpuUs_;
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!load()) {
        std::fprintf(stderr, "the shipped word database or grid could not be read\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
