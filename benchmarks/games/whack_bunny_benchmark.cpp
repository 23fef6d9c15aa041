// Whack-a-bunny's two figures.
//
// The playing screen of a room lead who plays, at 1280 x 800, at its busiest:
// five bunnies rising with their bubbles, score pops, the combo flash and
// the leaderboard strip. Each frame is one 16 ms step of the manual game
// time plus the paint of the whole control into an image on the software
// rasteriser (goal: p99 under 8 ms), in thread CPU time. Between frames,
// untimed, the bunnies are sent down and up again and the correct bunny is
// tapped, so every frame shows the busy moment.
//
// A whole 60 s game of the rules alone on the manual game time, a player
// tapping every correct bunny a second after it rose (goal: under 20 ms a
// game), in thread CPU time over many seeded games.
//
// Usage: QT_QPA_PLATFORM=offscreen whack_bunny_benchmark [frames] [games]

#include "benchmarks/games/arcade_frame_benchmark.h"

#include "app/custom_code/games/whack_bunny/whack_bunny_control.h"
#include "app/loomwork/util/assets.h"
#include "tests/room/scripted_room_session.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The shipped pictures, as the program draws them (not the fallbacks for a missing file).
    setAssetsRoot(QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets"));
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    const int games = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;

    // ---- the playing screen
    ManualGameTime time;
    SeededRandomSource random(11);
    GameContext game;
    game.frames = &time.frames;
    game.delays = &time.delays;
    game.random = &random;
    test::ScriptedRoomSession session;
    ClassroomState state = test::ScriptedRoomSession::roomOf(
        {QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Christopher"), QStringLiteral("Dee"),
         QStringLiteral("Eli"), QStringLiteral("Fay")});
    for (int i = 0; i < state.students.size(); ++i) state.students[i].score = 90 - 10 * i;
    session.setState(state);
    WhackBunnyControl::Args args;
    args.session = &session;
    args.isLead = true;
    args.hasPlayer = true;
    args.nickname = QStringLiteral("Ms Chen");
    args.roomCode = QStringLiteral("482913");
    args.hostedByRoom = true;
    args.difficulty = WhackDifficulty::hard;
    args.width = 1280;
    args.height = 800;
    WhackBunnyControl control(args, game);
    control.resize(1280, 800);
    session.setState(state);
    WhackBunnyRules& rules = control.rules();
    rules.afterFirstFrame(std::nullopt);
    time.advance(2500);

    QImage target(QSize(1280, 800), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> whole;
    int busy = 0;
    for (int i = 0; i < frames; ++i) {
        // Untimed: the busy moment, again and again.
        if (i % 22 == 0) {
            lowerDecoys(rules);
            rules.onChanged();
            time.step(ManualGameTime::kFrameMs);
            raiseFive(rules);
            rules.onChanged();
        }
        if (i % 20 == 0)
            if (const auto h = rules.currentCorrectHole()) rules.tapHole(*h);
        const double t0 = bench::threadCpuMs();
        time.step(ManualGameTime::kFrameMs);
        {
            QPainter painter(&target);
            control.paintScreen(painter);
        }
        whole.push_back(bench::threadCpuMs() - t0);
        int rising = 0;
        for (int h = 0; h < Whack::kHoles; ++h) rising += control.riser(h).animating();
        busy += rising >= 5 && rules.comboVisible() && !rules.scorePops().isEmpty();
    }
    const double p50 = bench::percentile(whole, 0.5), p99 = bench::percentile(whole, 0.99);
    std::printf("whack-a-bunny playing screen (room lead), 1280x800, %d frames (thread CPU time)\n", frames);
    std::printf("  frames with 5 bunnies rising, pops and the combo flash: %d\n", busy);
    std::printf("  frame: p50 %.3f ms, p99 %.3f ms (goal p99 < 8 ms: %s)\n", p50, p99, p99 < 8 ? "met" : "missed");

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
    const double g50 = bench::percentile(gameMs, 0.5), g99 = bench::percentile(gameMs, 0.99);
    std::printf("whack-a-bunny rules, %d whole games on the manual game time (thread CPU time)\n", games);
    std::printf("  %.1f prompts and %.1f hits a game\n", double(prompts) / games, double(hits) / games);
    std::printf("  game: p50 %.3f ms, p99 %.3f ms (goal < 20 ms: %s)\n", g50, g99, g99 < 20 ? "met" : "missed");
    return 0;
}
