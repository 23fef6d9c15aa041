// Flappy gates through a seeded 60 s room round, as a pupil with 30 other
// players' birds whose heights arrive at the game's rate (each every fifth
// frame, so six reports a frame). The pupil's bird is steered to each next
// gate's centre, so it flies the whole round through every gate.
//
// 1. The rules alone: one 0.016 s step, in UI-thread CPU time (goal: p99
//    under 50 us).
// 2. The frame on the frame harness: the reports of the frame, the step and
//    the repaint Qt makes, and how many times the field was repainted a frame
//    (goal: one, however many reports came).
//
// Usage: QT_QPA_PLATFORM=offscreen flappy_gates_benchmark [frames a size] [other birds, 30] | --smoke

#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/loomwork/util/random_source.h"
#include "tests/room/scripted_room_session.h"

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillon;
using Json = nlohmann::ordered_json;

namespace {

int kPeers = 30;  // the second argument may change it
constexpr int kRoundFrames = 3750;  // 60 s of 16 ms frames

// Puts the bird at the next open gate's centre (or the field's middle).
void steer(FlappyGatesRules& rules) {
    for (const FlappyPipe& p : rules.pipes())
        if (!p.resolved && p.x + Flappy::kPipeWidth > Flappy::kBirdX - Flappy::kBirdHalf) {
            rules.placeBird(p.gapY, 0);
            return;
        }
    rules.placeBird(0.46, 0);
}

GameEvent peerReport(int peer, int frame) {
    const double y = 0.46 + 0.3 * std::sin(0.05 * frame + peer);
    return GameEvent{QString::fromLatin1(Flappy::kPositionEvent), Json{{"y", y}}, QStringLiteral("Pupil %1").arg(peer + 1), false};
}

// A 60 s room round as a pupil, with the other birds' heights arriving at the game's rate.
bench::GameRound roomRound(bench::BenchGame& game, bench::BenchWindow& window) {
    struct Room {
        test::ScriptedRoomSession session;
        ManualTimerSource timers;
        std::unique_ptr<RoundController> rounds;
    };
    auto room = std::make_shared<Room>();
    room->session.setState(test::ScriptedRoomSession::roomOf({QStringLiteral("Me"), QStringLiteral("Bo")}));
    room->rounds = std::make_unique<RoundController>(false, QStringLiteral("Me"), room->session, 1, room->timers);
    FlappyBirdControl::Args args;
    args.size = window.size();
    args.isLead = false;
    args.hasPlayer = true;
    args.nickname = QStringLiteral("Me");
    args.suppressCompletion = args.skipCountdown = true;
    args.roundController = room->rounds.get();
    auto* control = new FlappyBirdControl(args, game.context);
    window.open(control);
    FlappyGatesRules lead;
    lead.configure(QStringLiteral("character"), QStringLiteral("medium"), QStringLiteral("forest"));
    Json payload = lead.buildRoundPayload(FlappyGatesRules::fallbackCards(QStringLiteral("character")));
    payload["round_index"] = 0;
    room->session.fromLead("round_data", payload);
    bench::BenchWindow::settle();
    auto paintsBefore = std::make_shared<long long>(0);
    bench::GameRound round;
    round.what = QStringLiteral("a 60 s room round as a pupil with %1 other birds (a report from each every fifth "
                                "frame), the bird steered through every gate")
                     .arg(kPeers);
    round.play = [control, room](int f) {
        steer(control->rules());
        for (int k = f % 5; k < kPeers; k += 5) {
            const GameEvent e = peerReport(k, f);
            room->session.fromPupil(e.from->toStdString(), Flappy::kPositionEvent, e.data);
        }
    };
    round.ended = [control] { return control->rules().finished(); };
    round.beforeTimed = [control, paintsBefore] { *paintsBefore = control->view()->framePaintCount(); };
    round.report = [control, paintsBefore](int frames) {
        const double paints = double(control->view()->framePaintCount() - *paintsBefore) / std::max(1, frames);
        std::printf("    field repaints a frame %.2f with %d reports a frame (goal 1: %s); %d other birds shown, score %d\n",
                    paints, kPeers / 5, bench::noteGoal(std::abs(paints - 1) < 0.01) ? "met" : "MISSED",
                    int(control->rules().peers().size()), control->rules().score());
    };
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench frames("flappy gates", argc, argv);
    if (argc > 2) kPeers = std::max(0, std::atoi(argv[2]));

    // The rules alone.
    {
        FlappyGatesRules rules;
        rules.configure(QStringLiteral("character"), QStringLiteral("medium"), QStringLiteral("sky"));
        rules.setRoom(true, false, false);
        rules.applyRoundPayload(rules.buildRoundPayload(FlappyGatesRules::fallbackCards(QStringLiteral("character"))));
        rules.setPhase(FlappyPhase::playing);
        std::vector<double> steps;
        long long now = 0;
        const int roundFrames = frames.smoke() ? 50 : kRoundFrames;
        for (int f = 0; f < roundFrames && !rules.finished(); ++f, now += 16) {
            for (int k = f % 5; k < kPeers; k += 5) rules.takePeerPosition(peerReport(k, f), QStringLiteral("Me"), now);
            steer(rules);
            const double t0 = bench::threadCpuMs();
            rules.step(now);
            steps.push_back((bench::threadCpuMs() - t0) * 1000);
        }
        std::printf("flappy gates rules step, %zu steps of a 60 s room round, score %d, UI-thread CPU: p50 %.2f us\n",
                    steps.size(), rules.score(), bench::percentile(steps, 0.5));
        bench::printAgainstGoal("  step p99", bench::percentile(steps, 0.99), 50, "us");
    }

    // The frame.
    frames.run(roomRound, 5);
    return bench::finish("flappy_gates_benchmark");
}
