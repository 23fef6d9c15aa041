// The space shooter's busiest moment of a hard round: every target on the
// field with the mini-boss, every power-up, a volley of bolts, 30 other
// players' ships and four effects running (so the chips count down). Each
// frame is one fixed step of the rules plus its paint, in thread CPU time
// (goals: step p99 under 0.5 ms, frame p99 under 8 ms). The field is put
// back to its busiest state after each frame, untimed, so every frame
// measures the same moment.
//
// 1. The mission at 1280 x 800: the step and the paint of the play field
//    (what changes on every frame), into an image on the software rasteriser.
// 2. The whole play screen at 1280 x 800 with the tuning panel open, and the
//    landscape phone's screen at 844 x 390: the control in a shown window,
//    each frame the step and the repaint Qt makes of it (the field and the
//    parts whose text changed), flushed to the window.
// 3. For comparison, the whole play screen painted in full on every frame.
//
// Usage: QT_QPA_PLATFORM=offscreen space_shooter_benchmark [frames]

#include "benchmarks/games/arcade_frame_benchmark.h"

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillon;
using Json = nlohmann::ordered_json;

namespace {

struct Scene {
    ManualGameTime time;
    SeededRandomSource random{11};
    GameContext game;
    std::unique_ptr<QWidget> window;
    SpaceShooterControl* control = nullptr;
    std::vector<TargetOrb> targets;
    std::vector<BonusOrb> bonuses;
    std::vector<ShotBolt> bolts;
    int lives = 0;

    // A solo hard "shoot_wrong" mission at its busiest, in a window of size (shown when asked).
    Scene(QSize size, bool tuningOpen, bool shown) {
        game.frames = &time.frames;
        game.delays = &time.delays;
        game.random = &random;
        LWAppState::instance().setDevGameAdjustModeEnabled(tuningOpen);
        game.appState = &LWAppState::instance();
        window = std::make_unique<QWidget>();
        window->resize(size);
        SpaceShooterControl::Args args;
        args.size = size;
        args.difficulty = QStringLiteral("hard");
        args.answerRule = QStringLiteral("shoot_wrong");
        args.suppressSoloDialog = true;
        control = new SpaceShooterControl(args, game, window.get());
        control->startSoloGame();
        SpaceShooterRules& rules = control->rules();
        // The hard round with its mini-boss, made before the tuning mode (which has none).
        const std::vector<TargetOrb> round = rules.targets();
        const std::vector<BonusOrb> roundBonuses = rules.bonuses();
        if (tuningOpen) {
            control->toggleAdjustMode(true);
            control->setAdjustPanelExpanded(true);
        }
        rules.targetsInPlay() = round;
        rules.bonusesInPlay() = roundBonuses;
        for (size_t i = 0; i < rules.targets().size(); ++i) {
            TargetOrb& t = rules.targetsInPlay()[i];
            t.spawned = true;
            t.x = 0.1 + 0.8 * double((i * 37) % 100) / 100;
            t.y = 0.05 + 0.6 * double((i * 53) % 100) / 100;
        }
        for (size_t i = 0; i < rules.bonuses().size(); ++i) {
            BonusOrb& b = rules.bonusesInPlay()[i];
            b.spawned = true;
            b.y = 0.2 + 0.07 * double(i);
        }
        for (int i = 0; i < 12; ++i) {
            rules.setAimAngle(-60 + 10 * i);
            control->fireShot();
        }
        for (int i = 0; i < 30; ++i) {
            GameEvent e{QString::fromLatin1(SpaceShooter::kShipEvent),
                        Json{{"x", 0.1 + 0.027 * i}, {"y", 0.75 + 0.005 * (i % 7)}, {"angle", (i * 7) % 60 - 30}},
                        QStringLiteral("Pupil %1").arg(i + 1), false};
            rules.takeShipReport(e, QStringLiteral("Me"), 0);
        }
        // Four effects that count down through the run.
        rules.setEffects(60, 60, 60, 60, 0.2);
        targets = rules.targets();
        bonuses = rules.bonuses();
        bolts = rules.bolts();
        lives = rules.lives();
        if (shown) {
            window->show();
            settle();
        }
    }
    ~Scene() { LWAppState::instance().setDevGameAdjustModeEnabled(false); }

