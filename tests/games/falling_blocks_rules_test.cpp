// The falling-blocks rules without a window: the field, the engine stepped
// with a fixed dt, and the piece randomiser on scripted draws.

#include "app/custom_code/games/tetris/tetris_flame_game.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace quillon {
namespace {

// Seconds per frame. The level 1 drop interval of 1.5 s is 75 such steps, so the tests stop a step
// or more to either side of a deadline and do not depend on how the sums round.
constexpr double kDt = 0.02;

// Draws taken from scripts; an empty script answers a real that chooses
// nothing special (0.99) and the whole number 0.
struct ScriptedDraws {
    std::deque<double> reals;
    std::deque<int> ints;
    // Every bound asked for, in order. A bound is the length of the list picked from, so the last
    // one tells a test which list the engine chose.
    std::vector<int> bounds;
    // The returned functions hold a pointer to this object, so it must neither move nor die while
    // an engine can still draw.
    TetrisDraws draws() {
        TetrisDraws d;
        d.real = [this] {
            if (reals.empty()) return 0.99;
            const double r = reals.front();
            reals.pop_front();
            return r;
        };
        // The bound is noted even when the script has run out. The remainder keeps a scripted
        // number in range: 4 with a bound of 3 gives 1. The bound must not be zero.
        d.below = [this](int bound) {
            bounds.push_back(bound);
            if (ints.empty()) return 0;
            const int i = ints.front();
            ints.pop_front();
            return i % bound;
        };
        return d;
    }
};

// Builds a sized and loaded game whose callbacks append short texts to events, so a test can check
// both what happened and in which order. The game is not started here, because some tests set up
// the field or the draws first and others call _generateNext without any game running.
struct Engine {
    explicit Engine(QStringList pool = {QStringLiteral("大"), QStringLiteral("人")}, QSet<QString> words = {},
                    QHash<QString, QString> pinyin = {}) {
        TetrisFlameGame::Callbacks c;
        c.onGameOver = [this] { events.push_back("over"); };
        c.onLinesClear = [this](int n) { events.push_back("lines " + std::to_string(n)); };
        c.onPieceLocked = [this] { events.push_back("locked"); };
        c.onWordBonus = [this](const QString& w, int p) { events.push_back("word " + w.toStdString() + " " + std::to_string(p)); };
        c.onLevelUp = [this] { events.push_back("level"); };
        game = std::make_unique<TetrisFlameGame>(pool, std::move(c), script.draws(), pinyin, words);
        game->onGameResize(QSizeF(1000, 800));
        game->onLoad();
    }
    // Advances in whole frames: 0.12 s is 6 steps and 1.52 s is 76. The small margin stops
    // rounding in the running sum from adding one step too many.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += kDt) game->update(kDt);
    }
    // Fills row r except the listed columns.
    void fillRow(int r, std::vector<int> holes = {}, const QString& ch = QStringLiteral("口")) {
        // Writes straight into the grid, so a stack needs no played pieces. The default 口 occurs
        // in none of the word sets used here, so filler never scores a word.
        for (int c = 0; c < Tetris::kCols; ++c) {
            if (std::find(holes.begin(), holes.end(), c) != holes.end()) continue;
            game->gridForTests()[size_t(r)][size_t(c)] = GridCell{ch, Qt::gray};
        }
    }
    void put(int r, int c, const QString& ch) { game->gridForTests()[size_t(r)][size_t(c)] = GridCell{ch, Qt::gray}; }
    // Replaces the active piece without checking that it fits. The rotation comes second here but
    // last in pieceOf, so the numbers in a call read rotation, row, column.
    void place(PieceType type, int rotation, int row, int col, const QString& ch = QStringLiteral("大"),
               BlockSpecial special = BlockSpecial::normal) {
        game->activePieceForTests() = pieceOf(type, ch, special, row, col, rotation);
    }
    // Matches only at the start of an event, so "word 大人" counts that word whatever its points,
    // while "word 大人 100" also fixes the score.
    int count(const std::string& prefix) const {
        return int(std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    // Declared before game so that it is destroyed after it: the game's draw functions point into
    // script, and its callbacks write to events.
    ScriptedDraws script;
    std::vector<std::string> events;
    std::unique_ptr<TetrisFlameGame> game;
};

// ---------------------------------------------------------------- field

TEST(FallingBlocksField, ValidityKeepsShapesInsideTheFieldAndOffBlocks) {
    Engine e;
    TetrisFlameGame& g = *e.game;
    EXPECT_TRUE(g._isValid(PieceType::I, 0, 0, 6));
    EXPECT_FALSE(g._isValid(PieceType::I, 0, 0, 7)) << "column 10";
    EXPECT_FALSE(g._isValid(PieceType::T, 0, -1, 3)) << "row -1, every column free";
    EXPECT_FALSE(g._isValid(PieceType::I, 1, 11, 0)) << "row 14";
    EXPECT_TRUE(g._isValid(PieceType::I, 1, 10, 0));
    e.put(5, 4, QStringLiteral("口"));
    EXPECT_FALSE(g._isValid(PieceType::O, 0, 4, 3));
    EXPECT_TRUE(g._isValid(PieceType::O, 0, 3, 5));
}

TEST(FallingBlocksField, RotationsWrapModuloTheirCount) {
    // O has one rotation, so 5 wraps to 0. For T, -1 must wrap to 3, which a plain remainder would
    // not give, since in C++ -1 % 4 is -1.
    EXPECT_EQ(shapeAt(PieceType::O, 5).size(), 4u);
    const ShapeState& t = shapeAt(PieceType::T, -1);
    const ShapeState& t3 = pieceShapes(PieceType::T)[3];
    for (size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].row, t3[i].row);
        EXPECT_EQ(t[i].col, t3[i].col);
    }
    EXPECT_EQ(shapeAt(PieceType::G, 3).size(), 1u);
    const std::vector<std::pair<PieceType, int>> counts = {{PieceType::I, 2}, {PieceType::O, 1}, {PieceType::T, 4},
                                                           {PieceType::S, 2}, {PieceType::Z, 2}, {PieceType::L, 4},
                                                           {PieceType::J, 4}, {PieceType::G, 1}};
    for (const auto& [type, n] : counts) EXPECT_EQ(rotationCount(type), n);
}

