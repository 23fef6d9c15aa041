// How long updateCiList works on the UI thread for a lesson of 30
// characters to write and 20 words to read, on the shipped word database
// and the 2015 catalogue, with the lesson last in its book so that the
// pinyin seed covers the 119 lessons before it. The content step is left
// out (it only waits). Goal: within 10 ms for either kind of card; the
// least of ten repetitions is held against it. The ...First figures are the
// first build after start, which reads the whole pinyin seed; later builds
// read only what the builder has not read before. The seed is read on the
// word database's reading thread while the UI thread builds the cards: the
// CPU figure is the UI thread's alone, the wall figure the whole build's.

#include "app/app_state/lw_app_state.h"
#include "app/backend/sqlite/asset_files.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/custom_code/actions/lessons/book_list.h"
#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"
#include "app/loomwork/prefs/preferences.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace quillon;

namespace {

struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<SQLiteManager> database;

    Setup() {
        const QString assets = QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets");
        AssetFiles::setRoot(assets);
        database = std::make_unique<SQLiteManager>(
            WordDatabaseLocations{dir.filePath(QStringLiteral("db")),
                                  QDir(assets).filePath(QStringLiteral("assets/sqlite_db_files/vrkword.db"))});
        QCoro::waitFor(database->initialize());
        Preferences::setDefaultFolder(dir.filePath(QStringLiteral("prefs")));
        LWAppState& state = LWAppState::instance();
        QCoro::waitFor(state.initializePersistedState());

        QList<BookStruct> books = lessonBooksForSyllabus(QStringLiteral("2015"));
        QList<LessonStruct> lessons = books[0].data();
        // The last lesson, with 20 words to read and 30 characters to write taken from the book.
        QString toWrite;
        for (qsizetype i = lessons.size() - 3; i < lessons.size(); ++i) toWrite += lessons[i].data2();
        const LessonStruct last = lessons.back();
        lessons.back() = LessonStruct({.lesson = last.lesson(), .data1 = last.data1(), .data2 = toWrite.left(30)});
        books[0].setData(lessons);
        state.bookList() = books;
        state.setSelectedBookName(books[0].book());
        state.setSelectedLesson(last.lesson());
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// A later build (the app's one builder has built a lesson of the book
// before), or with first set the first build after start (a new builder).
void UpdateCiList(benchmark::State& run, bool wordCards, bool first) {
    LWAppState& state = LWAppState::instance();
    setup();
    state.setIsCiMode(wordCards);
    state.setBookCategory(QStringLiteral("识读字"));  // both lists: 20 words and 30 characters
    LessonWordListBuilder kept(state, *setup().database, nullptr);
    QCoro::waitFor(kept.updateCiList());
    for (auto _ : run) {
        if (first) {
            LessonWordListBuilder fresh(state, *setup().database, nullptr);
            benchmark::DoNotOptimize(QCoro::waitFor(fresh.updateCiList()));
        } else {
            benchmark::DoNotOptimize(QCoro::waitFor(kept.updateCiList()));
        }
    }
    run.counters["cards"] = double(state.ziCardList().size());
    run.counters["entries"] = double(state.wordList().size());
}

void CharacterCards(benchmark::State& run) { UpdateCiList(run, false, false); }
void WordCards(benchmark::State& run) { UpdateCiList(run, true, false); }
void CharacterCardsFirst(benchmark::State& run) { UpdateCiList(run, false, true); }
void WordCardsFirst(benchmark::State& run) { UpdateCiList(run, true, true); }
// This machine is shared: the least of ten runs is the figure to read.
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
BENCHMARK(CharacterCards)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("min", least);
BENCHMARK(WordCards)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("min", least);
BENCHMARK(CharacterCardsFirst)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("min", least);
BENCHMARK(WordCardsFirst)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("min", least);

// After the table, the least of each benchmark's repetitions beside the goal.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                least_.push_back({r.run_name.function_name, r.GetAdjustedCPUTime(), r.GetAdjustedRealTime()});
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("goals (least of the repetitions, on the shipped database):\n");
        for (const auto& [name, cpu, wall] : least_)
            std::printf("  updateCiList %-19s %6.2f ms wall, %6.2f ms UI thread CPU  goal <= 10 ms  [%s]\n", name.c_str(), wall,
                        cpu, wall <= 10.0 ? "met" : "MISSED");
    }

private:
    struct Least {
        std::string name;
        double cpu, wall;
    };
    std::vector<Least> least_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The builder's log lines would drown the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
