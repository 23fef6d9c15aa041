// One avatar paint into an image at the sizes the app draws avatars at (the
// design ratio: 128, 256 and 512 px wide), for the default look and for the
// heaviest looks the painter draws, the heaviest costumes among them, and
// the heaviest accessories: a costume with an effect, an aura, wings, a
// weapon with an effect, two pets and a downloaded hat picture (goal: p99 at
// or under 8 ms of the process's CPU time a paint). Each is measured twice:
// with the shared blur's cache of blurred shapes (the app's case: a view
// repainted with the same look blurs once), and with that cache switched
// off, so every paint blurs afresh. No whole picture is ever cached.
//
// Prints p50, p99 and the worst paint on the three clocks beside the goal.
//
// Usage: QT_QPA_PLATFORM=offscreen avatar_paint_benchmark [paints per look] | --smoke

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/loomwork/shared_blur/shared_blur.h"
#include "benchmarks/support/bench_figures.h"
#include "tests/support/fakes/fake_accessory_images.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

using namespace quillon;

namespace {

constexpr double kGoalMs = 8.0;

struct Look {
    const char* name;
    AvatarConfig config;
};

// The content server's pictures as the image service holds them once loaded:
// a crown picture (a 128 x 64 picture drawn into 64 x 32 design units).
const test::FakeAccessoryImages& downloadedPictures() {
    static test::FakeAccessoryImages images;
    if (images.images.isEmpty()) {
        QImage crown(128, 64, QImage::Format_ARGB32_Premultiplied);
        crown.fill(QColor(0xFD, 0xD8, 0x35));
        images.images.insert(QStringLiteral("crown_hat"), crown);
        AccessoryImageMeta place;
        place.image = QStringLiteral("hats/crown.png");
        place.x = 68;
        place.y = 8;
        place.w = 64;
        place.h = 32;
        place.rotation = -8;
        place.layer = QStringLiteral("front");
        images.metas.put(QStringLiteral("crown_hat"), place);
        images.initialized = true;
    }
    return images;
}

std::vector<Look> looks() {
    std::vector<Look> list;
    list.push_back({"default look", AvatarConfig()});
    // A girl in wavy hair (locks, strands, scalloped fringe), sparkle eyes,
    // lashes, the blurred circle blush, a sweater of fourteen lines, wide
    // trousers with folds and boots: the most shapes and all three blurs.
    AvatarConfig wavy;
    wavy.gender = 1;
    wavy.hairStyle = 1;
    wavy.eyeStyle = 1;
    wavy.mouthStyle = 0;
    wavy.blushStyle = 1;
    wavy.topStyle = 3;
    wavy.bottomStyle = 3;
    wavy.shoeStyle = 1;
    list.push_back({"girl, wavy, sweater", wavy});
    // The varsity jacket draws text; the messy cut has sixteen tufts.
    AvatarConfig varsity;
    varsity.hairStyle = 4;
    varsity.eyeStyle = 1;
    varsity.topStyle = 4;
    varsity.bottomStyle = 3;
    varsity.shoeStyle = 0;
    list.push_back({"boy, messy, varsity", varsity});
    // The costumes with the most shapes and blurs: the dragon knight's wings,
    // plates and six embers, the superhero's wide aura, the astro boy's glows.
    for (const char* id : {"dragon_knight", "superhero", "astro_boy"}) {
        AvatarConfig costumed(QString::fromLatin1(id), std::nullopt, {});
        costumed.hairStyle = 4;
        costumed.eyeStyle = 1;
        list.push_back({id, costumed});
    }
    // The heaviest accessories over costumes with an effect: the fire aura's
    // 34 blurred shapes, feathered wings, a weapon with its own effect, two
    // pets (one with an effect) and the downloaded crown.
    const struct {
        const char* name;
        const char* costume;
        const char* aura;
        const char* wings;
        const char* weapon;
    } heavy[] = {{"monkey king, all worn", "monkey_king", "fire_aura", "angel_wings", "golden_cudgel"},
                 {"samurai, all worn", "samurai", "rainbow_aura", "fairy_wings", "dual_katana"}};
    for (const auto& h : heavy) {
        AvatarConfig worn(QString::fromLatin1(h.costume), std::nullopt,
                          {{QStringLiteral("aura"), QString::fromLatin1(h.aura)},
                           {QStringLiteral("wings"), QString::fromLatin1(h.wings)},
                           {QStringLiteral("weapon"), QString::fromLatin1(h.weapon)},
                           {QStringLiteral("companion"), QStringLiteral("pet_dragon,pet_unicorn")},
                           {QStringLiteral("hat"), QStringLiteral("crown_hat")}});
        worn.gender = 1;
        worn.hairStyle = 1;
        worn.eyeStyle = 1;
        list.push_back({h.name, worn});
    }
    return list;
}

// Paints of the look at the size into an image, after a warm-up.
bench::FrameTimes measure(const AvatarConfig& config, QSize size, int paints) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    bench::FrameTimes times;
    constexpr int kWarmUp = 100;  // the first paints load fonts and fill caches
    for (int i = 0; i < paints + kWarmUp; ++i) {
        image.fill(Qt::transparent);
        const auto paint = [&] {
            QPainter p(&image);
            ChibiPainter(config, true, &downloadedPictures()).paint(p, QSizeF(size));
        };
        if (i < kWarmUp)
            paint();
        else
            times.measure(paint);
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const bool smoke = bench::isSmokeRun(argc, argv);
    const int paints = smoke ? 5 : argc > 1 ? std::max(50, std::atoi(argv[1])) : 1000;
    std::printf("avatar paint, %d paints per look and size, load average %s\n", paints,
                qPrintable(bench::loadAverage()));
    // The sizes the app draws an avatar at: a room's player, My World's avatar, the builder's large preview.
    const QSize sizes[] = {QSize(128, 179), QSize(256, 358), QSize(512, 716)};
    for (const Look& look : looks()) {
        for (const QSize size : sizes) {
            for (const bool cached : {true, false}) {
                setSharedBlurCacheEnabled(cached);
                // Without the blur cache, every paint blurs afresh: the reference the cache is held against.
                std::printf("  %s at %dx%d, blur cache %s\n", look.name, size.width(), size.height(),
                            cached ? "on" : "off (the reference, no goal)");
                const bench::FrameTimes times = measure(look.config, size, paints);
                if (cached)
                    times.print("    ", bench::Clock::process, kGoalMs);
                else
                    times.printReference("    ");
            }
        }
    }
    setSharedBlurCacheEnabled(true);
    return bench::finish("avatar_paint_benchmark");
}
