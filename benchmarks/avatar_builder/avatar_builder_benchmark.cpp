// A tap in the avatar builder until the window shows it, at 1280x800 on the
// software rasteriser (goal: p99 under 16 ms, one frame), cross-fade included.
//
// Each round taps a costume card (switching between the two heaviest drawn
// costumes, with a hat, wings, an aura, a weapon and two pets worn) through
// the card's own tap, then lets the window paint what the tap asked to
// repaint, through the platform's own backing store: that is the frame that
// shows the tap. The frames of the 200 ms cross-fade that follow are timed
// the same way. For reference each frame is also painted as a whole window,
// and each look once at the preview's size.
// Prints p50, p99 and the worst frame in milliseconds, with the goal and
// met or missed; the tap is timed on the wall clock and, since a busy machine
// stretches wall time, in the process's CPU time too.
//
// Usage: QT_QPA_PLATFORM=offscreen avatar_builder_benchmark [rounds]

#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/custom_code/widgets/avatar_builder_page/avatar_builder_page.h"
#include "app/custom_code/widgets/avatar_builder_page/builder_preview.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

void report(const char* what, const std::vector<double>& ms, double goal) {
    const Stats s = stats(ms);
    std::printf("%-34s n=%4zu  p50 %6.2f ms  p99 %6.2f ms  worst %6.2f ms   goal p99 < %.0f ms: %s\n", what, ms.size(), s.p50,
                s.p99, s.worst, goal, s.p99 < goal ? "met" : "missed");
}

// The CPU time of the whole process (the rasteriser's helper threads included), in milliseconds.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    QTemporaryDir dir;
    Preferences::resetDefaultInstance();
    const QString folder = dir.path();
    ManualProgressClock clock(QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
    GameProgressService progress([folder] { return Preferences::open(folder); }, clock);
    {
        auto prefs = Preferences::open(folder);
        QStringList owned;
        for (const CostumeDef& c : builtInCostumes()) owned << QStringLiteral("costume_") + c.id;
        for (const AccessoryDef& a : builtInAccessories()) owned << QStringLiteral("accessory_") + a.id;
        prefs->setStringList(QStringLiteral("gp_purchasedItems"), owned);
        prefs->setInt(QStringLiteral("gp_coins"), 5000);
    }
    QCoro::waitFor(progress.load());

    AvatarConfig dressed(QStringLiteral("monkey_king"), std::nullopt,
                         {{QStringLiteral("hat"), QStringLiteral("crown_hat")},
                          {QStringLiteral("wings"), QStringLiteral("angel_wings")},
                          {QStringLiteral("aura"), QStringLiteral("fire_aura")},
                          {QStringLiteral("weapon"), QStringLiteral("sword")},
                          {QStringLiteral("companion"), QStringLiteral("pet_cat,pet_dragon")}});

    // For reference: one paint of each look at the preview's size, the floor under a tap.
    std::vector<double> lookPaints[2];
    const QString looks[] = {QStringLiteral("dragon_knight"), QStringLiteral("monkey_king")};
    for (int k = 0; k < 2; ++k) {
        AvatarConfig::Changes change;
        change.costumeId = looks[k];
        const AvatarConfig look = dressed.copyWith(change);
        QImage picture(260, 364, QImage::Format_ARGB32_Premultiplied);
        for (int i = 0; i < 30; ++i) {
            picture.fill(Qt::transparent);
            QElapsedTimer paintTime;
            paintTime.start();
            QPainter p(&picture);
            ChibiPainter(look, true, nullptr).paint(p, QSizeF(picture.size()));
            p.end();
            lookPaints[k].push_back(paintTime.nsecsElapsed() / 1e6);
        }
    }

    QWidget window;
    LWLocalizations::markScope(&window, createLocale(QStringLiteral("en")));
    LoomworkTheme::markBrightness(&window, false);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new AvatarBuilderPage(dressed, [](AvatarConfig) -> QCoro::Task<void> { co_return; }, progress, nullptr);
    layout->addWidget(page);
    window.resize(1280, 800);
    window.show();
    QCoreApplication::processEvents();

    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
    // What the screen gets: the posted layouts and the repaint of the dirty region.
    const auto showFrame = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    const auto paintWholeWindow = [&] {
        QPainter p(&frame);
        window.render(&p);
    };
    showFrame();
    paintWholeWindow();

    OptionListView* costumes = page->optionsOf(AvatarCategory::costumes);
    const QString heavy[] = {QStringLiteral("costume:dragon_knight"), QStringLiteral("costume:monkey_king")};
    std::vector<double> tapFrames;
    std::vector<double> tapCpu;
    std::vector<double> fadeFrames;
    std::vector<double> wholeFrames;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        const double cpuBefore = processCpuMs();
        t.start();
        costumes->tapItem(heavy[i % 2]);
        showFrame();
        tapFrames.push_back(t.nsecsElapsed() / 1e6);
        tapCpu.push_back(processCpuMs() - cpuBefore);
        t.start();
        paintWholeWindow();
        wholeFrames.push_back(t.nsecsElapsed() / 1e6);
        // The fade's frames, at the screen's pace, until it ends.
        while (page->preview()->isFading()) {
            QThread::msleep(16);
            t.start();
            showFrame();
            fadeFrames.push_back(t.nsecsElapsed() / 1e6);
        }
    }

    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray loadText = load.open(QIODevice::ReadOnly) ? load.readAll().trimmed() : QByteArray("unknown");
    std::printf("avatar builder, 1280x800, software rasteriser, %d taps (load average: %s)\n", rounds, loadText.constData());
    report("tap to its frame", tapFrames, 16);
    report("tap to its frame, CPU time", tapCpu, 16);
    report("cross-fade frame", fadeFrames, 16);
    report("reference: whole window repainted", wholeFrames, 16);
    report("reference: dragon knight, one paint", lookPaints[0], 16);
    report("reference: monkey king, one paint", lookPaints[1], 16);
    return 0;
}
