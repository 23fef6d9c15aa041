// The reader screen with an installed pack (the content pack tool's pack of
// 2015/p grade 1, from tests/content/data/packs):
//
//   first frame   constructing the screen until its first full picture with
//                 the lesson text (target: within 100 ms)
//   highlight     one highlight step plus the repaint it causes (target for a
//   frame         60 fps: p99 under 16 ms)
//   scroll frame  one scroll step of the text area and its repaint
//
// Usage: reader_screen_benchmark [runs]   (default 20 first frames, 600 frames)

#include "app/backend/content/book_content_manager.h"
#include "app/backend/content/grade_state_store.h"
#include "app/backend/content/pack_installer.h"
#include "app/backend/timers/real_timer_source.h"
#include "app/custom_code/actions/reader/reader_playback.h"
#include "app/custom_code/widgets/read_book_control/character_grid.h"
#include "app/custom_code/widgets/read_book_control/read_book_control.h"
#include "app/loomwork/notify/watchable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillon;

namespace {

// Reports each grade as ready and drops writes, so the state can't change during the run. The one
// object serves as both packStates and appState below.
class ReadyStore : public GradeStateStore, public Watchable {
public:
    std::optional<GradeDownloadState> gradeState(const QString&) const override {
        return GradeDownloadState{GradeDownloadStatus::ready, 0.0};
    }
    void setGradeState(const QString&, const GradeDownloadState&) override {}
};

// The list must not be empty; main passes at least three samples. p99 is the element at n * 99 /
// 100 in whole numbers: for 600 samples ms[594], with five above it, but for 20 samples ms[19],
// the same as max.
void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    std::printf("%-16s mean %7.2f ms  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms  (%zu runs)\n", what,
                sum / double(ms.size()), ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 20;
    // Declared before the manager and the screens, so its folder is deleted after they are gone.
    QTemporaryDir docs;
    const QString packDir = docs.filePath(QStringLiteral("quill_content/books/2015/p/grade1"));
    // Makes the parent folder only; grade1 itself is left for swapInPack.
    QDir().mkpath(QFileInfo(packDir).path());
    PackPreparation prep;
    prep.key = QStringLiteral("2015/p/1");
    prep.archivePath = QStringLiteral(QUILLON_SOURCE_DIR "/tests/content/data/packs/tallowby/books/2015/p/grade1.zip");
    prep.packDir = packDir;
    prep.extractedAt = QDateTime::currentDateTimeUtc();
    const PreparedPack prepared = preparePack(prep);
    // The order matters: swapInPack runs only when a folder was prepared, and the text it returns
    // is empty on success.
    if (prepared.folder.isEmpty() || !swapInPack(prepared.folder, packDir).isEmpty()) {
        std::printf("cannot install the pack: %s\n", qPrintable(prepared.error));
        return 1;
    }
    ReadyStore store;
    BookContentManager manager(BookContentManager::Services{nullptr, nullptr, nullptr, &store, docs.path(), {}});
    auto context = [&] {
        ReadBookContext c;
        c.content = &manager;
        c.packStates = &store;
        c.appState = &store;
        c.selection = [] { return ReaderSelection{QStringLiteral("2015"), QStringLiteral("小学华文"), {}, {}}; };
        c.loadCatalogue = [](QString) -> QCoro::Task<QByteArray> {
            co_return QByteArrayLiteral(R"([{"book":"小学华文","data":[{"lesson":"1A01 这个","data1":"这个"}]}])");
        };
        c.loadPathMap = [](QMap<QString, nlohmann::ordered_json>&) { return false; };
        return c;
    };

    std::vector<double> first;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        // Started before the constructor, so building the screen is part of the sample; tearing it
        // down at the end of the pass is not.
        timer.start();
        auto control = std::make_unique<ReadBookControl>(context(), nullptr);
        control->resize(1280, 800);
        control->show();
        while (control->content().lessonText().isEmpty() && timer.elapsed() < 2000) QCoreApplication::processEvents();
        const QPixmap frame = control->grab();
        first.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (frame.isNull()) return 1;
    }
    report("first frame", first);

    auto control = std::make_unique<ReadBookControl>(context(), nullptr);
    control->resize(1280, 800);
    control->show();
    while (control->content().timings().isEmpty()) QCoreApplication::processEvents();
    const QList<CharacterTiming>& timings = control->content().timings();
    std::vector<double> frames;
    for (int i = 0; i < runs * 30; ++i) {
        // Five milliseconds past a character's start, so a start at 200 asks for 205. The index
        // wraps, taking the highlight back to the first character after the last.
        const qint64 at = timings.at(i % timings.size()).start.count() + 5;
        timer.start();
        control->playback().updateHighlightedSegment(at);
        // repaint() paints before it returns, while update() would leave the work to the event
        // loop, outside the timer.
        control->grid()->repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report("highlight frame", frames);
    std::vector<double> scrolls;
    // A smaller window leaves the text area more to scroll; the events are processed so the bar's
    // range is settled before the loop.
    control->resize(560, 400);
    QCoreApplication::processEvents();
    QScrollBar* bar = control->textArea()->verticalScrollBar();
    for (int i = 0; i < runs * 30; ++i) {
        timer.start();
        // Moves in steps of 7 and wraps: with a maximum of 100, i = 14 gives 98 and i = 15 gives
        // 4. The + 1 lets the maximum be reached and avoids a division by zero when the range is
        // empty.
        bar->setValue((i * 7) % (bar->maximum() + 1));
        control->textArea()->viewport()->repaint();
        scrolls.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    report("scroll frame", scrolls);
    return 0;
}