TEST(FallingBlocksField, LayoutsFitFieldAndNextBox) {
    struct Case {
        QSizeF size;
        double cell, left, top;
    };
    // In the first case the height decides: (800 - 4) * 0.96 / 14 gives the cell, and (1000 - 10
    // cells) / 2 the left edge. In the last, 72 is kept free above the field, so the cell is (700
    // - 72) * 0.96 / 14. At 400 by 900 the cell is 34 and the field is centred both ways: (400 -
    // 340) / 2 = 30 and (900 - 476) / 2 = 212.
    const std::vector<Case> cases = {{{1000, 800}, 54.582857, 227.085714, 4},
                                     {{400, 900}, 34, 30, 212},
                                     {{600, 700}, 43.062857, 84.685714, 72}};
    for (const Case& c : cases) {
        const FieldLayout l = fieldLayoutFor(c.size);
        EXPECT_NEAR(l.cellSize, c.cell, 1e-5) << c.size.width();
        EXPECT_NEAR(l.fieldLeft, c.left, 1e-5) << c.size.width();
        EXPECT_NEAR(l.fieldTop, c.top, 1e-9) << c.size.width();
    }
    // A narrow landscape area: the field moves left so the box beside it stays inside.
    const FieldLayout narrow = fieldLayoutFor(QSizeF(801, 800));
    EXPECT_NEAR(narrow.cellSize, fieldLayoutFor(QSizeF(1000, 800)).cellSize, 1e-9);
    EXPECT_LE(nextPieceBox(narrow).right(), 801 + 1e-9);
    EXPECT_LT(narrow.fieldLeft, (801 - narrow.fieldWidth()) / 2);
    // Narrower still: the cell shrinks as well.
    const FieldLayout thin = fieldLayoutFor(QSizeF(60, 58));
    EXPECT_LE(nextPieceBox(thin).right(), 60 + 1e-9);
    EXPECT_NEAR(thin.fieldLeft, 6, 1e-9);
    EXPECT_LT(thin.cellSize, (58 - 4) * 0.96 / 14);
    EXPECT_GT(thin.cellSize, 0);
    // A height of 3 is less than the 4 kept free above the field, so no cell size is left.
    EXPECT_FALSE(fieldLayoutFor(QSizeF(200, 3)).hasRoom());
}

