// The falling-blocks game's figures.
//
// The screen on the frame harness at its busiest: the field full but for one
// column, a golden block falling down that column (its glow, shine, ghost,
// landing row and partner hints), then its lock, the row's pinyin rising,
// the clear pulses and the level-up that follows, over and over.
//
// One rules step with a lock, a word scan and the randomiser (goal: p99
// under 50 us), in UI-thread CPU time.
//
// Usage: QT_QPA_PLATFORM=offscreen falling_blocks_benchmark [frames a size] | --smoke

#include "app/custom_code/games/tetris/tetris_flame_game.h"
#include "app/custom_code/games/tetris/tetris_game_control.h"
#include "app/loomwork/util/random_source.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/game_frames.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillon;

namespace {

const QStringList kPool = {QStringLiteral("大"), QStringLiteral("人"), QStringLiteral("口"), QStringLiteral("天"),
                           QStringLiteral("上"), QStringLiteral("下"), QStringLiteral("山"), QStringLiteral("水")};
const QSet<QString> kWords = {QStringLiteral("大人"), QStringLiteral("天上"), QStringLiteral("山水"),
                              QStringLiteral("上下")};

// Every cell filled but those of column `open`.
void fillBut(TetrisFlameGame& g, int open) {
    for (int r = 0; r < Tetris::kRows; ++r)
        for (int c = 0; c < Tetris::kCols; ++c) {
            if (c == open) {
                g.gridForTests()[size_t(r)][size_t(c)].reset();
                continue;
            }
            const QString ch = kPool.at((r * 7 + c * 3) % kPool.size());
            g.gridForTests()[size_t(r)][size_t(c)] = GridCell{ch, pieceColor(PieceType((r + c) % 7))};
        }
}

void dropPiece(TetrisFlameGame& g, PieceType type, int col, const QString& ch, BlockSpecial special) {
    g.activePieceForTests() = pieceOf(type, ch, special, 0, col);
}

// A new cycle: the field full but for column 4, the golden block above it, a level-up one line away.
void busiestField(TetrisFlameGame& game) {
    game.start();
    game.linesCleared = 3;
    fillBut(game, 4);
    dropPiece(game, PieceType::G, 4, QStringLiteral("人"), BlockSpecial::golden);
}

// 40 frames of the golden block falling, then its lock, the clear and the level-up, over and over.
bench::GameRound goldenBlock(bench::BenchGame& game, bench::BenchWindow& window) {
    auto* control = new TetrisGameControl(std::nullopt, game.context);
    window.open(control);
    game.time.step();
    busiestField(*control->engine());
    bench::GameRound round;
    round.what = QStringLiteral("the field full but for one column, a golden block falling down it (its glow, shine, "
                                "ghost and landing row), then its lock, the clear, the rising pinyin and the level-up, "
                                "every 130 frames");
    round.play = [control](int i) {
        TetrisFlameGame& game = *control->engine();
        const int f = i % 130;
        if (f < 40 && game.activePieceForTests()) game.activePieceForTests()->row = std::min(13, f / 3);
        else if (f == 40) game.hardDrop();
    };
    round.reset = [control](int i) {
        if (i % 130 == 129) busiestField(*control->engine());
    };
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::GameFrameBench frames("falling blocks", argc, argv);
    frames.run(goldenBlock);

    SeededRandomSource random(11);
    TetrisFlameGame game(kPool, {}, TetrisDraws::from(random), {{QStringLiteral("大"), QStringLiteral("dà")},
                                                                  {QStringLiteral("人"), QStringLiteral("rén")},
                                                                  {QStringLiteral("天"), QStringLiteral("tiān")}},
                         kWords);
    game.onGameResize(QSizeF(1280, 800));
    game.onLoad();
    // One rules step: a piece locks beside word partners on a nearly full field, then the next spawns (randomiser).
    std::vector<double> steps;
    for (int i = 0; i < (frames.smoke() ? 20 : 2000); ++i) {
        game.start();
        fillBut(game, 4);
        for (int r = 0; r < 4; ++r) game.gridForTests()[size_t(r)][size_t(3)].reset();
        for (int r = 0; r < 4; ++r) game.gridForTests()[size_t(r)][size_t(5)].reset();
        for (int r = 10; r < 14; ++r) game.gridForTests()[size_t(r)][size_t(9)].reset();  // no row completes
        game.gridForTests()[10][3] = GridCell{QStringLiteral("上"), pieceColor(PieceType::T)};
        dropPiece(game, PieceType::I, 4, QStringLiteral("天"), BlockSpecial::normal);
        game.activePieceForTests()->rotation = 1;
        const double t0 = bench::threadCpuMs();
        game.hardDrop();
        game.update(0.016);
        steps.push_back((bench::threadCpuMs() - t0) * 1000);
    }
    std::printf("falling blocks rules step (lock, word scan, randomiser), %zu steps, UI-thread CPU: p50 %.1f us\n",
                steps.size(), bench::percentile(steps, 0.5));
    bench::printAgainstGoal("  step p99", bench::percentile(steps, 0.99), 50, "us");
    return bench::finish("falling_blocks_benchmark");
}