    void restore() {
        SpaceShooterRules& rules = control->rules();
        rules.targetsInPlay() = targets;
        rules.bonusesInPlay() = bonuses;
        rules.boltsInPlay() = bolts;
        rules.setLives(lives);
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
};

struct Figures {
    double stepP50 = 0, stepP99 = 0, frameP50 = 0, frameP99 = 0;
    double paintsPerFrame = 0;
};

// The step, then painting into an image: the field alone (fieldOnly) or the whole screen.
Figures paintedFrames(Scene& s, int frames, bool fieldOnly) {
    QImage target(s.control->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> steps, whole;
    for (int i = 0; i < frames; ++i) {
        const double t0 = bench::threadCpuMs();
        s.time.step(ManualGameTime::kFrameMs);
        const double t1 = bench::threadCpuMs();
        {
            QPainter painter(&target);
            if (fieldOnly) {
                const QRegion field(s.control->layout().field.toAlignedRect());
                painter.setClipRegion(field);
                s.control->paintScreen(painter, field);
            } else {
                s.control->paintScreen(painter);
            }
        }
        const double t2 = bench::threadCpuMs();
        steps.push_back(t1 - t0);
        whole.push_back(t2 - t0);
        s.restore();
    }
    return {bench::percentile(steps, 0.5), bench::percentile(steps, 0.99), bench::percentile(whole, 0.5),
            bench::percentile(whole, 0.99), 1};
}

// The step, then the repaint Qt makes of the shown window.
Figures windowFrames(Scene& s, int frames) {
    std::vector<double> steps, whole;
    const long long paintsBefore = s.control->view()->framePaintCount();
    for (int i = 0; i < frames; ++i) {
        const double t0 = bench::threadCpuMs();
        s.time.step(ManualGameTime::kFrameMs);
        const double t1 = bench::threadCpuMs();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const double t2 = bench::threadCpuMs();
        steps.push_back(t1 - t0);
        whole.push_back(t2 - t0);
        s.restore();
    }
    const double paints = double(s.control->view()->framePaintCount() - paintsBefore) / frames;
    return {bench::percentile(steps, 0.5), bench::percentile(steps, 0.99), bench::percentile(whole, 0.5),
            bench::percentile(whole, 0.99), paints};
}

bool report(const char* name, const Figures& f, bool withStep, bool reference = false) {
    std::printf("%s\n", name);
    const bool stepMet = f.stepP99 < 0.5, frameMet = f.frameP99 < 8;
    if (withStep)
        std::printf("  step:  p50 %.3f ms, p99 %.3f ms (goal p99 < 0.5 ms: %s)\n", f.stepP50, f.stepP99,
                    stepMet ? "met" : "missed");
    if (reference) std::printf("  frame: p50 %.3f ms, p99 %.3f ms (no goal: what a repaint of every part costs)", f.frameP50, f.frameP99);
    else
        std::printf("  frame: p50 %.3f ms, p99 %.3f ms (goal p99 < 8 ms: %s)", f.frameP50, f.frameP99,
                    frameMet ? "met" : "missed");
    if (f.paintsPerFrame != 1) std::printf(", %.2f repaints a frame", f.paintsPerFrame);
    std::printf("\n");
    return frameMet && (!withStep || stepMet);
}

}  // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    std::printf("space shooter, hard round's busiest moment, %d frames each (thread CPU time)\n", frames);
    {
        Scene s(QSize(1280, 800), false, false);
        std::printf("  %zu targets, %zu power-ups, %zu bolts, %d other ships, 4 effects\n", s.targets.size(),
                    s.bonuses.size(), s.bolts.size(), int(s.control->rules().remoteShips().size()));
        report("1. the mission at 1280x800: step and play field", paintedFrames(s, frames, true), true);
    }
    {
        Scene s(QSize(1280, 800), true, true);
        report("2a. whole play screen at 1280x800, tuning panel open, repainted in its window",
               windowFrames(s, frames), false);
    }
    {
        Scene s(QSize(844, 390), true, true);
        report("2b. landscape phone's play screen at 844x390, tuning panel open, repainted in its window",
               windowFrames(s, frames), false);
    }
    {
        Scene s(QSize(1280, 800), true, false);
        report("3. (reference) whole play screen at 1280x800 painted in full every frame",
               paintedFrames(s, frames, false), false, true);
    }
    return 0;
}