TEST(FallingBlocksField, GhostRowIsTheLandingRow) {
    Engine e;
    EXPECT_EQ(e.game->_ghostRow(), 0) << "no piece";
    EXPECT_TRUE(e.game->_getActiveCells().empty());
    e.place(PieceType::O, 0, 0, 4);
    // An O is two rows high, so on the empty field it lands on rows 12 and 13. With a block at row
    // 9 under its right half it stops on rows 7 and 8.
    EXPECT_EQ(e.game->_ghostRow(), 12);
    e.put(9, 5, QStringLiteral("口"));
    EXPECT_EQ(e.game->_ghostRow(), 7);
    e.place(PieceType::O, 0, 7, 4);
    EXPECT_EQ(e.game->_ghostRow(), 7) << "resting";
}

// ---------------------------------------------------------------- engine

TEST(FallingBlocksEngine, PiecesSpawnAtTheirColumns) {
    const std::vector<std::pair<PieceType, int>> columns = {{PieceType::I, 3}, {PieceType::O, 4}, {PieceType::T, 3},
                                                            {PieceType::S, 3}, {PieceType::Z, 3}, {PieceType::L, 3},
                                                            {PieceType::J, 3}};
    for (const auto& [type, col] : columns) {
        Engine e;
        // The reals script is empty, so the draws of 0.99 choose no special piece and the type
        // comes from the plain pick, where a type's enum value is its index.
        e.script.ints = {0, int(type)};  // the cursor, then the first piece's type
        e.game->start();
        ASSERT_TRUE(e.game->activePiece());
        EXPECT_EQ(e.game->activePiece()->type, type);
        EXPECT_EQ(e.game->activePiece()->col, col);
        EXPECT_EQ(e.game->activePiece()->row, 0);
    }
}

TEST(FallingBlocksEngine, RotationTriesTheKicksInOrder) {
    Engine e;
    e.game->start();
    e.place(PieceType::I, 1, 5, 9);
    e.game->rotateCW();
    EXPECT_EQ(e.game->activePiece()->rotation, 1) << "no shift fits in the rightmost column";
    e.place(PieceType::I, 1, 5, 8);
    e.game->rotateCW();
    EXPECT_EQ(e.game->activePiece()->rotation, 0);
    EXPECT_EQ(e.game->activePiece()->col, 6) << "the shift [-2, 0]";
    // In place first: a T in the open turns without moving.
    e.place(PieceType::T, 0, 5, 4);
    e.game->rotateCCW();
    EXPECT_EQ(e.game->activePiece()->rotation, 3);
    EXPECT_EQ(e.game->activePiece()->col, 4);
    // One column left before one right: a wall of blocks on the right of a vertical I.
    e.place(PieceType::I, 1, 5, 5);
    for (int r = 0; r < 14; ++r) e.put(r, 8, QStringLiteral("口"));
    e.game->rotateCW();
    EXPECT_EQ(e.game->activePiece()->col, 4) << "[-1, 0] tried first";
}

TEST(FallingBlocksEngine, LockDelayEndsInALockAndASlideOffResumesGravity) {
    Engine e;
    e.game->start();
    e.place(PieceType::O, 0, 12, 0);
    e.run(1.52);  // the gravity step is blocked: the lock delay begins
    EXPECT_TRUE(e.game->isLocking());
    // The 0.3 s before the move and the 0.4 s after it add up to more than the lock delay. That
    // nothing has locked after both proves the restart; 0.52 s after the move the piece is locked.
    e.run(0.3);
    e.game->moveRight();  // still resting: the delay restarts
    EXPECT_TRUE(e.game->isLocking());
    EXPECT_NEAR(e.game->lockTimer(), 0, 1e-9);
    e.run(0.4);
    EXPECT_EQ(e.count("locked"), 0);
    e.run(0.12);
    EXPECT_EQ(e.count("locked"), 1);

    // A ledge: an O resting on a block at column 5 slides right, off it.
    Engine f;
    f.game->start();
    f.put(10, 5, QStringLiteral("口"));
    f.put(10, 4, QStringLiteral("口"));
    f.place(PieceType::O, 0, 8, 4);
    f.run(1.52);
    ASSERT_TRUE(f.game->isLocking());
    // The O covers columns 4 and 5. After one move it still rests on the block at column 5; only
    // the second takes it to columns 6 and 7, clear of the ledge. The 0.6 s that follow outlast
    // the lock delay but not the 1.5 s gravity step, so the piece neither locks nor falls.
    f.game->moveRight();
    f.game->moveRight();
    EXPECT_FALSE(f.game->isLocking()) << "room below: gravity resumes";
    f.run(0.6);
    EXPECT_EQ(f.count("locked"), 0) << "it never locks in the air";
    f.game->hardDrop();
    EXPECT_TRUE(f.game->grid()[13][6].has_value());
}

