// The range checker on the shipped catalogues (2024 merged with 2015, the
// book 小学华文, the range ending at lesson 3A01), on an offscreen window.
//
//   Check2000      one press of "Check Range" on a 2,000-character text of
//                  Chinese characters, letters, punctuation and emoji: the
//                  search, the result rows and the colouring of the text,
//                  with the window's events processed (goal: within 50 ms).
//   Type20000      one keystroke into the middle of a 20,000-character text:
//                  the edit, the colouring of the paragraph and the window's
//                  events (goal: no keystroke over 50 ms; the slowest is
//                  reported as max_ms). Coloured or not, one paragraph or a
//                  line break every 200 characters.
//
// The search's console lines are formatted and dropped, as a console-less
// program would. The catalogues are read once before timing starts.
//
// Usage: QT_QPA_PLATFORM=offscreen range_checker_benchmark [Google Benchmark options]

#include "app/app_state/lw_app_state.h"
#include "app/backend/sqlite/asset_files.h"
#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/custom_code/widgets/search_range_control/range_highlight_text_controller.h"
#include "app/custom_code/widgets/search_range_control/search_range_control.h"
#include "app/loomwork/controls/lw_button_widget.h"
#include "app/loomwork/prefs/preferences.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace quillon;

namespace {

// Characters of the catalogue's lessons (taught early and late), some the
// book lacks, Latin letters, punctuation and an emoji, repeated to length.
QString sampleText(int length) {
    const QString pieces = QStringLiteral(
        "这个以上出来我们学校今天天气很好，老师和同学一起去公园玩。Hello 123! 😀"
        "森林里有许多动物，狐狸、松鼠和猫头鹰都住在那里。龘靐齉爩鱻麤。"
        "小明喜欢看书，他每天晚上都读一个故事给妹妹听。");
    QString text;
    while (text.size() < length) text += pieces;
    text.truncate(length);
    return text;
}

struct Page {
    Page() {
        Preferences::setDefaultFolder(prefs.path());
        AssetFiles::setRoot(QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets"));
        QCoro::waitFor(LWAppState::instance().initializePersistedState());
        LWAppState& s = LWAppState::instance();
        s.setSelectedSyllabus(QStringLiteral("2024"));
        s.setSelectedBookName(QStringLiteral("小学华文"));
        s.setSelectedLesson(QStringLiteral("3A01"));
        SearchRangeContext c;
        c.appState = &s;
        c.rangeBooks = [](QString y) { return getEffectiveBooksForSyllabus(y); };
        c.lessonBooks = [](QString y) { return getEffectiveCiBooksForSyllabus(y); };
        c.outOfRange = [](QString text, bool read, bool write, SyllabusSelection sel) {
            return searchOutOfRangeCharacters(std::move(text), read, write, std::move(sel), OutOfRangeCatalogues::instance());
        };
        control = std::make_unique<SearchRangeControl>(std::move(c));
        control->resize(1280, 800);
        control->show();
        while (control->isLoading()) QCoreApplication::processEvents();
        // The level: the first lesson of grade 3 in the shipped book.
        for (const BookStruct& b : control->books())
            if (b.book() == s.selectedBookName())
                for (const LessonStruct& l : b.data())
                    if (l.lesson().startsWith(QStringLiteral("3A01"))) s.setSelectedLesson(l.lesson());
    }
    void check(const QString& text) {
        control->textField()->setPlainText(text);
        QCoro::waitFor(control->runAction());
        QCoreApplication::processEvents();
    }
    QTemporaryDir prefs;
    std::unique_ptr<SearchRangeControl> control;
};

Page& page() {
    static Page p;
    return p;
}

void Check2000(benchmark::State& state) {
    Page& p = page();
    const QString text = sampleText(2000);
    p.check(text);  // the catalogues are read and kept
    for (auto _ : state) {
        QCoro::waitFor(p.control->runAction());
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(p.control->results().size());
    state.counters["coloured"] = double(p.control->textController()->highlights().size());
}
BENCHMARK(Check2000)->Unit(benchmark::kMillisecond);

// The search alone, for comparison.
void Search2000(benchmark::State& state) {
    Page& p = page();
    const QString text = sampleText(2000);
    LWAppState& s = LWAppState::instance();
    const SyllabusSelection selection{s.selectedSyllabus(), s.selectedBookName(), s.selectedLesson()};
    for (auto _ : state) {
        const QList<ZiStruct> rows = QCoro::waitFor(
            searchOutOfRangeCharacters(text, true, false, selection, OutOfRangeCatalogues::instance()));
        benchmark::DoNotOptimize(rows.constData());
    }
    Q_UNUSED(p);
}
BENCHMARK(Search2000)->Unit(benchmark::kMillisecond);

// Arguments: coloured (1) or not (0); one paragraph (0) or a line break every 200 characters (1).
void Type20000(benchmark::State& state) {
    Page& p = page();
    QString text = sampleText(20000);
    if (state.range(1))
        for (qsizetype i = 200; i < text.size(); i += 201) text.insert(i, QLatin1Char('\n'));
    p.check(text);
    if (!state.range(0)) p.control->textController()->setHighlights({}, std::nullopt, std::nullopt, std::nullopt);
    QPlainTextEdit* field = p.control->textField();
    QTextCursor cursor(field->document());
    cursor.setPosition(10000);
    field->setTextCursor(cursor);
    QCoreApplication::processEvents();
    double slowest = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        field->insertPlainText(QStringLiteral("海"));
        QCoreApplication::processEvents();
        slowest = std::max(slowest, timer.nsecsElapsed() / 1e6);
    }
    state.counters["max_ms"] = slowest;
}
BENCHMARK(Type20000)
    ->ArgNames({"coloured", "lines"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    page().control.reset();
    benchmark::Shutdown();
    return 0;
}
