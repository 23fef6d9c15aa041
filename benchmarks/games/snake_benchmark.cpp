// The character snake's figures.
//
// The play screen at its busiest, at 1280 x 800 with its header and on a
// phone held sideways (700 x 360) with its two rails and the pad: a 40-cell
// snake, four foods, eight ghosts, eat and combo bursts (new ones every 10
// frames), the twelve sparkles, a flash held over the board and a combo
// chip; the ghosts move a cell every 10 frames, as the others' snakes step.
// Each frame is one 16 ms step of the manual game time plus the paint of the
// whole control into an image on the software rasteriser (goal: p99 under 8
// ms), in thread CPU time. The parts whose texts do not change (the header,
// the rails, the speed line, the flash) are painted once and copied: the
// count of parts painted anew is printed beside the frames.
//
// One engine step with a 40-cell snake, the item rebuilt and a trail dot
// added (goal: p99 under 0.2 ms), in thread CPU time; between steps, untimed,
// the snake is put back on its start cells.
//
// Usage: QT_QPA_PLATFORM=offscreen snake_benchmark [frames] [steps]

#include "benchmarks/games/arcade_frame_benchmark.h"

#include "app/custom_code/games/snake/snake_game_control.h"

#include <QApplication>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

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

}  // namespace

// The play screen at one window size: prints its figures, answers whether the goal was met.
bool playScreen(QSize window, int frames) {
    ManualGameTime time;
    SeededRandomSource random(11);
    GameContext game;
    game.frames = &time.frames;
    game.delays = &time.delays;
    game.random = &random;
    auto* control = new SnakeGameControl(SnakeGameControl::Args{}, game);
    control->resize(window);
    SnakeRules& rules = control->rules();
    rules.setBoardSize(control->layout().board.size());
    rules.startGame(SnakeGameMode::pinyinMatch);
    for (int i = 0; i < 2; ++i) rules.onFlameEat(true, {0, 0});  // a combo chip in the header or rail
    time.advance(700);
    SnakeEngine& engine = *rules.engine();
    engine.startGame(longSnake(), SnakeDir::right, 0);  // held still: every frame draws the whole snake
    engine.setFoods({{{1, 7}, {QStringLiteral("dà"), true}},
                     {{3, 8}, {QStringLiteral("xiǎo"), false}},
                     {{5, 7}, {QStringLiteral("shàng"), false}},
                     {{6, 8}, {QStringLiteral("xià"), false}}});
    engine.setOtherSnakes(eightGhosts());
    rules.holdFlashForTest(QStringLiteral("2x 🔥"), 0xFF4ADE80);

    QImage target(window, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> whole, moving, still;  // moving: the frames in which the ghosts moved and bursts began
    const int paintsBefore = control->panelPaints();
    for (int i = 0; i < frames; ++i) {
        if (i % 10 == 0) {
            engine.spawnEatParticles({2, 7}, i % 20 == 0);
            engine.spawnComboParticles(6);
            engine.setOtherSnakes(eightGhosts(i / 10));
        }
        const double t0 = bench::threadCpuMs();
        time.step(ManualGameTime::kFrameMs);
        {
            QPainter painter(&target);
            control->paintScreen(painter);
        }
        whole.push_back(bench::threadCpuMs() - t0);
        (i % 10 == 0 ? moving : still).push_back(whole.back());
    }
    const bool phone = control->layout().landscapePhone;
    const double p50 = bench::percentile(whole, 0.5), p99 = bench::percentile(whole, 0.99);
    std::printf("character snake play screen, %dx%d (%s), 40-cell snake, 4 foods, 8 ghosts, bursts, sparkles, a flash, "
                "%d frames (thread CPU time)\n",
                window.width(), window.height(), phone ? "sideways phone: rails and pad" : "header", frames);
    std::printf("  frame: p50 %.3f ms, p99 %.3f ms (goal p99 < 8 ms: %s)\n", p50, p99, p99 < 8 ? "met" : "missed");
    std::printf("  the frames in which the ghosts moved and bursts began: p50 %.3f ms, worst %.3f ms\n",
                bench::percentile(moving, 0.5), bench::percentile(moving, 1.0));
    std::printf("  the other frames: p50 %.3f ms, p99 %.3f ms\n", bench::percentile(still, 0.5),
                bench::percentile(still, 0.99));
    std::printf("  parts painted anew in %d frames: %d (the first frame's; goal: none after it: %s)\n", frames,
                control->panelPaints() - paintsBefore, control->panelPaints() - paintsBefore <= 4 ? "met" : "missed");
    std::vector<double> boardMs;
    for (int i = 0; i < 100; ++i) {
        QPainter painter(&target);
        const double t0 = bench::threadCpuMs();
        engine.paintFrame(painter);
        boardMs.push_back(bench::threadCpuMs() - t0);
    }
    std::printf("  the board alone: p50 %.3f ms\n", bench::percentile(boardMs, 0.5));
    std::printf("  glow images %d, blurs %d; text layouts %d\n", engine.glows().imageCount(), engine.glows().blurCount(),
                engine.texts().layoutCount());
    delete control;
    return p99 < 8;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    const int steps = argc > 2 ? std::max(10, std::atoi(argv[2])) : 2000;

    // ---- the play screen
    playScreen(QSize(1280, 800), frames);
    playScreen(QSize(700, 360), frames);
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
    const double s50 = bench::percentile(stepMs, 0.5), s99 = bench::percentile(stepMs, 0.99);
    std::printf("character snake engine step, 40-cell snake, %d steps (%d moved; thread CPU time)\n", steps, moved);
    std::printf("  step: p50 %.4f ms, p99 %.4f ms (goal p99 < 0.2 ms: %s)\n", s50, s99, s99 < 0.2 ? "met" : "missed");
    return 0;
}
