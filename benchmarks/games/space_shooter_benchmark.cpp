// The space shooter's busiest moment of a hard round, on the frame harness:
// every target on the field with the mini-boss, every power-up, a volley of
// bolts, 30 other players' ships and four effects running (so the chips
// count down). Each frame is one fixed step of the mission and the repaint
// Qt makes of the play screen (the field and the parts whose text changed);
// after each frame, untimed, the field is put back to its busiest state, so
// every frame measures the same moment. The step's own goal is p99 under
// 0.5 ms.
//
// Usage: QT_QPA_PLATFORM=offscreen space_shooter_benchmark [frames a size] | --smoke

#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include <QApplication>

#include <memory>

using namespace quillon;
using Json = nlohmann::ordered_json;

namespace {

struct Busiest {
    std::vector<TargetOrb> targets;
    std::vector<BonusOrb> bonuses;
    std::vector<ShotBolt> bolts;
    int lives = 0;
};

bench::GameRound busiestMoment(bench::BenchGame& game, bench::BenchWindow& window) {
    SpaceShooterControl::Args args;
    args.size = window.size();
    args.difficulty = QStringLiteral("hard");
    args.answerRule = QStringLiteral("shoot_wrong");
    args.suppressSoloDialog = true;
    auto* control = new SpaceShooterControl(args, game.context);
    window.open(control);
    control->startSoloGame();
    SpaceShooterRules& rules = control->rules();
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
    auto busiest = std::make_shared<Busiest>(Busiest{rules.targets(), rules.bonuses(), rules.bolts(), rules.lives()});

    bench::GameRound round;
    round.what = QStringLiteral("a hard round's busiest moment: %1 targets with the mini-boss, %2 power-ups, %3 "
                                "bolts, %4 other ships, 4 effects")
                     .arg(busiest->targets.size())
                     .arg(busiest->bonuses.size())
                     .arg(busiest->bolts.size())
                     .arg(rules.remoteShips().size());
    round.stepGoalMs = 0.5;
    round.reset = [control, busiest](int) {
        SpaceShooterRules& rules = control->rules();
        rules.targetsInPlay() = busiest->targets;
        rules.bonusesInPlay() = busiest->bonuses;
        rules.boltsInPlay() = busiest->bolts;
        rules.setLives(busiest->lives);
    };
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench bench("space shooter", argc, argv);
    bench.run(busiestMoment);
    return bench::finish("space_shooter_benchmark");
}