TEST(FallingBlocksEngine, ClearsRowsAfterTheEffectAndPausesForALevelUp) {
    Engine e;
    e.game->start();
    e.game->linesCleared = 3;
    e.fillRow(13, {0});
    e.fillRow(12, {0, 1, 2});
    e.put(11, 5, QStringLiteral("上"));
    e.place(PieceType::I, 1, 0, 0);
    e.game->hardDrop();
    EXPECT_EQ(e.events, (std::vector<std::string>{"locked", "lines 1"}));
    EXPECT_EQ(e.game->linesCleared, 4);
    ASSERT_TRUE(e.game->clearingRows());
    EXPECT_EQ(*e.game->clearingRows(), std::vector<int>{13});
    e.game->hardDrop();
    e.game->moveLeft();
    EXPECT_FALSE(e.game->activePiece()) << "no piece and no actions during a clear";
    // The clearing effect ends between 0.34 and 0.36 s. Only then do the rows come down and the
    // level-up begin, so until that moment the grid still holds the full row.
    e.run(0.34);
    EXPECT_TRUE(e.game->clearingRows());
    e.run(0.02);
    EXPECT_FALSE(e.game->clearingRows());
    EXPECT_TRUE(e.game->levelUpActive());
    EXPECT_EQ(e.count("level"), 1);
    // The rows above moved down one.
    EXPECT_TRUE(e.game->grid()[12][5].has_value());
    EXPECT_EQ(e.game->grid()[12][5]->character, QStringLiteral("上"));
    // The level-up pause lasts between 1.18 and 1.22 s. At its end the field is emptied and the
    // next piece enters, now at level 2's interval of 1.2 s.
    e.run(1.18);
    EXPECT_TRUE(e.game->levelUpActive());
    EXPECT_FALSE(e.game->activePiece());
    e.run(0.04);
    EXPECT_FALSE(e.game->levelUpActive());
    ASSERT_TRUE(e.game->activePiece());
    for (int r = 0; r < Tetris::kRows; ++r)
        for (int c = 0; c < Tetris::kCols; ++c) EXPECT_FALSE(e.game->grid()[size_t(r)][size_t(c)]) << "emptied";
    EXPECT_DOUBLE_EQ(e.game->dropInterval(), 1.2);
}

TEST(FallingBlocksEngine, FourRowsAtOnceAndAGoldenBlockClearsAPartFilledRow) {
    Engine e;
    e.game->start();
    for (int r = 10; r < 14; ++r) e.fillRow(r, {9});
    e.place(PieceType::I, 1, 0, 9);
    e.game->hardDrop();
    EXPECT_EQ(e.count("lines 4"), 1);
    EXPECT_EQ(*e.game->clearingRows(), (std::vector<int>{10, 11, 12, 13}));

    Engine g;
    g.game->start();
    // Only columns 5 to 9 are filled. The golden block lands at column 4, and the row is cleared
    // although columns 0 to 3 are empty. It counts as a normal line.
    g.fillRow(13, {0, 1, 2, 3, 4});
    g.put(12, 7, QStringLiteral("上"));
    g.place(PieceType::G, 0, 0, 4, QStringLiteral("金"), BlockSpecial::golden);
    g.game->rotateCW();  // onto itself
    EXPECT_EQ(g.game->activePiece()->col, 4);
    g.game->hardDrop();
    EXPECT_EQ(g.count("lines 1"), 1);
    EXPECT_EQ(*g.game->clearingRows(), std::vector<int>{13});
    g.run(0.36);
    EXPECT_EQ(g.game->grid()[13][7]->character, QStringLiteral("上")) << "the row above came down";
    EXPECT_EQ(g.game->linesCleared, 1);
}

