// The maze chase's figures.
//
// The game screen on the frame harness in the busiest round a pupil meets:
// Primary 5's master size, the hard difficulty's five ghosts, eight other
// players of a room on the board and their standings in the strip, every
// label and sprite drawn (bars, the standings, board, joystick). The pupil
// turns the joystick every 30 frames. Beside each size's frames: how many of
// the labels were drawn anew against how many label values changed (goal:
// none drawn anew without a new value).
//
// A ghost step: one step of all five ghosts (goal: p99 under 0.5 ms), in
// UI-thread CPU time.
//
// Usage: QT_QPA_PLATFORM=offscreen maze_chase_benchmark [frames a size] | --smoke

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/pacman/pacman_game_control.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <set>

using namespace quillon;

namespace {

struct LabelCount {
    std::set<QString> seen;
    int newValues = 0;
    int drawnBefore = 0;
};

bench::GameRound masterRound(bench::BenchGame& game, bench::BenchWindow& window) {
    LWAppState::instance().setSelectedLevel(QStringLiteral("P5"));
    game.context.appState = &LWAppState::instance();
    PacManGameControl::Args args;
    args.isLead = true;
    args.hasPlayer = true;
    args.difficulty = QStringLiteral("hard");
    auto* control = new PacManGameControl(args, game.context);
    window.open(control);
    for (int i = 0; i < 200 && !control->charactersLoaded(); ++i) bench::BenchWindow::settle();
    control->startGame();
    game.time.advance(3500);  // the countdown
    MazeChaseRules& rules = control->rules();
    QList<std::pair<QString, qint64>> standings;
    for (int i = 0; i < 8; ++i) {
        const Cell at = rules.cells().start;
        rules.applyOtherPosition(QStringLiteral("Pupil %1").arg(i + 1),
                                 nlohmann::ordered_json{{"row", at.row}, {"col", at.col - 1 + i % 3}});
        standings.append({QStringLiteral("Pupil %1").arg(i + 1), 2000 - 150 * i});
    }
    rules.setLeaderboard(standings);
    auto labels = std::make_shared<LabelCount>();
    const auto note = [control, labels] {
        const MazeGameLabels t = mazeGameLabels(control->rules(), control->screen());
        for (const QString& text : {t.lives, t.score, t.time, t.round, t.target, t.pinyin, t.count, t.targetCount})
            labels->newValues += labels->seen.insert(text).second ? 1 : 0;
    };
    bench::GameRound round;
    round.what = QStringLiteral("Primary 5's master maze, %1 ghosts, 8 other players and their standings, the "
                                "joystick turned every 30 frames")
                     .arg(rules.ghosts().size());
    round.play = [control](int i) {
        if (i % 30 != 0) return;
        static const Direction turns[] = {Direction::left, Direction::up, Direction::right, Direction::down};
        ArcadeDrag d;
        const MazeGameLayout l = control->gameLayout();
        const QPointF centre = l.joystick.center();
        const Direction dir = turns[(i / 30) % 4];
        const QPointF push = dir == Direction::left    ? QPointF(-40, 0)
                             : dir == Direction::right ? QPointF(40, 0)
                             : dir == Direction::up    ? QPointF(0, -40)
                                                       : QPointF(0, 40);
        d.phase = DragPhase::start;
        d.position = d.origin = centre;
        control->drag(d);
        d.phase = DragPhase::update;
        d.position = centre + push;
        d.delta = push;
        control->drag(d);
        d.phase = DragPhase::end;
        control->drag(d);
    };
    round.beforeTimed = [control, labels, note] {
        labels->seen.clear();
        note();
        labels->newValues = 0;
        labels->drawnBefore = control->screenCaches().texts.renderCount();
    };
    round.reset = [note](int) { note(); };
    round.ended = [control] { return control->rules().phase() != MazePhase::playing; };
    round.report = [control, labels](int) {
        const int anew = control->screenCaches().texts.renderCount() - labels->drawnBefore;
        std::printf("    labels drawn anew %d for %d new values (goal: none without a new value: %s)\n", anew,
                    labels->newValues, bench::noteGoal(anew <= labels->newValues) ? "met" : "MISSED");
    };
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench frames("maze chase", argc, argv);
    frames.run(masterRound, 17);

    // ---- a ghost step
    SeededRandomSource random(17);
    ManualGameTime time;
    MazeChaseSetup setup;
    setup.inRoom = true;
    setup.isLead = true;
    setup.hasPlayer = true;
    setup.selectedLevel = QStringLiteral("P5");
    MazeChaseRules rules(setup, random, &time.delays);
    rules.setCharacters({});
    rules.applyRound(writeMazeRound(rules.generateRound(4)));
    time.advance(3000);
    std::vector<double> ghostSteps;
    for (int i = 0; i < (frames.smoke() ? 20 : 400); ++i) {
        std::vector<MazeGhost>& ghosts = rules.ghostsForTest();
        for (MazeGhost& g : ghosts)
            if (g.mode == GhostMode::waiting) g.mode = GhostMode::chasing;
        const double t0 = bench::threadCpuMs();
        for (MazeGhost& g : ghosts) rules.moveGhost(g);
        ghostSteps.push_back(bench::threadCpuMs() - t0);
    }
    std::printf("maze chase ghost step, %zu ghosts, UI-thread CPU: p50 %.4f ms\n", rules.ghosts().size(),
                bench::percentile(ghostSteps, 0.5));
    bench::printAgainstGoal("  step p99", bench::percentile(ghostSteps, 0.99), 0.5, "ms");
    return bench::finish("maze_chase_benchmark");
}
