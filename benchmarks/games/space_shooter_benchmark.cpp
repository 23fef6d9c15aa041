// The space shooter's busiest moment of a hard round at 1280 x 800: every
// target on the field with the mini-boss, every power-up, a volley of bolts
// and 30 other players' ships. Each frame is one fixed step of the rules
// (goal: p99 under 0.5 ms) plus the paint of the whole control into an
// image on the software rasteriser (goal: p99 under 8 ms), in thread CPU
// time. The field is put back to its busiest state after each frame,
// untimed, so every frame measures the same moment.
//
// Usage: QT_QPA_PLATFORM=offscreen space_shooter_benchmark [frames]

#include "benchmarks/games/arcade_frame_benchmark.h"

#include "app/custom_code/games/space_shooter/space_shooter_control.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

using namespace quillon;
using Json = nlohmann::ordered_json;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;

    ManualGameTime time;
    SeededRandomSource random(11);
    GameContext game;
    game.frames = &time.frames;
    game.delays = &time.delays;
    game.random = &random;
    SpaceShooterControl::Args args;
    args.size = QSize(1280, 800);
    args.difficulty = QStringLiteral("hard");
    args.answerRule = QStringLiteral("shoot_wrong");
    args.suppressSoloDialog = true;
    SpaceShooterControl control(args, game);
    SpaceShooterRules& rules = control.rules();

    // The busiest moment: every target (the mini-boss among them) and power-up in play, spread over the field.
    std::vector<TargetOrb>& targets = rules.targetsInPlay();
    for (size_t i = 0; i < targets.size(); ++i) {
        TargetOrb& t = targets[i];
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
        rules.fire();
    }
    for (int i = 0; i < 30; ++i) {
        GameEvent e{QString::fromLatin1(SpaceShooter::kShipEvent),
                    Json{{"x", 0.1 + 0.027 * i}, {"y", 0.75 + 0.005 * (i % 7)}, {"angle", (i * 7) % 60 - 30}},
                    QStringLiteral("Pupil %1").arg(i + 1), false};
        rules.takeShipReport(e, QStringLiteral("Me"), 0);
    }
    const std::vector<TargetOrb> busiestTargets = rules.targets();
    const std::vector<BonusOrb> busiestBonuses = rules.bonuses();
    const std::vector<ShotBolt> busiestBolts = rules.bolts();
    const int lives = rules.lives();

    QImage target(QSize(1280, 800), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> steps, whole;
    for (int i = 0; i < frames; ++i) {
        const double t0 = bench::threadCpuMs();
        time.step(ManualGameTime::kFrameMs);
        const double t1 = bench::threadCpuMs();
        {
            QPainter painter(&target);
            control.paintScreen(painter);
        }
        const double t2 = bench::threadCpuMs();
        steps.push_back(t1 - t0);
        whole.push_back(t2 - t0);
        rules.targetsInPlay() = busiestTargets;
        rules.bonusesInPlay() = busiestBonuses;
        rules.boltsInPlay() = busiestBolts;
        rules.setLives(lives);
    }
    const double stepP99 = bench::percentile(steps, 0.99), frameP99 = bench::percentile(whole, 0.99);
    std::printf("space shooter, hard round's busiest moment, 1280x800, %d frames (thread CPU time)\n", frames);
    std::printf("  %zu targets, %zu power-ups, %zu bolts, %d other ships\n", busiestTargets.size(),
                busiestBonuses.size(), busiestBolts.size(), int(rules.remoteShips().size()));
    std::printf("  step:  p50 %.3f ms, p99 %.3f ms (goal p99 < 0.5 ms: %s)\n", bench::percentile(steps, 0.5), stepP99,
                stepP99 < 0.5 ? "met" : "missed");
    std::printf("  frame: p50 %.3f ms, p99 %.3f ms (goal p99 < 8 ms: %s)\n", bench::percentile(whole, 0.5), frameP99,
                frameP99 < 8 ? "met" : "missed");
    return 0;
}
