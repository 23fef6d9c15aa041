// The arcade kit's frame: 200 glowing labelled discs drifting and bouncing
// over a 1280 x 800 field (goal: frame p99 under 8 ms on the software
// rasteriser), and the glow cache's blurs after the first frame (goal: none).
//
// Usage: QT_QPA_PLATFORM=offscreen arcade_kit_benchmark [frames]

#include "app/custom_code/games/arcade/arcade_scene.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/frame/manual_game_time.h"
#include "benchmarks/support/bench_figures.h"

#include "app/custom_code/games/arcade/glow_cache.h"
#include "app/custom_code/games/arcade/text_layout_cache.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

using namespace quillon;

namespace {

// Sixteen characters shared by 200 discs: disc 16 wraps round to the same label as disc 0.
const QString kLabels = QStringLiteral("日月山水火木人口大小上下天中手目");

class Disc : public SceneItem {
public:
    // Everything derives from i, so each run draws the same field. As 37 and 360 share no factor,
    // the 200 hues all differ. Starts fall within x 40 to 1239 and y 40 to 759, clear of the
    // bounce limits at 1280 x 800; disc 199 starts at (143, 507).
    Disc(GlowCache& glows, TextLayoutCache& texts, const QFont& font, int i)
        : glows_(glows), texts_(texts), font_(font), label_(kLabels.mid(i % kLabels.size(), 1)),
          colour_(QColor::fromHsv((i * 37) % 360, 160, 255)),
          at_(40 + (i * 97) % 1200, 40 + (i * 53) % 720),
          velocity_(60 + (i * 13) % 90, 50 + (i * 29) % 80) {
        if (i % 2) velocity_.rx() = -velocity_.x();
    }
    // The bounce needs this size before the first step: a default QSizeF is -1 wide, so every step
    // would reverse the disc.
    void sceneResized(QSizeF size) override { field_ = size; }
    void step(double dt) override {
        at_ += velocity_ * dt;
        // The velocity flips but the position is not clamped, so a disc may overshoot for one
        // step. The next step, being equally long, carries it back inside; a shorter one could
        // leave it outside and flip it again.
        if (at_.x() < kRadius || at_.x() > field_.width() - kRadius) velocity_.rx() = -velocity_.x();
        if (at_.y() < kRadius || at_.y() > field_.height() - kRadius) velocity_.ry() = -velocity_.y();
    }
    void paint(QPainter& painter) override {
        QColor halo = colour_;
        halo.setAlpha(150);
        glows_.drawGlowingDisc(painter, at_, kRadius, 8, halo, colour_);
        texts_.drawCentred(painter, label_, font_, Qt::black, at_);
    }

private:
    static constexpr double kRadius = 22;
    // The caches and font belong to the scene and are shared by its discs, so the scene must stay
    // in place while they draw.
    GlowCache& glows_;
    TextLayoutCache& texts_;
    const QFont& font_;
    QString label_;
    QColor colour_;
    QPointF at_;
    QPointF velocity_;
    QSizeF field_;
};

class DiscScene : public ArcadeScene {
public:
    DiscScene() {
        font_.setPixelSize(22);
        for (int i = 0; i < 200; ++i) emplace<Disc>(glows, texts, font_, i);
    }
    void paintBackground(QPainter& painter) override { painter.fillRect(QRectF(QPointF(0, 0), size()), QColor(12, 16, 40)); }
    GlowCache glows;
    TextLayoutCache texts;

private:
    QFont font_;
};

}  // namespace

int main(int argc, char** argv) {
    // Set before the application object, which picks its platform plugin when constructed; a value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A count below 10, or text that atoi reads as 0, becomes 10.
    const int frames = bench::isSmokeRun(argc, argv) ? 5 : argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    DiscScene scene;
    QCoro::waitFor(scene.loadOnce());
    // The scene on a fixed-step loop, each frame one 16 ms step and its paint into an image.
    ManualGameTime time;
    StepLoop loop(&time.frames, StepLoop::Mode::fixed, StepLoop::kFrameSeconds);
    loop.start([&scene](double dt) { scene.stepFrame(dt); });
    const QSize size(1280, 800);
    scene.resize(QSizeF(size));
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    bench::FrameTimes times;
    int blursAtFirst = 0;
    for (int i = 0; i < frames; ++i) {
        // The painter is destroyed inside the lambda, so finishing the paint is timed too.
        times.measure([&] {
            time.step(ManualGameTime::kFrameMs);
            QPainter painter(&target);
            scene.paintFrame(painter);
        });
        // Read after frame 0, so the later subtraction leaves only blurs made once the cache was
        // warm.
        if (i == 0) blursAtFirst = scene.glows.blurCount();
    }
    const int blursAfterFirst = scene.glows.blurCount() - blursAtFirst;
    std::printf("arcade kit, 200 glowing labelled discs, 1280x800, %d frames\n", frames);
    times.print("  ", bench::Clock::process, 8);
    std::printf("  glow blurs: %d in the first frame, %d after it (goal 0: %s)\n", blursAtFirst, blursAfterFirst,
                bench::noteGoal(blursAfterFirst == 0) ? "met" : "MISSED");
    // For scale, 600 frames draw 120,000 labels.
    std::printf("  label images: %d for %d frames\n", scene.texts.renderCount(), frames);
    return bench::finish("arcade_kit_benchmark");
}