TEST(FallingBlocksEngine, DropIntervalsByLevel) {
    Engine e;
    // A level is four lines, so 4 lines give level 2 and 36 give level 10. The level stops there:
    // 80 lines still give 10 and 0.2 s.
    const std::vector<std::pair<int, double>> table = {{0, 1.5}, {4, 1.2}, {8, 1.0}, {12, 0.85}, {16, 0.7},
                                                       {20, 0.55}, {24, 0.45}, {28, 0.35}, {32, 0.28}, {36, 0.2},
                                                       {80, 0.2}};
    for (const auto& [lines, interval] : table) {
        e.game->linesCleared = lines;
        EXPECT_DOUBLE_EQ(e.game->dropInterval(), interval) << lines;
    }
    EXPECT_EQ(TetrisFlameGame::levelOf(80), 10);
    e.game->softDropStart();
    EXPECT_DOUBLE_EQ(e.game->dropInterval(), 0.04);
    // One gravity step a frame, the overshoot dropped.
    e.game->linesCleared = 0;
    e.game->softDropEnd();
    e.game->start();
    // 73 steps reach 1.46 s, just short of the first fall; three more pass 1.5 s. The next check
    // comes at 2.94 s in all, before a second interval could have run out.
    e.run(1.46);
    EXPECT_EQ(e.game->activePiece()->row, 0);
    e.run(0.06);
    EXPECT_EQ(e.game->activePiece()->row, 1);
    e.run(1.42);
    EXPECT_EQ(e.game->activePiece()->row, 1) << "the overshoot is dropped: the next step is 1.5 s later";
}

TEST(FallingBlocksEngine, KeysActWhilePlayingOnly) {
    Engine e;
    auto key = [&](int k, KeyPhase phase = KeyPhase::down) {
        ArcadeKey a;
        a.key = k;
        a.phase = phase;
        return e.game->onKeyEvent(a);
    };
    EXPECT_EQ(key(Qt::Key_Left), KeyResult::ignored) << "no game yet";
    // The first number sets the pool cursor and the second makes the first piece a T, which enters
    // at column 3. The column checks below count from there.
    e.script.ints = {0, int(PieceType::T)};
    e.game->start();
    EXPECT_EQ(key(Qt::Key_A), KeyResult::handled);
    EXPECT_EQ(e.game->activePiece()->col, 2);
    EXPECT_EQ(key(Qt::Key_D, KeyPhase::repeat), KeyResult::handled);
    EXPECT_EQ(e.game->activePiece()->col, 3);
    EXPECT_EQ(key(Qt::Key_X), KeyResult::handled);
    EXPECT_EQ(e.game->activePiece()->rotation, 1);
    EXPECT_EQ(key(Qt::Key_Z), KeyResult::handled);
    EXPECT_EQ(e.game->activePiece()->rotation, 0);
    EXPECT_EQ(key(Qt::Key_S), KeyResult::handled);
    EXPECT_TRUE(e.game->softDrop());
    EXPECT_EQ(key(Qt::Key_Q), KeyResult::ignored);
    EXPECT_EQ(key(Qt::Key_Left, KeyPhase::up), KeyResult::ignored);
    // Soft drop was started with S and is ended by releasing Down, so the release is not tied to
    // the key that began it. While the game is paused the same release is ignored.
    EXPECT_EQ(key(Qt::Key_Down, KeyPhase::up), KeyResult::handled);
    EXPECT_FALSE(e.game->softDrop());
    e.game->isPaused = true;
    EXPECT_EQ(key(Qt::Key_Space), KeyResult::ignored);
    EXPECT_EQ(key(Qt::Key_Down, KeyPhase::up), KeyResult::ignored);
    e.run(3);
    EXPECT_EQ(e.game->activePiece()->row, 0) << "paused: no gravity";
    e.game->isPaused = false;
    EXPECT_EQ(key(Qt::Key_Space), KeyResult::handled);
    EXPECT_EQ(e.count("locked"), 1);
}

