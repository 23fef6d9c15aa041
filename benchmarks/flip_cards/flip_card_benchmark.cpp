// Frame times of the flash-card screen at 1280x800 on the software
// rasteriser (goal: p99 under 16 ms).
//
//   swipe  each frame of a card flying out (200 ms at 60 Hz, 12 steps and
//          the frame that starts it: the card's picture is taken), the whole
//          window rendered into an image, for 30 swipes;
//   rest   the frame in which the live card replaces its picture, once the
//          stack has come to rest after a swipe (nothing moves then);
//   flip   each frame of a card turning over (800 ms at 60 Hz, 48 steps and
//          the frame that starts it), the whole window rendered, 30 turns.
//
// The cards are real characters of the shipped word database (word cards of
// two characters). Prints p50, p99 and the worst frame in milliseconds.
//
// Usage: QT_QPA_PLATFORM=offscreen flip_card_benchmark [rounds, 30 by default;
//        fewer for a run under a profiler]

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/favorites/favorites_service.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

using namespace quillon;

namespace {

QList<ZiCardStruct> realCards() {
    auto db =
        SqliteDatabase::open(QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/assets/sqlite_db_files/vrkword.db"),
                             SqliteDatabase::Mode::ReadOnly);
    const QStringList words = {QStringLiteral("学校"), QStringLiteral("朋友"), QStringLiteral("公园"),
                               QStringLiteral("老师"), QStringLiteral("天气"), QStringLiteral("同学")};
    QList<ZiCardStruct> cards;
    for (int round = 0; round < 6; ++round) {
        for (const QString& w : words) {
            QList<ZiDataStruct> chars;
            for (const QChar c : w) {
                const auto rows = performGetStroke(db.get(), QString(c));
                ZiDataStruct z({.zi = QString(c),
                                .pinyin = QStringLiteral("xue2"),
                                .ci = w,
                                .ciPinyin = QStringLiteral("xue2 xiao4")});
                if (!rows.empty()) {
                    z.setStrokes(rows[0].strokes());
                    if (rows[0].medians()) z.setMedians(*rows[0].medians());
                }
                chars << z;
            }
            cards << ZiCardStruct({.word = w, .ziData = chars});
        }
    }
    return cards;
}

struct Stats {
    double p50, p99, worst;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99), v.back()};
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

std::vector<double>* cpuTimes = nullptr;

// One frame: the step, then the whole window rendered. Answers the wall time
// and writes the thread's CPU time (the figure that holds on a busy machine).
double frame(QWidget* window, QImage& target, const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    const double cpu = threadCpuMs();
    step();
    target.fill(Qt::transparent);
    QPainter p(&target);
    window->render(&p);
    p.end();
    if (cpuTimes) cpuTimes->push_back(threadCpuMs() - cpu);
    return double(t.nsecsElapsed()) / 1e6;
}

// The pupil's pause between two actions, in which the stack gets ready.
void rest(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Preferences::setDefaultFolder(dir.path());
    LWAppState::resetForTests();
    QCoro::waitFor(LWAppState::instance().initializePersistedState());
    LWAppState::instance().setZiCardList(realCards());

    ManualProgressClock clock;
    const QString folder = dir.path();
    GameProgressService progress([folder] { return Preferences::open(folder); }, clock);
    FavoritesService favorites(std::make_shared<FavoritesFileStorage>(dir.path() + QStringLiteral("/f.json")));
    ManualDelayScheduler delays;

    QWidget window;
    LWLocalizations::markScope(&window, createLocale(QStringLiteral("en")));
    LoomworkTheme::markBrightness(&window, false);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.resize(1280, 800);

    FlipCardEnvironment env;
    env.deck.appState = &LWAppState::instance();
    env.deck.favorites = &favorites;
    env.deck.progress = &progress;
    env.deck.delays = &delays;
    env.deck.nowMs = [] { return qint64(0); };
    env.back.delays = &delays;
    env.back.card.views.scheduler = &delays;
    auto* control = new FlipCardControl({}, env);
    layout->addWidget(control);
    window.show();
    QCoreApplication::processEvents();
    delays.advance(0);
    rest(400);

    QImage target(window.size() * window.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(window.devicePixelRatioF());
    frame(&window, target, [] {});  // warm up

    std::vector<double> swipe, flip, swipeCpu, flipCpu, reveal, revealCpu;
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    for (int i = 0; i < rounds; ++i) {
        cpuTimes = &flipCpu;
        CardFlipView* card = control->topFlipCard();
        if (!card) break;
        // Turn over and back: every frame of the 800 ms turn.
        QVariantAnimation* turn = card->turnAnimation();
        flip.push_back(frame(&window, target, [card] { card->toggleCard(); }));
        for (int s = 1; s <= 48; ++s)
            flip.push_back(frame(&window, target, [turn, s] { turn->setCurrentTime(turn->duration() * s / 48); }));
        card->toggleCard();
        turn->setCurrentTime(turn->duration());
        rest(400);

        cpuTimes = &swipeCpu;
        CardStackSwiper* swiper = control->swiper();
        swipe.push_back(frame(&window, target, [swiper] { swiper->swipe(SwipeDirection::right); }));
        for (int s = 1; s <= 12; ++s)
            swipe.push_back(frame(&window, target, [swiper, s] { swiper->setFlyOut(s / 12.0); }));
        // The stack moves on; the next card comes to the front.
        QElapsedTimer settle;
        settle.start();
        while (swiper->isAnimating() && settle.elapsed() < 2000) QCoreApplication::processEvents();
        swipe.push_back(frame(&window, target, [] { QCoreApplication::processEvents(); }));
        // The live card takes the place of its picture once the stack rests (not a frame of the swipe).
        cpuTimes = &revealCpu;
        reveal.push_back(frame(&window, target, [swiper] { swiper->reveal(); }));
        rest(400);
    }
    cpuTimes = nullptr;
    // The swipe and the turn have the goal; the rest frame is no frame of either.
    const auto print = [](const char* what, const std::vector<double>& wall, const std::vector<double>& cpu,
                          bool goal = true) {
        const Stats w = stats(wall), c = stats(cpu);
        std::printf("%s %zu frames  wall p50 %.2f p99 %.2f worst %.2f ms | cpu p50 %.2f p99 %.2f worst %.2f ms", what,
                    wall.size(), w.p50, w.p99, w.worst, c.p50, c.p99, c.worst);
        if (goal) std::printf("  goal wall p99 <= 16 ms [%s]", w.p99 <= 16.0 ? "met" : "MISSED");
        std::printf("\n");
    };
    print("swipe:", swipe, swipeCpu);
    if (qEnvironmentVariableIsSet("FLIP_BENCH_DETAIL")) {
        // The slowest CPU time at each step of a swipe (0: start, 13: the next card at the front).
        for (int step = 0; step < 14; ++step) {
            double worst = 0;
            for (size_t i = step; i < swipeCpu.size(); i += 14) worst = std::max(worst, swipeCpu[i]);
            std::printf("  swipe step %2d: worst cpu %.2f ms\n", step, worst);
        }
    }
    print("flip: ", flip, flipCpu);
    print("rest: ", reveal, revealCpu, false);
    delete control;
    LWAppState::resetForTests();
    return 0;
}
