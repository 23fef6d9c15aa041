// Judging one written stroke (goal: 0.1 ms, at most 1 ms).
//
//   JudgeStroke/exact    every stroke of 20 characters of the shipped word
//                        database, traced over the drawn model at a box of
//                        600 px (a position every 3 px, as a pointer reports
//                        them), judged one per iteration in turn.
//   JudgeStroke/shifted  the same traces a tenth of the box lower.
//   JudgeStroke/traced   the exact traces with the diagnostic trace on
//                        (lines formatted and dropped).
//
// Each judgement decodes the character's whole medians text, as the write
// pad's does.
//
// Usage: handwriting_benchmark [Google Benchmark options]

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/handwriting/median_list.h"
#include "app/custom_code/actions/handwriting/model_trace.h"
#include "app/custom_code/actions/handwriting/stroke_judge.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

using namespace quillon;

namespace {

constexpr double kBox = 600;

struct Case {
    ZiDataStruct zi;
    int stroke;
    StrokePoints pen;
};

std::vector<Case>& cases() {
    static std::vector<Case> all;
    return all;
}

bool loadCases() {
    auto db =
        SqliteDatabase::open(QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/assets/sqlite_db_files/vrkword.db"),
                             SqliteDatabase::Mode::ReadOnly);
    const WritingSurface surface(kBox);
    for (const QChar c : QStringLiteral("十人口习女子心马乃七我风以山专么九阳没计")) {
        const auto rows = performGetStroke(db.get(), QString(c));
        if (rows.empty() || !rows[0].medians()) return false;
        const ZiDataStruct zi({.zi = QString(c), .medians = *rows[0].medians()});
        const MedianList medians = MedianList::decode(zi.medians());
        for (int k = 0; k < medians.size(); ++k)
            cases().push_back({zi, k, traceModelStroke(medians.stroke(k), surface)});
    }
    return true;
}

void judge(benchmark::State& state, double shift, bool traced) {
    const StrokeTrace off;
    const StrokeTrace on([](const QString& line) { benchmark::DoNotOptimize(line.size()); });
    std::vector<StrokePoints> pens;
    for (const Case& c : cases()) {
        StrokePoints p = c.pen;
        for (QPointF& q : p) q.ry() += shift * kBox;
        pens.push_back(std::move(p));
    }
    std::size_t i = 0;
    std::int64_t accepted = 0;
    for (auto _ : state) {
        const Case& c = cases()[i];
        accepted += _validateStroke(pens[i], &c.zi, c.stroke, kBox, traced ? on : off);
        i = (i + 1) % cases().size();
    }
    state.counters["accepted"] = benchmark::Counter(static_cast<double>(accepted) / state.iterations());
    state.SetLabel(QStringLiteral("%1 strokes; goal 0.1 ms, at most 1 ms").arg(cases().size()).toStdString());
}

void exact(benchmark::State& state) { judge(state, 0, false); }
void shifted(benchmark::State& state) { judge(state, 0.1, false); }
void traced(benchmark::State& state) { judge(state, 0, true); }
BENCHMARK(exact)->Name("JudgeStroke/exact")->Unit(benchmark::kMicrosecond);
BENCHMARK(shifted)->Name("JudgeStroke/shifted")->Unit(benchmark::kMicrosecond);
BENCHMARK(traced)->Name("JudgeStroke/traced")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!loadCases()) {
        std::fprintf(stderr, "the shipped word database lacks a character of the benchmark\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