TEST(FallingBlocksEngine, WordsScoreOncePerPairAndOnlyWithEarlierBlocks) {
    const QSet<QString> words = {QStringLiteral("大人"), QStringLiteral("妈妈")};
    // Both orders and both directions: 人 under 大 reads 大人 downwards, 人 left of 大 reads it backwards.
    Engine e({QStringLiteral("大"), QStringLiteral("人")}, words);
    e.game->start();
    // The golden 大 lands at column 5 of row 13. Its pair with column 4 reads 大大, which is no word;
    // its pair with column 6 reads 大人. The highlight therefore runs from column 5 to 6, and the
    // golden block then clears the row, which makes the lines event the last.
    e.put(13, 4, QStringLiteral("大"));
    e.put(13, 6, QStringLiteral("人"));
    e.place(PieceType::G, 0, 0, 5, QStringLiteral("大"), BlockSpecial::golden);
    e.game->hardDrop();  // lands between them on the floor: 大|大|人 gives one word with 人
    EXPECT_EQ(e.count("word 大人 100"), 1);
    EXPECT_EQ(e.events.back(), "lines 1") << "word first, then locked, then lines";
    ASSERT_EQ(e.game->wordHighlights().size(), 1u);
    const WordHighlight& h = e.game->wordHighlights().front();
    EXPECT_EQ(std::tie(h.row1, h.col1, h.row2, h.col2), std::make_tuple(13, 5, 13, 6));
    EXPECT_EQ(e.game->lastWord(), QStringLiteral("大人"));
    EXPECT_DOUBLE_EQ(e.game->wordFlash(), 1.0);

    Engine d({QStringLiteral("大"), QStringLiteral("人")}, words);
    d.game->start();
    d.put(13, 0, QStringLiteral("大"));
    // The O comes to rest on rows 11 and 12, so only its lower left cell touches the 大. Downwards
    // the pair reads 人大, which is not in the set; it scores because the reverse order is tried
    // too.
    d.place(PieceType::O, 0, 0, 0, QStringLiteral("人"));
    d.game->hardDrop();  // 人 above 大: the word read from above to below, as 大人 in the other order
    EXPECT_EQ(d.count("word 大人"), 1);

    // A doubled word inside a piece does not score; against earlier blocks each pair counts once.
    Engine m({QStringLiteral("妈")}, words);
    m.game->start();
    m.place(PieceType::O, 0, 0, 0, QStringLiteral("妈"));
    m.game->hardDrop();
    EXPECT_EQ(m.count("word"), 0);
    // The second O stands at columns 2 and 3, and it touches the first along the edge between
    // columns 1 and 2. That gives one pair on row 12 and one on row 13; the pairs within each O
    // are left out.
    m.place(PieceType::O, 0, 0, 2, QStringLiteral("妈"));
    m.game->hardDrop();
    EXPECT_EQ(m.count("word 妈妈"), 2) << "two side-by-side pairs with the first O";

    Engine none({QStringLiteral("大")}, {});
    none.game->start();
    none.put(13, 0, QStringLiteral("大"));
    none.place(PieceType::O, 0, 0, 1, QStringLiteral("大"));
    none.game->hardDrop();
    EXPECT_EQ(none.count("word"), 0);
}

TEST(FallingBlocksEngine, OneFloatPerCharacterPerClear) {
    Engine e({QStringLiteral("大")}, {}, {{QStringLiteral("大"), QStringLiteral("dà")}});
    e.game->start();
    e.fillRow(13, {0}, QStringLiteral("大"));
    // This character takes two UTF-16 units in a QString, so code that split the text by QChar
    // would break it into halves. It replaces one 大 of the row.
    e.put(13, 5, QStringLiteral("𠀀"));  // outside the BMP: one block
    e.place(PieceType::I, 1, 0, 0, QStringLiteral("人"));
    e.game->hardDrop();
    const std::vector<PinyinFloat>& floats = e.game->pinyinFloats();
    // The ten cells of the row hold three different characters, so there are three floats, ordered
    // by each one's first column: 人 at 0, 大 at 1, 𠀀 at 5. A character without an entry in the
    // pinyin map gets an empty string.
    ASSERT_EQ(floats.size(), 3u);
    EXPECT_EQ(floats[0].character, QStringLiteral("人"));
    EXPECT_EQ(floats[0].pinyin, QString());
    EXPECT_EQ(floats[1].character, QStringLiteral("大"));
    EXPECT_EQ(floats[1].pinyin, QStringLiteral("dà"));
    EXPECT_EQ(floats[2].character, QStringLiteral("𠀀"));
    const FieldLayout& l = e.game->layout();
    EXPECT_NEAR(floats[0].x, l.fieldLeft + l.cellSize / 2, 1e-9);
    EXPECT_NEAR(floats[0].y, l.fieldTop + 13 * l.cellSize, 1e-9);
    e.run(1.0);
    // A float rises 30 px in its first second. It starts at the top edge of its row, centred on
    // the column where its character first occurs.
    EXPECT_NEAR(e.game->pinyinFloats()[0].y, l.fieldTop + 13 * l.cellSize - 30, 1e-6);
    e.run(1.1);
    EXPECT_TRUE(e.game->pinyinFloats().empty()) << "a float lives 2 s";
}

