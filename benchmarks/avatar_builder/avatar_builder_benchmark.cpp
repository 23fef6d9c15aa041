// A tap in the avatar builder until the window shows it, on the software
// rasteriser at the games' three sizes, cross-fade included (goal: p99 at or
// under 8 ms of the process's CPU time, which counts the rasteriser's helper
// threads).
//
// Each round taps a costume card (switching between the two heaviest drawn
// costumes, with a hat, wings, an aura, a weapon and two pets worn) through
// the card's own tap, then lets the window paint what the tap asked to
// repaint, through the platform's own backing store: that is the frame that
// shows the tap. The frames of the 200 ms cross-fade that follow are timed
// the same way. For reference each look is painted once at the preview's size.
//
// Usage: QT_QPA_PLATFORM=offscreen avatar_builder_benchmark [rounds a size] | --smoke

#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/progress/manual_progress_clock.h"
#include "app/custom_code/widgets/avatar_builder_page/avatar_builder_page.h"
#include "app/custom_code/widgets/avatar_builder_page/builder_preview.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/prefs/preferences.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/bench_window.h"
#include "benchmarks/support/game_frames.h"
#include "benchmarks/support/shipped_data.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>

using namespace quillon;

namespace {

// The builder at one size: taps switching between the two heaviest costumes,
// each tap's frame and the cross-fade's frames after it.
void builderAtSize(const bench::FrameSize& size, GameProgressService& progress, const AvatarConfig& dressed,
                   int rounds) {
    bench::BenchWindow window(size.size);
    auto* page = new AvatarBuilderPage(dressed, [](AvatarConfig) -> QCoro::Task<void> { co_return; }, progress, nullptr);
    window.open(page);
    // What the screen gets: the posted layouts and the repaint of the dirty region.
    const auto showFrame = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    showFrame();
    OptionListView* costumes = page->optionsOf(AvatarCategory::costumes);
    const QString heavy[] = {QStringLiteral("costume:dragon_knight"), QStringLiteral("costume:monkey_king")};
    bench::FrameTimes taps, fades;
    for (int i = 0; i < rounds; ++i) {
        taps.measure([&] {
            costumes->tapItem(heavy[i % 2]);
            showFrame();
        });
        // The fade's frames, at the screen's pace, until it ends.
        while (page->preview()->isFading()) {
            QThread::msleep(16);
            fades.measure(showFrame);
        }
    }
    std::printf("  %s, %d taps, load average %s\n", size.name, rounds, qPrintable(bench::loadAverage()));
    std::printf("    a tap to its frame:\n");
    taps.print("      ", bench::Clock::process, 8);
    std::printf("    the cross-fade's frames (%zu):\n", fades.size());
    fades.print("      ", bench::Clock::process, 8);
    window.navigator()->pop();
    bench::BenchWindow::settle();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    bench::useShippedAssets();
    const int rounds = bench::isSmokeRun(argc, argv) ? 2 : argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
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

    std::printf("avatar builder, software rasteriser, taps switching the dragon knight and the monkey king, a hat, "
                "wings, an aura, a weapon and two pets worn\n");
    for (const bench::FrameSize& size : bench::gameFrameSizes()) builderAtSize(size, progress, dressed, rounds);

    // For reference: one paint of each look at the preview's size, the floor under a tap.
    const QString looks[] = {QStringLiteral("dragon_knight"), QStringLiteral("monkey_king")};
    for (const QString& costume : looks) {
        AvatarConfig::Changes change;
        change.costumeId = costume;
        const AvatarConfig look = dressed.copyWith(change);
        QImage picture(260, 364, QImage::Format_ARGB32_Premultiplied);
        bench::FrameTimes paints;
        for (int i = 0; i < 30; ++i) {
            picture.fill(Qt::transparent);
            paints.measure([&] {
                QPainter p(&picture);
                ChibiPainter(look, true, nullptr).paint(p, QSizeF(picture.size()));
            });
        }
        const bench::Spread s = paints.spread(bench::Clock::process);
        std::printf("  reference: %s, one paint at 260x364, process CPU p50 %.2f ms, p99 %.2f ms\n",
                    qPrintable(costume), s.p50, s.p99);
    }
    return bench::finish("avatar_builder_benchmark");
}
