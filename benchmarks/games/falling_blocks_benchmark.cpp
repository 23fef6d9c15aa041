// The falling-blocks game at its busiest, at 1280 x 800 on the software
// rasteriser: a seeded game whose field is full but for one column, a
// golden block falling down that column (its glow, shine, ghost, landing
// row and partner hints), then its lock with a word formed, the row's
// pinyin rising, the clear pulses and the level-up that follows, over and
// over. Prints each frame's CPU time (the rules' step and the drawing) and
// one rules step with a lock, a word scan and the randomiser, each beside
// its goal. Run by hand.

#include "app/custom_code/games/tetris/tetris_flame_game.h"
#include "app/custom_code/games/tetris/tetris_painter.h"
#include "app/loomwork/util/random_source.h"
#include "benchmarks/games/frame_figures.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace quillon;

namespace {

double threadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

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

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    SeededRandomSource random(11);
    TetrisFlameGame game(kPool, {}, TetrisDraws::from(random), {{QStringLiteral("大"), QStringLiteral("dà")},
                                                                  {QStringLiteral("人"), QStringLiteral("rén")},
                                                                  {QStringLiteral("天"), QStringLiteral("tiān")}},
                         kWords);
    const QSize size(1280, 800);
    game.onGameResize(QSizeF(size));
    game.onLoad();
    game.start();
    TetrisPainter painter;
    QImage target(size, QImage::Format_ARGB32_Premultiplied);

    bench::FrameFigures frames;
    int blocks = 0;
    const int cycles = 12;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        game.start();
        game.linesCleared = 3;  // the golden block's line is the fourth: a level-up follows
        fillBut(game, 4);
        blocks = 0;
        for (const GridRow& row : game.grid())
            for (const auto& cell : row) blocks += cell ? 1 : 0;
        dropPiece(game, PieceType::G, 4, QStringLiteral("人"), BlockSpecial::golden);
        // 40 frames of the golden block falling, then its lock, the clear and the level-up.
        for (int f = 0; f < 130; ++f) {
            frames.measure([&] {
                if (f < 40) {
                    ActivePiece& p = *game.activePieceForTests();
                    p.row = std::min(13, f / 3);
                } else if (f == 40) {
                    game.hardDrop();
                }
                game.update(0.016);
                QPainter p(&target);
                target.fill(Qt::black);
                painter.paint(p, game);
            });
        }
    }
    std::printf("Falling blocks frame, 1280x800, %zu frames: %d placed blocks, a golden block, floats, the word "
                "banner, a level-up (thread CPU time)\n",
                frames.frames(), blocks);
    frames.print(8);

    // One rules step: a piece locks beside word partners on a nearly full field, then the next spawns (randomiser).
    std::vector<double> steps;
    for (int i = 0; i < 2000; ++i) {
        game.start();
        fillBut(game, 4);
        for (int r = 0; r < 4; ++r) game.gridForTests()[size_t(r)][size_t(3)].reset();
        for (int r = 0; r < 4; ++r) game.gridForTests()[size_t(r)][size_t(5)].reset();
        for (int r = 10; r < 14; ++r) game.gridForTests()[size_t(r)][size_t(9)].reset();  // no row completes
        game.gridForTests()[10][3] = GridCell{QStringLiteral("上"), pieceColor(PieceType::T)};
        dropPiece(game, PieceType::I, 4, QStringLiteral("天"), BlockSpecial::normal);
        game.activePieceForTests()->rotation = 1;
        const double t0 = threadCpuUs();
        game.hardDrop();
        game.update(0.016);
        steps.push_back(threadCpuUs() - t0);
    }
    std::sort(steps.begin(), steps.end());
    const double p99 = steps[std::min(steps.size() - 1, size_t(0.99 * double(steps.size())))];
    std::printf("Falling blocks rules step (lock, word scan, randomiser), %zu steps\n", steps.size());
    std::printf("  cpu: median %.1f us, p99 %.1f us (goal < 50 us: %s)\n", steps[steps.size() / 2], p99,
                p99 < 50 ? "met" : "missed");
    return 0;
}
