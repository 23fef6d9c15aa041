// The character snake's figures.
//
// The play screen on the frame harness (every size: the header, or on a
// phone held sideways the two rails and the pad) at its busiest: a 40-cell
// snake, four foods, eight ghosts, eat and combo bursts (new ones every 10
// frames), the twelve sparkles, a flash held over the board and a combo
// chip; the ghosts move a cell every 10 frames, as the others' snakes step.
//
// One engine step with a 40-cell snake, the item rebuilt and a trail dot
// added (goal: p99 under 0.2 ms), in UI-thread CPU time; between steps,
// untimed, the snake is put back on its start cells.
//
// Usage: QT_QPA_PLATFORM=offscreen snake_benchmark [frames a size] [steps] | --smoke

#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include "app/custom_code/games/snake/snake_game_control.h"

#include <QApplication>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace quillon;

namespace {

// 40 cells in five rows of eight, back and forth, head first at the top left.
SnakeCells longSnake() {
    SnakeCells cells;
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 8; ++i) cells.append({row % 2 == 0 ? 7 - i : i, row + 1});
    std::reverse(cells.begin(), cells.end());
    return cells;
}

// Eight ghosts of five cells on rows 6 to 9, heading left, moved by shift cells.
SnakeGhosts eightGhosts(int shift = 0) {
    SnakeGhosts ghosts;
    for (int g = 0; g < 8; ++g) {
        SnakeCells cells;
        for (int i = 0; i < 5; ++i) cells.append({((g + i - shift) % 8 + 8) % 8, 6 + (g % 4)});
        ghosts.append({QStringLiteral("Player %1").arg(g + 1), {cells, SnakeDir::left}});
    }
    return ghosts;
}

// The play screen at its busiest: a 40-cell snake held still (every frame
// draws all of it), four foods, eight ghosts, a combo chip and a flash held
// over the board; every 10th frame new eat and combo bursts begin and the
// ghosts move a cell, as the others' snakes step.
bench::GameRound busiestPlay(bench::BenchGame& game, bench::BenchWindow& window) {
    auto* control = new SnakeGameControl(SnakeGameControl::Args{}, game.context);
    window.open(control);
    SnakeRules& rules = control->rules();
    rules.setBoardSize(control->layout().board.size());
    rules.startGame(SnakeGameMode::pinyinMatch);
    for (int i = 0; i < 2; ++i) rules.onFlameEat(true, {0, 0});  // a combo chip in the header or rail
    game.time.advance(700);
    SnakeEngine& engine = *rules.engine();
    engine.startGame(longSnake(), SnakeDir::right, 0);
    engine.setFoods({{{1, 7}, {QStringLiteral("dà"), true}},
                     {{3, 8}, {QStringLiteral("xiǎo"), false}},
                     {{5, 7}, {QStringLiteral("shàng"), false}},
                     {{6, 8}, {QStringLiteral("xià"), false}}});
    engine.setOtherSnakes(eightGhosts());
    rules.holdFlashForTest(QStringLiteral("2x 🔥"), 0xFF4ADE80);
    bench::GameRound round;
    round.what = QStringLiteral("the play screen at its busiest: a 40-cell snake, 4 foods, 8 ghosts moving every 10 "
                                "frames, eat and combo bursts, the sparkles, a flash and a combo chip");
    round.play = [control](int i) {
        if (i % 10 != 0) return;
        SnakeEngine& engine = *control->rules().engine();
        engine.spawnEatParticles({2, 7}, i % 20 == 0);
        engine.spawnComboParticles(6);
        engine.setOtherSnakes(eightGhosts(i / 10));
    };
    // The parts whose texts do not change (the header, the rails, the speed line, the flash) are painted once and copied.
    auto paintsBefore = std::make_shared<int>(0);
    round.beforeTimed = [control, paintsBefore] { *paintsBefore = control->panelPaints(); };
    round.report = [control, paintsBefore](int) {
        SnakeEngine& engine = *control->rules().engine();
        const int anew = control->panelPaints() - *paintsBefore;
        std::printf("    parts painted anew: %d (goal none: %s); glow images %d, blurs %d; text layouts %d\n", anew,
                    bench::noteGoal(anew == 0) ? "met" : "MISSED", engine.glows().imageCount(),
                    engine.glows().blurCount(), engine.texts().layoutCount());
    };
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench frames("character snake", argc, argv);
    const int steps = frames.smoke() ? 20 : argc > 2 ? std::max(10, std::atoi(argv[2])) : 2000;

    // ---- the play screen
    frames.run(busiestPlay);
    SeededRandomSource random(11);

    // ---- one engine step
    SnakeEngine board(std::nullopt, nullptr, nullptr, SnakeTheme{}, nullptr, &random);
    board.resize(SnakeGameControl::playLayout(QSizeF(1280, 800), false).board.size());
    board.loadOnce();
    board.setOtherSnakes(eightGhosts());
    const SnakeCells snake = longSnake();
    std::vector<double> stepMs;
    int moved = 0;
    for (int i = 0; i < steps; ++i) {
        board.startGame(snake, SnakeDir::down, 1);  // untimed: back to the start, heading into free cells
        const double t0 = bench::threadCpuMs();
        board.stepFrame(1.0);
        stepMs.push_back(bench::threadCpuMs() - t0);
        moved += board.body().first() != snake.first();
        if (i % 50 == 0) board.stepFrame(0.5);  // the trail dots fade now and then
    }
    std::printf("character snake engine step, 40-cell snake, %d steps (%d moved), UI-thread CPU: p50 %.4f ms\n", steps,
                moved, bench::percentile(stepMs, 0.5));
    bench::printAgainstGoal("  step p99", bench::percentile(stepMs, 0.99), 0.2, "ms");
    return bench::finish("snake_benchmark");
}