TEST(FallingBlocksEngine, GameOverWhenThePieceCannotEnter) {
    Engine e;
    e.game->start();
    for (int r = 0; r < Tetris::kRows; ++r) e.put(r, 4, QStringLiteral("口"));
    e.place(PieceType::O, 0, 0, 0);
    e.game->hardDrop();
    EXPECT_EQ(e.count("over"), 1);
    EXPECT_TRUE(e.game->isGameOver);
    EXPECT_FALSE(e.game->isPlaying);
    EXPECT_FALSE(e.game->activePiece());
    e.game->hardDrop();
    e.run(1);
    EXPECT_EQ(e.count("over"), 1);
}

TEST(FallingBlocksEngine, AnAreaWithoutRoomWaitsAsIfPaused) {
    Engine e;
    e.game->start();
    e.game->onGameResize(QSizeF(200, 3));
    e.run(3);
    EXPECT_EQ(e.game->activePiece()->row, 0);
    e.game->onGameResize(QSizeF(1000, 800));
    // Exactly one fall shows that the 3 s spent without room were not counted. Had they been, a
    // fall would have been due at once and another 1.5 s later.
    e.run(1.52);
    EXPECT_EQ(e.game->activePiece()->row, 1);
}

// ---------------------------------------------------------------- randomiser

TEST(FallingBlocksRandomiser, StackHeightAndLevelChooseTheKind) {
    struct Case {
        int topRow;
        int lines;
        std::deque<double> reals;
        BlockSpecial special;
        std::optional<PieceType> type;
    };
    // All the cases are at level 1. With the top at row 2 a golden block is drawn for first: 0.7
    // gives one, 0.8 does not, and the next draw of 0.5 then gives a helper. With the top at row
    // 5, 0.5 gives a helper straight away although it would have been low enough for gold, so gold
    // is not on offer there.
    const std::vector<Case> cases = {
        {2, 0, {0.7}, BlockSpecial::golden, PieceType::G},
        {2, 0, {0.8, 0.5}, BlockSpecial::helper, std::nullopt},
        {5, 0, {0.5}, BlockSpecial::helper, std::nullopt},
        {6, 0, {0.5}, BlockSpecial::normal, std::nullopt},     // too low for a helper: row finishing at level 1
        {14, 0, {0.5, 0.99}, BlockSpecial::normal, std::nullopt},  // empty field
    };
    for (const Case& c : cases) {
        Engine e;
        if (c.topRow < 14) {
            // Only columns 8 and 9 are filled, so the stack has the wanted height but no row is
            // full or nearly full.
            for (int r = c.topRow; r < 14; ++r) e.fillRow(r, {0, 1, 2, 3, 4, 5, 6, 7});
        }
        e.game->linesCleared = c.lines;
        e.script.reals = c.reals;
        e.game->_generateNext();
        EXPECT_EQ(e.game->nextSpecial(), c.special) << c.topRow;
        if (c.type) {
            EXPECT_EQ(e.game->nextType(), *c.type) << c.topRow;
        }
        if (c.special == BlockSpecial::golden) {
            EXPECT_EQ(e.game->nextChars().size(), 1);
        }
    }
}

TEST(FallingBlocksRandomiser, HelperAimsAtTheFullestRowWithAWordFormingCharacter) {
    const QSet<QString> words = {QStringLiteral("大人")};
    Engine e({QStringLiteral("口"), QStringLiteral("大"), QStringLiteral("人")}, words);
    for (int r = 5; r < 14; ++r) e.fillRow(r, {0, 1, 2, 3, 4, 5, 6, 7});
    e.fillRow(9, {0});  // nine blocks: the fullest row that is not full
    // The hole at row 9, column 0 now has 人 above it. 大 forms 大人 with it, read upwards, and is the
    // only character in the pool that does, so it is the sole candidate and fills all four cells
    // of the I.
    e.put(8, 0, QStringLiteral("人"));  // above the hole of row 9
    e.script.reals = {0.1};             // a helper (the stack is too low for a golden block)
    e.script.ints = {1, 0};             // an I (second of I, I, S, Z), the first candidate
    e.game->_generateNext();
    EXPECT_EQ(e.game->nextSpecial(), BlockSpecial::helper);
    EXPECT_EQ(e.game->nextType(), PieceType::I);
    EXPECT_EQ(e.game->nextChars(), QStringList(4, QStringLiteral("大")));
}

