// Flappy gates through a whole seeded 60 s room round at 1280 x 800 on the
// software rasteriser, as a pupil with 30 other players' birds whose heights
// arrive at the game's rate (each every fifth frame, so six reports a frame).
// The pupil's bird is steered to each next gate's centre between frames
// (untimed), so it flies the whole round through every gate.
//
// 1. The rules alone: one 0.016 s step, in thread CPU time (goal: p99 under 50 us).
// 2. The frame in a shown window: the reports of the frame, the step and the
//    repaint Qt makes, flushed to the offscreen platform (goal: p99 under
//    8 ms), and how many times the field was repainted a frame (goal: one,
//    however many reports came).
// 3. The frame without a window: the reports, the step and the repaint of
//    what the view would repaint, into an image on the software rasteriser
//    (goal: p99 under 8 ms).
//
// Usage: QT_QPA_PLATFORM=offscreen flappy_gates_benchmark [other birds, 30]

#include "benchmarks/games/arcade_frame_benchmark.h"

#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/loomwork/util/random_source.h"
#include "tests/room/scripted_room_session.h"

#include <QApplication>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace quillon;
using Json = nlohmann::ordered_json;

namespace {

int kPeers = 30;  // the first argument may change it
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

}  // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    if (argc > 1) kPeers = std::max(0, std::atoi(argv[1]));
    std::printf("flappy gates, a 60 s room round at 1280x800 with %d other birds (thread CPU time)\n", kPeers);

    // 1. The rules alone.
    {
        FlappyGatesRules rules;
        rules.configure(QStringLiteral("character"), QStringLiteral("medium"), QStringLiteral("sky"));
        rules.setRoom(true, false, false);
        rules.applyRoundPayload(rules.buildRoundPayload(FlappyGatesRules::fallbackCards(QStringLiteral("character"))));
        rules.setPhase(FlappyPhase::playing);
        std::vector<double> steps;
        long long now = 0;
        for (int f = 0; f < kRoundFrames && !rules.finished(); ++f, now += 16) {
            for (int k = f % 5; k < kPeers; k += 5) rules.takePeerPosition(peerReport(k, f), QStringLiteral("Me"), now);
            steer(rules);
            const double t0 = bench::threadCpuMs();
            rules.step(now);
            steps.push_back((bench::threadCpuMs() - t0) * 1000);
        }
        const double p99 = bench::percentile(steps, 0.99);
        std::printf("1. rules step: %zu steps, score %d, p50 %.2f us, p99 %.2f us (goal p99 < 50 us: %s)\n", steps.size(),
                    rules.score(), bench::percentile(steps, 0.5), p99, p99 < 50 ? "met" : "missed");
    }

    // 2. and 3. The frame: in a shown window, and painted into an image without one.
    for (const bool shown : {true, false}) {
        ManualGameTime time;
        SeededRandomSource random(5);
        GameContext game;
        game.frames = &time.frames;
        game.delays = &time.delays;
        game.random = &random;
        test::ScriptedRoomSession session;
        session.setState(test::ScriptedRoomSession::roomOf({QStringLiteral("Me"), QStringLiteral("Bo")}));
        ManualTimerSource timers;
        RoundController rounds(false, QStringLiteral("Me"), session, 1, timers);
        QWidget window;
        window.resize(1280, 800);
        FlappyBirdControl::Args args;
        args.size = QSize(1280, 800);
        args.isLead = false;
        args.hasPlayer = true;
        args.nickname = QStringLiteral("Me");
        args.suppressCompletion = args.skipCountdown = true;
        args.roundController = &rounds;
        auto* control = new FlappyBirdControl(args, game, &window);
        if (shown) window.show();
        QCoreApplication::processEvents();
        FlappyGatesRules lead;
        lead.configure(QStringLiteral("character"), QStringLiteral("medium"), QStringLiteral("forest"));
        Json round = lead.buildRoundPayload(FlappyGatesRules::fallbackCards(QStringLiteral("character")));
        round["round_index"] = 0;
        session.fromLead("round_data", round);
        QCoreApplication::processEvents();
        std::vector<double> frames;
        const long long paintsBefore = control->view()->framePaintCount();
        int framesRun = 0;
        QImage target(control->size(), QImage::Format_ARGB32_Premultiplied);
        for (int f = 0; f < kRoundFrames && !control->rules().finished(); ++f, ++framesRun) {
            steer(control->rules());
            const double t0 = bench::threadCpuMs();
            for (int k = f % 5; k < kPeers; k += 5) {
                const GameEvent e = peerReport(k, f);
                session.fromPupil(e.from->toStdString(), Flappy::kPositionEvent, e.data);
            }
            time.step(ManualGameTime::kFrameMs);
            if (shown) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            } else {
                // What the view would repaint, on the software rasteriser.
                QPainter p(&target);
                p.setClipRegion(control->frameRegion(control->size()));
                control->paintScreen(p);
            }
            frames.push_back(bench::threadCpuMs() - t0);
        }
        const double p99 = bench::percentile(frames, 0.99);
        std::printf("%s: %d frames, %d other birds shown, score %d\n",
                    shown ? "2. frame in a shown window (reports, step, repaint, the offscreen platform's flush)"
                          : "3. frame painted into an image (reports, step, the repaint on the software rasteriser)",
                    framesRun, int(control->rules().peers().size()), control->rules().score());
        std::printf("   CPU p50 %.2f ms, p99 %.2f ms (goal p99 < 8 ms: %s)\n", bench::percentile(frames, 0.5), p99,
                    p99 < 8 ? "met" : "missed");
        if (shown) {
            const double paints = double(control->view()->framePaintCount() - paintsBefore) / std::max(1, framesRun);
            std::printf("   repaints a frame %.2f with %d reports a frame (goal 1: %s)\n", paints, kPeers / 5,
                        std::abs(paints - 1) < 0.01 ? "met" : "missed");
        }
    }
    return 0;
}
