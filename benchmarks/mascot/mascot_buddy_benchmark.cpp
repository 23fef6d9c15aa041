// Frame times of a flash-card page with the floating panda bobbing and
// glowing, at 1280x800 on the software rasteriser (goal: p99 under 8 ms).
//
// Each frame steps the frame clock by 16 ms and paints what the panda asked
// to repaint, as the window's backing store would: the page and the panda
// inside that region. For reference the same frames are painted once more
// as a whole window (what a tick would cost if it repainted the page).
// Prints p50, p99 and the worst frame in milliseconds, and the area asked
// to repaint per tick beside the window's.
//
// Usage: QT_QPA_PLATFORM=offscreen mascot_buddy_benchmark

#include "app/app_state/lw_app_state.h"
#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/actions/favorites/favorites_service.h"
#include "app/custom_code/games/frame/game_context.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/custom_code/widgets/flip_card_control/flip_card_control.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillon;

namespace {

struct Stats {
    double p50, p99, worst;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99), v.back()};
}

QList<ZiCardStruct> cards() {
    QList<ZiCardStruct> list;
    for (const QString& w : {QStringLiteral("学校"), QStringLiteral("朋友"), QStringLiteral("公园")}) {
        QList<ZiDataStruct> chars;
        for (const QChar c : w) chars << ZiDataStruct({.zi = QString(c), .pinyin = QStringLiteral("xue2"), .ci = w});
        list << ZiCardStruct({.word = w, .ziData = chars});
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Preferences::setDefaultFolder(dir.path());
    LWAppState::resetForTests();
    QCoro::waitFor(LWAppState::instance().initializePersistedState());
    LWAppState::instance().setZiCardList(cards());

    ManualProgressClock clock;
    const QString folder = dir.path();
    GameProgressService progress([folder] { return Preferences::open(folder); }, clock);
    QCoro::waitFor(progress.load());
    FavoritesService favorites(std::make_shared<FavoritesFileStorage>(dir.path() + QStringLiteral("/f.json")));
    ManualDelayScheduler delays;
    ManualFrameClock frames;
    ManualMascotClock mascotClock;
    SeededRandomSource random(1);
    MascotBuddyService mascot(progress, mascotClock, random);
    GameContext game;
    game.progress = &progress;
    game.delays = &delays;
    game.frames = &frames;
    game.random = &random;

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
    env.game = &game;
    env.mascot = &mascot;
    env.mascotView.places = Preferences::open(folder);
    auto* control = new FlipCardControl({}, env);
    layout->addWidget(control);
    window.show();
    QCoreApplication::processEvents();
    delays.advance(0);
    MascotBuddyWidget* panda = control->findChild<MascotBuddyWidget*>();
    if (!panda) {
        std::printf("no floating panda on the flash-card page\n");
        return 1;
    }

    QImage target(window.size() * window.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(window.devicePixelRatioF());
    const auto paint = [&](const QRegion& region) {
        QElapsedTimer t;
        t.start();
        QPainter p(&target);
        window.render(&p, region.boundingRect().topLeft(), region);
        p.end();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const QPoint offset = panda->mapTo(&window, QPoint());
    paint(QRegion(window.rect()));  // warm up

    // 600 frames: ten seconds of bobbing (five bobs, nearly seven breaths of
    // the glow), a line popping in half way so the bubble and the reaction
    // count too.
    std::vector<double> tick, whole;
    double area = 0;
    for (int i = 0; i < 600; ++i) {
        if (i == 300) mascot.onTap();
        QElapsedTimer t;
        t.start();
        frames.step(16);
        const QRegion dirty = panda->lastTickRegion().translated(offset);
        const double step = double(t.nsecsElapsed()) / 1e6;
        tick.push_back(step + paint(dirty));
        area += panda->lastTickArea();
        whole.push_back(step + paint(QRegion(window.rect())));
    }
    const Stats s = stats(tick), w = stats(whole);
    const double windowArea = 1280.0 * 800.0;
    std::printf("panda tick: %zu frames  p50 %.2f p99 %.2f worst %.2f ms  goal p99 < 8 ms [%s]\n", tick.size(), s.p50,
                s.p99, s.worst, s.p99 < 8.0 ? "met" : "MISSED");
    std::printf("whole window (reference): p50 %.2f p99 %.2f worst %.2f ms\n", w.p50, w.p99, w.worst);
    std::printf("repainted per tick: %.0f square units on average, %.1f %% of the window's %.0f\n",
                area / double(tick.size()), 100.0 * area / double(tick.size()) / windowArea, windowArea);
    delete control;
    LWAppState::resetForTests();
    return 0;
}
