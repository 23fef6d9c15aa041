// How long building a lesson's cards (updateCiList) takes for a lesson of
// 30 characters to write and 20 words to read, on the shipped word database
// and the 2015 catalogue, with the lesson last in its book so that the
// pinyin seed covers the 119 lessons before it; the content step is left
// out (it only waits). For character cards and for word cards:
//
//   first  the first build after start: each sample a fresh process that
//          opens the word database, as start-up does, and builds once
//          (goal: p99 at or under 10 ms);
//   later  the builds after it in one process, with a lesson built before
//          (goal: p99 at or under 3 ms).
//
// The pinyin seed is read on the word database's reading thread while the
// UI thread builds the cards: the goal is on the wall clock (what the pupil
// waits), the UI thread's and the whole process's CPU times are printed
// beside it.
//
// Usage: lessons_benchmark [first-build samples, 20] [later builds, 200] | --smoke

#include "app/app_state/lw_app_state.h"
#include "app/backend/sqlite/asset_files.h"
#include "app/backend/sqlite/sqlite_manager.h"
#include "app/custom_code/actions/lessons/book_list.h"
#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"
#include "app/loomwork/prefs/preferences.h"
#include "benchmarks/support/bench_figures.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace quillon;

namespace {

const char* const kOneFirstBuild = "--one-first-build";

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
        state.setBookCategory(QStringLiteral("识读字"));  // both lists: 20 words and 30 characters
    }
};

void build(bench::FrameTimes& times, LessonWordListBuilder& builder) {
    times.measure([&] { QCoro::waitFor(builder.updateCiList()); });
}

// In a fresh process: one first build, its three times on one line.
int oneFirstBuild(bool wordCards) {
    Setup setup;
    LWAppState::instance().setIsCiMode(wordCards);
    LessonWordListBuilder builder(LWAppState::instance(), *setup.database, nullptr);
    bench::FrameTimes times;
    build(times, builder);
    std::printf("%f %f %f %d\n", times.on(bench::Clock::wall)[0], times.on(bench::Clock::thread)[0],
                times.on(bench::Clock::process)[0], int(LWAppState::instance().ziCardList().size()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The builder's log lines would drown the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (argc > 2 && std::strcmp(argv[1], kOneFirstBuild) == 0) return oneFirstBuild(std::strcmp(argv[2], "words") == 0);
    const bool smoke = bench::isSmokeRun(argc, argv);
    const int firstSamples = smoke ? 2 : argc > 1 && std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 20;
    const int laterSamples = smoke ? 5 : argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 200;
    std::printf("building a lesson's cards on the shipped word database, load average %s\n",
                qPrintable(bench::loadAverage()));

    Setup setup;
    for (const bool wordCards : {false, true}) {
        const char* kind = wordCards ? "words" : "characters";
        bench::FrameTimes first;
        int cards = 0;
        for (int i = 0; i < firstSamples; ++i) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(kOneFirstBuild), QString::fromLatin1(kind)});
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                std::printf("a first build's process failed: %s\n", child.readAllStandardError().constData());
                return 1;
            }
            double wall = 0, thread = 0, process = 0;
            if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf %d", &wall, &thread, &process,
                            &cards) == 4)
                first.add(wall, thread, process);
        }
        LWAppState::instance().setIsCiMode(wordCards);
        LessonWordListBuilder builder(LWAppState::instance(), *setup.database, nullptr);
        bench::FrameTimes later;
        build(later, builder);  // the first build of this process
        later = {};
        for (int i = 0; i < laterSamples; ++i) build(later, builder);
        std::printf("%s cards (%d cards), the first build after start, %zu processes\n", kind, cards, first.size());
        first.print("  ", bench::Clock::wall, 10);
        std::printf("%s cards, later builds, %zu builds\n", kind, later.size());
        later.print("  ", bench::Clock::wall, 3);
    }
    return bench::finish("lessons_benchmark");
}
