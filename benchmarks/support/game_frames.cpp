/*
 * Plays a game round frame by frame on manual time, at several window sizes, and prints what the
 * frames cost. GameFrameBench::run makes a fresh BenchGame, window and round for each size and
 * hands them to timeRound, which warms up, times the frames and reports. The input helpers at the
 * end send events straight to a widget, so a round can play without a real pointer or keyboard.
 */
#include "benchmarks/support/game_frames.h"

#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/shipped_data.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace quillon::bench {

namespace {

// Counts the paints of one window's widgets and the area they covered.
class PaintTally : public QObject {
public:
    // The filter sits on the application, so it sees the events of all widgets on this thread,
    // including children made after the tally.
    explicit PaintTally(QWidget* window) : window_(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintTally() override { QCoreApplication::instance()->removeEventFilter(this); }
    void clear() {
        paints = 0;
        area = 0;
    }
    long long paints = 0;
    double area = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != window_) return false;
        ++paints;
        // Each widget's region is added by itself, so where a child paints over its parent the
        // pixels count twice and the share of the window can pass 100%.
        for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) area += double(r.width()) * r.height();
        return false;
    }

private:
    QWidget* window_;
};

}  // namespace

const std::vector<FrameSize>& gameFrameSizes() {
    static const std::vector<FrameSize> sizes = {
        {QSize(1280, 800), "1280x800"}, {QSize(560, 900), "560x900 portrait"}, {QSize(844, 390), "844x390 sideways phone"}};
    return sizes;
}

// The calendar starts at a fixed date and the random source at the given seed, so runs do not vary
// with the day. The context holds pointers to this object's members, so it must not outlive the
// game.
BenchGame::BenchGame(std::uint32_t seed) : random(seed), calendar(QDateTime(QDate(2024, 6, 12), QTime(10, 0))) {
    const QString folder = folder_.path();
    progress_ = std::make_unique<GameProgressService>([folder] { return Preferences::open(folder); }, calendar);
    QCoro::waitFor(progress_->load());
    context.progress = progress_.get();
    context.calendar = &calendar;
    context.delays = &time.delays;
    context.frames = &time.frames;
    context.random = &random;
}

BenchGame::~BenchGame() = default;

GameFrameBench::GameFrameBench(const char* game, int argc, char** argv) : game_(game) {
    QStandardPaths::setTestModeEnabled(true);
    useShippedAssets();
    smoke_ = isSmokeRun(argc, argv);
    if (smoke_) {
        frames_ = 5;
        warmUp_ = 2;
    } else if (argc > 1 && std::atoi(argv[1]) > 0) {
        // A count below 10 is raised to 10. Text that is not a number gives 0 from atoi and leaves
        // the default count.
        frames_ = std::max(10, std::atoi(argv[1]));
    }
}

bool GameFrameBench::run(const RoundMaker& make, std::uint32_t seed) {
    bool allMet = true;
    bool titled = false;
    for (const FrameSize& size : gameFrameSizes()) {
        BenchGame game(seed);
        GameRound round;
        {
            // The window and the game's pages go before the state the round keeps for them.
            BenchWindow window(size.size);
            round = make(game, window);
            if (!titled) {
                std::printf("%s: %s; %d frames a size after %d to warm up\n", game_, qPrintable(round.what), frames_,
                            warmUp_);
                titled = true;
            }
            // timeRound stands on the left of && so that a missed goal at one size does not skip
            // the sizes after it.
            allMet = timeRound(game, window, round, size) && allMet;
        }
        // Runs after the window is gone but while the game and the round still exist, so objects
        // waiting for deletion can still reach that state.
        BenchWindow::settle();
    }
    return allMet;
}

bool GameFrameBench::timeRound(BenchGame& game, BenchWindow& window, GameRound& round, const FrameSize& size) {
    std::vector<double> steps;
    // One frame is input, then the game step, then the posted events and paints the step caused.
    // The step is also timed alone, on the thread's clock, to tell game logic from painting.
    const auto frame = [&](int i) {
        if (round.play) round.play(i);
        const double s0 = threadCpuMs();
        game.time.step(ManualGameTime::kFrameMs);
        steps.push_back(threadCpuMs() - s0);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    const auto ended = [&] { return round.ended && round.ended(); };
    int i = 0;
    // The index runs on from the warm-up into the timed frames: after 2 warm-up frames the first
    // timed one is frame 2, so play sees no repeated index.
    for (; i < warmUp_ && !ended(); ++i) {
        frame(i);
        if (round.reset) round.reset(i);
    }
    if (round.beforeTimed) round.beforeTimed();
    // The warm-up frames recorded their steps too; without this they would enter the step figures.
    steps.clear();
    const QString loadBefore = loadAverage();
    PaintTally tally(&window);
    FrameTimes times;
    for (int n = 0; n < frames_ && !ended(); ++n, ++i) {
        times.measure([&] { frame(i); });
        // reset stays outside measure, so putting the round back in place is not charged to a
        // frame.
        if (round.reset) round.reset(i);
    }
    std::printf("  %s, %zu frames, load average %s before, %s after\n", size.name, times.size(),
                qPrintable(loadBefore), qPrintable(loadAverage()));
    // An empty sample has a p99 of 0 and would pass as met, and the averages below divide by the
    // frame count, so this case counts as a missed goal and stops here.
    if (times.empty()) {
        std::printf("    the round ended before any frame was timed\n");
        return noteGoal(false);
    }
    const bool met = times.print("    ", Clock::process, kGoalMs);
    const double windowArea = double(size.size.width()) * size.size.height();
    // Both figures are averages: 50 frames that painted 25,600,000 pixels in a 1280x800 window
    // (1,024,000 pixels) give 50%.
    std::printf("    repainted a frame: %.2f paints, %.0f%% of the window\n", double(tally.paints) / times.size(),
                100.0 * tally.area / windowArea / times.size());
    const Spread step = spreadOf(steps);
    std::printf("    the step alone (UI-thread CPU): p50 %.3f ms, p99 %.3f ms", step.p50, step.p99);
    // The step's goal counts towards the closing tally, but the return value carries the frame
    // goal alone.
    if (round.stepGoalMs > 0)
        std::printf("   goal p99 <= %g ms: %s", round.stepGoalMs, noteGoal(step.p99 <= round.stepGoalMs) ? "met" : "MISSED");
    std::printf("\n");
    if (round.report) round.report(int(times.size()));
    return met;
}

// Follows Qt's convention: a move names no button as its cause, and a release reports none still
// held. sendEvent delivers at once and does not take ownership, so the event can live on the
// stack.
void mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, widget->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
}

// Answers null when the id yields no GamePage; otherwise the window has shown and settled the page
// before its control is handed out.
QWidget* openHubGame(BenchGame& game, BenchWindow& window, const QString& id) {
    auto* page = qobject_cast<GamePage*>(buildGamePage(id, game.context));
    if (page == nullptr) return nullptr;
    window.open(page);
    return page->control();
}

void click(QWidget* widget, QPointF at) {
    mouse(widget, QEvent::MouseButtonPress, at);
    mouse(widget, QEvent::MouseButtonRelease, at);
}

void key(QWidget* widget, int key, QEvent::Type type) {
    QKeyEvent e(type, key, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
}

}  // namespace quillon::bench