TEST(FallingBlocksRandomiser, RowFinishingOnlyAtLowLevels) {
    // The lowest row with 2 empty cells gives an I, L or J at level 1.
    Engine e;
    e.fillRow(13, {3, 4});
    // At level 1 a draw of 0.5 is low enough to aim at the row. The list is then I, L, J, so index
    // 2 is J and the recorded bound is 3.
    e.script.reals = {0.5};
    e.script.ints = {2};
    e.game->_generateNext();
    EXPECT_EQ(e.game->nextType(), PieceType::J);
    EXPECT_EQ(e.script.bounds.back(), 3);
    // 3 or 4 holes: T, S, Z, L, J.
    Engine w;
    w.fillRow(13, {1, 2, 3});
    w.script.reals = {0.5};
    w.script.ints = {0};
    w.game->_generateNext();
    EXPECT_EQ(w.script.bounds.back(), 5);
    EXPECT_EQ(w.game->nextType(), PieceType::T);
    // Level 3 needs a draw below 0.25; level 4 never aims.
    Engine l3;
    l3.fillRow(13, {3, 4});
    // 8 lines are level 3, where the draw of 0.3 misses the limit. At level 4 below, even a draw
    // of 0.0, which would pass any limit, leaves the uniform pick of seven.
    l3.game->linesCleared = 8;
    l3.script.reals = {0.3, 0.99};
    l3.script.ints = {1};
    l3.game->_generateNext();
    EXPECT_EQ(l3.script.bounds.back(), 7) << "a uniform pick of the seven shapes";
    EXPECT_EQ(l3.game->nextType(), PieceType::O);
    Engine l4;
    l4.fillRow(13, {3, 4});
    l4.game->linesCleared = 12;
    l4.script.reals = {0.0};
    l4.game->_generateNext();
    EXPECT_EQ(l4.script.bounds.back(), 7);
}

TEST(FallingBlocksRandomiser, PoolOrderAndWordFormingPicks) {
    // Without words, pieces walk the pool in order from the random start.
    Engine e({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
    // 4 modulo the pool size of 3 starts the walk at index 1, 二. The zeros after it only choose
    // piece types. 二 comes round again as the fourth piece, yet the practised count stays 3, since
    // it counts different characters.
    e.script.ints = {4, 0, 0, 0, 0};
    e.game->start();
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        seen << e.game->activeCharacter();
        e.game->hardDrop();
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("一"), QStringLiteral("二")}));
    EXPECT_EQ(e.game->practicedCharCount(), 3);

    // With a word on offer, a 0.7 draw below picks among the pool's partners of the field's characters.
    Engine w({QStringLiteral("口"), QStringLiteral("人"), QStringLiteral("天")},
             {QStringLiteral("大人"), QStringLiteral("天大")});
    w.put(13, 0, QStringLiteral("大"));
    // The 0.99 turns down row finishing and the 0.6 accepts a word-forming pick. 大 is in the
    // field, so 人 fits as its second half (大人) and 天 as its first (天大), while 口 fits neither. Of
    // the two numbers below, 0 picks the type and 1 picks 天.
    w.script.reals = {0.99, 0.6};
    w.script.ints = {0, 1};
    w.game->_generateNext();
    EXPECT_EQ(w.script.bounds.back(), 2) << "candidates 人 and 天, in pool order";
    EXPECT_EQ(w.game->nextChars(), QStringList(4, QStringLiteral("天")));

    // An empty pool plays the numerals.
    Engine n{QStringList()};
    n.script.ints = {0, 0, 9};
    n.game->start();
    EXPECT_TRUE(TetrisFlameGame::fallbackCharacters().contains(n.game->activeCharacter()));
}

}  // namespace
}  // namespace quillon
