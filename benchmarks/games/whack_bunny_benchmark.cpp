// Whack-a-bunny's two figures.
//
// The playing screen of a room lead who plays, on the frame harness, at its
// busiest: five bunnies rising with their bubbles, score pops, the combo
// flash and the leaderboard strip; the decoys go down and five rise again
// every 22 frames and the correct bunny is tapped every 20.
//
// A whole 60 s game of the rules alone on the manual game time, a player
// tapping every correct bunny a second after it rose (goal: under 20 ms a
// game), in UI-thread CPU time over many seeded games.
//
// Usage: QT_QPA_PLATFORM=offscreen whack_bunny_benchmark [frames a size] [games] | --smoke

#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include "app/custom_code/games/whack_bunny/whack_bunny_control.h"
#include "tests/room/scripted_room_session.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillon;

namespace {

void raiseFive(WhackBunnyRules& rules) {
    static const char* const labels[] = {"学", "习", "好", "大", "中"};
    int raised = 0;
    for (int i = 0; i < Whack::kHoles && raised < 5; ++i) {
        WhackHole& h = rules.holeForTest(i);
        if (h.isCorrect) continue;
        h.isActive = true;
        h.tapped = false;
        h.top = QString::fromUtf8(labels[raised]);
        h.sub = QStringLiteral("xué");
        ++raised;
    }
}

void lowerDecoys(WhackBunnyRules& rules) {
    for (int i = 0; i < Whack::kHoles; ++i) {
        WhackHole& h = rules.holeForTest(i);
        if (!h.isCorrect) h.isActive = false;
    }
}

// The playing screen of a room lead who plays, at its busiest: every 22
// frames the decoys go down and five bunnies rise again, and every 20 the
// correct bunny is tapped, so the rising, the score pops and the combo
// flash keep running beside the leaderboard strip.
bench::GameRound busiestPlay(bench::BenchGame& game, bench::BenchWindow& window) {
    auto session = std::make_shared<test::ScriptedRoomSession>();
    ClassroomState state = test::ScriptedRoomSession::roomOf(
        {QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Christopher"), QStringLiteral("Dee"),
         QStringLiteral("Eli"), QStringLiteral("Fay")});
    for (int i = 0; i < state.students.size(); ++i) state.students[i].score = 90 - 10 * i;
    session->setState(state);
    WhackBunnyControl::Args args;
    args.session = session.get();
    args.isLead = true;
    args.hasPlayer = true;
    args.nickname = QStringLiteral("Ms Chen");
    args.roomCode = QStringLiteral("482913");
    args.hostedByRoom = true;
    args.difficulty = WhackDifficulty::hard;
    args.width = window.width();
    args.height = window.height();
    auto* control = new WhackBunnyControl(args, game.context);
    window.open(control);
    session->setState(state);
    WhackBunnyRules& rules = control->rules();
    rules.afterFirstFrame(std::nullopt);
    game.time.advance(2500);
    auto busy = std::make_shared<int>(0);
    bench::GameRound round;
    round.what = QStringLiteral("a room lead's playing screen: five bunnies rising every 22 frames, the correct one "
                                "tapped every 20, score pops, the combo flash, the leaderboard strip");
    round.play = [control](int i) {
        WhackBunnyRules& rules = control->rules();
        if (i % 22 == 0) {
            lowerDecoys(rules);
            rules.onChanged();
        } else if (i % 22 == 1) {
            raiseFive(rules);
            rules.onChanged();
        }
        if (i % 20 == 0)
            if (const auto h = rules.currentCorrectHole()) rules.tapHole(*h);
    };
    round.beforeTimed = [busy] { *busy = 0; };
    round.reset = [control, busy, session](int) {
        WhackBunnyRules& rules = control->rules();
        int rising = 0;
        for (int h = 0; h < Whack::kHoles; ++h) rising += control->riser(h).animating();
        *busy += rising >= 5 && rules.comboVisible() && !rules.scorePops().isEmpty();
    };
    round.report = [busy](int) { std::printf("    frames with 5 bunnies rising, pops and the combo flash: %d\n", *busy); };
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench frames("whack-a-bunny", argc, argv);
    const int games = frames.smoke() ? 2 : argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    frames.run(busiestPlay);

    // ---- a whole game of the rules
    std::vector<double> gameMs;
    int prompts = 0, hits = 0;
    for (int g = 0; g < games; ++g) {
        ManualGameTime t;
        SeededRandomSource r(std::uint32_t(100 + g));
        WhackBunnyRules solo(WhackSetup{}, r, &t.delays);
        const double t0 = bench::threadCpuMs();
        solo.startGame();
        long long upSince = -1;
        for (int ms = 0; ms < 61'000 && solo.running(); ms += ManualGameTime::kFrameMs) {
            t.step(ManualGameTime::kFrameMs);
            const auto h = solo.currentCorrectHole();
            if (!h || !solo.holes()[size_t(*h)].isActive) {
                upSince = -1;
                continue;
            }
            if (upSince < 0) upSince = t.nowMs();
            if (t.nowMs() - upSince >= 1000) solo.tapHole(*h);
        }
        gameMs.push_back(bench::threadCpuMs() - t0);
        prompts += solo.promptCount();
        hits += solo.hits();
    }
    std::printf("whack-a-bunny rules, %d whole games on the manual game time, %.1f prompts and %.1f hits a game, "
                "UI-thread CPU: p50 %.3f ms\n",
                games, double(prompts) / games, double(hits) / games, bench::percentile(gameMs, 0.5));
    bench::printAgainstGoal("  a game, p99", bench::percentile(gameMs, 0.99), 20, "ms");
    return bench::finish("whack_bunny_benchmark");
}
