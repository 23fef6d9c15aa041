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
// A build is timed until its cards are out in the app state (what the pupil
// waits for); the games' pinyin seed is read on the word database's reading
// thread meanwhile, and the time until the build completes with it is
// printed beside, as is each figure's UI-thread and whole-process CPU time.
// The goal is on the wall clock.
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

// One build: `out` until its cards replace what the state held, `complete` until the build completes.
void build(bench::FrameTimes& out, bench::FrameTimes& complete, LessonWordListBuilder& builder) {
    LWAppState& state = LWAppState::instance();
    const QString stale = QStringLiteral("(cards before the build)");
    state.setZiCardList({ZiCardStruct({.word = stale})});
    const double w = bench::wallMs(), t = bench::threadCpuMs(), p = bench::processCpuMs();
    QCoro::Task<QStringList> building = builder.updateCiList();
    while (!state.ziCardList().isEmpty() && state.ziCardList().front().word() == stale && !building.isReady())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    out.add(bench::wallMs() - w, bench::threadCpuMs() - t, bench::processCpuMs() - p);
    QCoro::waitFor(std::move(building));
    complete.add(bench::wallMs() - w, bench::threadCpuMs() - t, bench::processCpuMs() - p);
}

// In a fresh process: one first build, its three times until the cards are out and until it completes on one line.
int oneFirstBuild(bool wordCards) {
    Setup setup;
    LWAppState::instance().setIsCiMode(wordCards);
    LessonWordListBuilder builder(LWAppState::instance(), *setup.database, nullptr);
    bench::FrameTimes out, complete;
    build(out, complete, builder);
    std::printf("%f %f %f %f %f %f %d\n", out.on(bench::Clock::wall)[0], out.on(bench::Clock::thread)[0],
                out.on(bench::Clock::process)[0], complete.on(bench::Clock::wall)[0],
                complete.on(bench::Clock::thread)[0], complete.on(bench::Clock::process)[0],
                int(LWAppState::instance().ziCardList().size()));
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
        bench::FrameTimes first, firstComplete;
        int cards = 0;
        for (int i = 0; i < firstSamples; ++i) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(kOneFirstBuild), QString::fromLatin1(kind)});
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                std::printf("a first build's process failed: %s\n", child.readAllStandardError().constData());
                return 1;
            }
            double v[6] = {};
            if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf %lf %lf %lf %d", &v[0], &v[1],
                            &v[2], &v[3], &v[4], &v[5], &cards) == 7) {
                first.add(v[0], v[1], v[2]);
                firstComplete.add(v[3], v[4], v[5]);
            }
        }
        LWAppState::instance().setIsCiMode(wordCards);
        LessonWordListBuilder builder(LWAppState::instance(), *setup.database, nullptr);
        bench::FrameTimes later, laterComplete;
        build(later, laterComplete, builder);  // the first build of this process
        later = {};
        laterComplete = {};
        for (int i = 0; i < laterSamples; ++i) build(later, laterComplete, builder);
        std::printf("%s cards (%d cards), the first build after start, %zu processes: until the cards are out\n", kind,
                    cards, first.size());
        first.print("  ", bench::Clock::wall, 10);
        std::printf("  until the build completes, the games' pinyin seed in:\n");
        firstComplete.printReference("    ");
        std::printf("%s cards, later builds, %zu builds: until the cards are out\n", kind, later.size());
        later.print("  ", bench::Clock::wall, 3);
        std::printf("  until the build completes, the games' pinyin seed in:\n");
        laterComplete.printReference("    ");
    }
    return bench::finish("lessons_benchmark");
}
