// How long updateCiList works on the UI thread for a lesson of 30
// characters to write and 20 words to read, on the shipped word database
// and the 2015 catalogue, with the lesson last in its book so that the
// pinyin seed covers the 119 lessons before it. The content step is left
// out (it only waits).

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

void UpdateCiList(benchmark::State& run, bool wordCards) {
    LWAppState& state = LWAppState::instance();
    setup();
    state.setIsCiMode(wordCards);
    state.setBookCategory(QStringLiteral("识读字"));  // both lists: 20 words and 30 characters
    LessonWordListBuilder builder(state, *setup().database, nullptr);
    for (auto _ : run) benchmark::DoNotOptimize(QCoro::waitFor(builder.updateCiList()));
    run.counters["cards"] = double(state.ziCardList().size());
    run.counters["entries"] = double(state.wordList().size());
}

void CharacterCards(benchmark::State& run) { UpdateCiList(run, false); }
void WordCards(benchmark::State& run) { UpdateCiList(run, true); }
// This machine is shared: the least of ten runs is the figure to read.
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
BENCHMARK(CharacterCards)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("min", least);
BENCHMARK(WordCards)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("min", least);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The builder's log lines would drown the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
