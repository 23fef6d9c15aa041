// Character lookups on the shipped word database.
//
//   ZiDataList/20        getZiListDataction on a 20-character text: 20 stroke
//                        and 20 translation queries (goal: within 5 ms).
//   DatabaseInitialize   DatabaseManager::initialize with a fresh manager on
//                        an installed copy of the current version: reading the
//                        shipped version, the version check and the open
//                        (goal: within 50 ms).
//
// The installed copy lives in a temporary databases folder, made by one
// initialisation before timing starts; the shipped file is the one in the
// source tree.
//
// Usage: chardata_benchmark [Google Benchmark options]

#include "app/backend/sqlite/database_manager.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/custom_code/actions/chardata/get_zi_list_dataction.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace quillon;

namespace {

// A poem of 20 characters, every one of them in the database.
const QString kText = QStringLiteral("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少");

WordDatabaseLocations& locations() {
    static QTemporaryDir dir;
    static WordDatabaseLocations l{
        dir.path(), QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/assets/sqlite_db_files/vrkword.db")};
    return l;
}

void ZiDataList(benchmark::State& state) {
    SQLiteManager manager(locations());
    QCoro::waitFor(DatabaseManager::initialize(manager));
    qsizetype records = 0;
    for (auto _ : state) {
        const QList<ZiDataStruct> list = QCoro::waitFor(getZiListDataction(kText, manager));
        records += list.size();
        benchmark::DoNotOptimize(list.constData());
    }
    if (records != state.iterations() * kText.size())
        state.SkipWithError("the text did not give one record a character");
    state.SetLabel("goal: within 5 ms");
}
BENCHMARK(ZiDataList)->Name("ZiDataList/20")->Unit(benchmark::kMillisecond);

void DatabaseInitialize(benchmark::State& state) {
    for (auto _ : state) {
        SQLiteManager manager(locations());
        QCoro::waitFor(DatabaseManager::initialize(manager));
        benchmark::DoNotOptimize(manager.database());
    }
    state.SetLabel("goal: within 50 ms");
}
BENCHMARK(DatabaseInitialize)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        // Install the copy once, so that the timed runs find a current one.
        SQLiteManager first(locations());
        QCoro::waitFor(DatabaseManager::initialize(first));
        if (!first.database()) {
            std::fprintf(stderr, "the word database could not be installed\n");
            return 1;
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
