// The falling-blocks drawing (pixel probes of crafted fields) and its
// screen offscreen: buttons, drags and flicks, pause, the end with its award
// and dialog, and the exit question.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/tetris/tetris_game_control.h"
#include "app/custom_code/games/tetris/tetris_painter.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "tests/games/game_env.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace quillon::test {
namespace {

// ---------------------------------------------------------------- drawing

struct Canvas {
    // QImage leaves its pixels uninitialised, so the fill gives each probe a known opaque black to
    // compare with.
    explicit Canvas(QSize size = {1000, 800}) : image(size, QImage::Format_ARGB32_Premultiplied) {
        image.fill(Qt::black);
    }
    QColor at(QPointF p) const { return image.pixelColor(p.toPoint()); }
    // Pixels in r that pass test.
    template <class Test>
    int count(const QRectF& r, Test test) const {
        // The bounds are cut to whole pixels and the right and bottom are left out: x from 10.6 to
        // 20.4 reads 10 to 19. Neighbouring cells therefore never count the same pixel.
        int n = 0;
        for (int y = int(r.top()); y < int(r.bottom()); ++y)
            for (int x = int(r.left()); x < int(r.right()); ++x)
                if (test(image.pixelColor(x, y))) ++n;
        return n;
    }
    QImage image;
};

struct Field {
    // Runs the engine without a widget. The size equals Canvas's default, so the engine's layout
    // coordinates are also pixel positions in the drawn image.
    Field() : game(QStringList{QStringLiteral("人")}, {}, TetrisDraws{}, {}, {QStringLiteral("大人")}) {
        game.onGameResize(QSizeF(1000, 800));
        game.onLoad();
    }
    // Row 0 is the top row. The rectangle comes from the engine's own layout, so the probes follow
    // any change of cell size.
    QRectF cell(int r, int c) const {
        const FieldLayout& l = game.layout();
        return QRectF(l.fieldLeft + c * l.cellSize, l.fieldTop + r * l.cellSize, l.cellSize, l.cellSize);
    }
    // Overwrites the falling piece in place. Nothing here checks for a collision, so the caller
    // must pick free cells.
    void piece(PieceType type, int row, int col, const QString& ch, BlockSpecial special) {
        game.activePieceForTests() = pieceOf(type, ch, special, row, col);
    }
    Canvas draw() {
        Canvas c;
        QPainter p(&c.image);
        painter.paint(p, game);
        return c;
    }
    TetrisFlameGame game;
    TetrisPainter painter;
};

// Needs strong red and green with little blue: (200, 150, 40) passes, while white fails on its
// blue and black on its red.
bool isAmber(const QColor& c) { return c.red() > 180 && c.green() > 120 && c.blue() < 90; }

TEST(FallingBlocksDrawing, PlacedBlocksGhostHintsAndTheGoldenRow) {
    Field f;
    // The empty character leaves the middle of the cell free of a glyph, so the probe at its
    // centre reads the block's colour.
    f.game.gridForTests()[13][0] = GridCell{QString(), pieceColor(PieceType::Z)};
    f.game.gridForTests()[13][5] = GridCell{QStringLiteral("大"), pieceColor(PieceType::J)};
    // The O covers columns 4 and 5. The block at (13, 5) stops it one row early, although (13, 4)
    // is empty, so its ghost has one cell above 大 and one above nothing.
    f.piece(PieceType::O, 0, 4, QStringLiteral("人"), BlockSpecial::normal);
    const Canvas c = f.draw();
    // A placed block is drawn in its colour.
    const QColor z = c.at(f.cell(13, 0).center());
    EXPECT_GT(z.red(), 200);
    EXPECT_LT(z.green(), 130);
    // The ghost lands on rows 11 and 12; the cell above 大 shows the partner hint, its neighbour does not.
    EXPECT_GT(c.count(f.cell(12, 5), isAmber), 10);
    EXPECT_EQ(c.count(f.cell(12, 4), isAmber), 0);
    // No golden landing row for a normal piece; a golden piece tints its whole landing row in gold.
    const QColor floor = c.at(f.cell(13, 8).center());
    f.piece(PieceType::G, 0, 8, QStringLiteral("金"), BlockSpecial::golden);
    // Leaves the block in column 0 as the only one in row 13. Column 2 is then an empty cell, six
    // columns from the piece, and can only change colour if the whole row is tinted.
    f.game.gridForTests()[13][5].reset();
    const Canvas g = f.draw();
    const QColor tinted = g.at(f.cell(13, 2).center());
    // Compared with an untinted empty cell of the first drawing, by a margin, so the test does not
    // depend on the exact shade of gold.
    EXPECT_GT(tinted.red(), floor.red() + 15);
    EXPECT_GT(tinted.green(), floor.green() + 10);
    // A piece resting on its landing row draws no ghost and no landing row.
    f.piece(PieceType::G, 13, 8, QStringLiteral("金"), BlockSpecial::golden);
    const Canvas rest = f.draw();
    // Exact equality works because (13, 2) was empty in the first drawing too, and lay outside the
    // O's ghost.
    EXPECT_EQ(rest.at(f.cell(13, 2).center()), c.at(f.cell(13, 2).center()));
}

TEST(FallingBlocksDrawing, BlockKindsAndCharactersBySize) {
    TetrisPainter painter;
    // Each call draws on a fresh black canvas but shares the one painter, so faces kept from
    // earlier calls are still there for the count at the end.
    auto block = [&](double s, const QString& ch, BlockSpecial kind) {
        Canvas c({80, 80});
        QPainter p(&c.image);
        painter.drawBlockAt(p, pieceColor(PieceType::J), ch, 10, 10, s, kind, 0);
        return c;
    };
    // The helper's cyan outline along the body's edge.
    const Canvas normal = block(40, QString(), BlockSpecial::normal);
    const Canvas helper = block(40, QString(), BlockSpecial::helper);
    // The block spans 10 to 50 both ways, so this point is one pixel inside its left edge, halfway
    // down.
    const QPointF edge(11, 30);
    EXPECT_GT(helper.at(edge).green(), normal.at(edge).green() + 20);
    // Characters show only in cells larger than 14 pixels.
    EXPECT_EQ(block(14, QStringLiteral("大"), BlockSpecial::normal).image, block(14, QString(), BlockSpecial::normal).image);
    EXPECT_NE(block(40, QStringLiteral("大"), BlockSpecial::normal).image, normal.image);
    // The golden block is gold, with its star even in a small cell.
    const Canvas gold = block(40, QString(), BlockSpecial::golden);
    const QColor g = gold.at(QPointF(30, 34));
    EXPECT_GT(g.red(), 230);
    EXPECT_GT(g.green(), 150);
    EXPECT_LT(g.blue(), 120);
    EXPECT_NE(block(14, QString(), BlockSpecial::golden).image, block(14, QString(), BlockSpecial::normal).image);
    // Faces are kept: drawing the same block again makes none.
    const int made = painter.faceRenders();
    // The same size, colour and kind as the helper drawn above, so its face has already been made
    // by the time the counter is read.
    block(40, QString(), BlockSpecial::helper);
    EXPECT_EQ(painter.faceRenders(), made);
}

TEST(FallingBlocksDrawing, AnAreaWithoutRoomDrawsNothing) {
    TetrisFlameGame game(QStringList(), {}, TetrisDraws{});
    // Three pixels of height shared among at least 14 rows leave less than a quarter of a pixel
    // for each.
    game.onGameResize(QSizeF(200, 3));
    game.onLoad();
    TetrisPainter painter;
    Canvas c({200, 3});
    QPainter p(&c.image);
    painter.paint(p, game);
    // The painter must finish before the image is read; its destructor would run only after the
    // count.
    p.end();
    EXPECT_EQ(c.count(QRectF(0, 0, 200, 3), [](const QColor& k) { return k != Qt::black; }), 0);
}

// ---------------------------------------------------------------- screen

struct Screen : ::testing::Test {
    // Must come before any other helper, since control is null until then. A second call replaces
    // the window and leaves control pointing at the new screen.
    void open(QSize size) {
        window = std::make_unique<GameWindow>(size);
        control = new TetrisGameControl(std::nullopt, env.context);
        window->open(control);
        GameWindow::settle();
        env.time.step();
    }
    TetrisFlameGame& engine() { return *control->engine(); }
    // Sends only the press, so a test can look at the state before the matching release().
    void press(QWidget* w) {
        QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
        GameWindow::settle();
    }
    void release(QWidget* w) {
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
        GameWindow::settle();
    }
    // Hands the drag straight to the control, without mouse events. The origin comes from the
    // fixture, so a test sets it before the start phase, and it stays for later drags until
    // changed.
    void drag(DragPhase phase, QPointF at, QPointF delta = {}) {
        ArcadeDrag d;
        d.phase = phase;
        d.position = at;
        d.delta = delta;
        d.origin = origin;
        control->dragInput(d);
    }
    // Ends the game: the column under the spawn is full.
    void endGame() {
        // Row 0 stays free, and one filled column alone completes no row, so the blocks are not
        // cleared away. The hard drop then locks the piece with no room left below the spawn.
        for (int r = 1; r < Tetris::kRows; ++r)
            engine().gridForTests()[size_t(r)][4] = GridCell{QStringLiteral("口"), Qt::gray};
        engine().hardDrop();
        GameWindow::settle();
    }
    // Declared before the window, so it is destroyed after it: the control works with env.context
    // and must not outlive it.
    GameEnv env;
    std::unique_ptr<GameWindow> window;
    TetrisGameControl* control = nullptr;
    QPointF origin;
};

TEST_F(Screen, StartsPlayingWithTheClockRunning) {
    open({700, 900});
    EXPECT_TRUE(control->isPlaying());
    EXPECT_TRUE(engine().activePiece());
    EXPECT_EQ(control->timeText(), QStringLiteral("00:00"));
    EXPECT_FALSE(control->landscapeLayout());
    // Whole seconds are shown, the rest cut off: 2100 ms reads 00:02.
    env.time.advance(2100);
    EXPECT_EQ(control->timeText(), QStringLiteral("00:02"));
    EXPECT_TRUE(engine().isLoaded());
    EXPECT_GT(engine().layout().cellSize, 0);
}

TEST_F(Screen, PortraitButtonsActOnReleaseAndLandscapeOnPress) {
    open({700, 900});
    const int col = engine().activePiece()->col;
    TetrisButton* left = control->button(TetrisGameControl::Button::left);
    press(left);
    EXPECT_EQ(engine().activePiece()->col, col) << "portrait: not yet";
    release(left);
    EXPECT_EQ(engine().activePiece()->col, col - 1);
    EXPECT_EQ(env.haptics.back(), HapticImpact::selectionClick);

    window->resize(900, 560);
    GameWindow::settle();
    ASSERT_TRUE(control->landscapeLayout());
    TetrisButton* right = control->button(TetrisGameControl::Button::right);
    press(right);
    // The portrait step left the piece at col - 1, so one step right brings it back to col.
    EXPECT_EQ(engine().activePiece()->col, col) << "landscape: at once";
    release(right);
    // The release must not add a second step to the one made on the press.
    EXPECT_EQ(engine().activePiece()->col, col);
    press(control->button(TetrisGameControl::Button::drop));
    EXPECT_EQ(env.haptics.back(), HapticImpact::medium);
}

TEST_F(Screen, AHeldSoftDropEndsWhenTheFingerSlidesOff) {
    // Both layouts are tried because their buttons differ in when they act. The soft drop has to
    // start on the press in either one.
    for (const QSize size : {QSize(700, 900), QSize(900, 560)}) {
        open(size);
        TetrisButton* down = control->button(TetrisGameControl::Button::down);
        press(down);
        EXPECT_TRUE(engine().softDrop());
        // A move with the left button still held, to a point outside the button's rectangle. The
        // changed button is NoButton, as for any move event.
        QMouseEvent away(QEvent::MouseMove, QPointF(-40, -40), down->mapToGlobal(QPointF(-40, -40)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(down, &away);
        GameWindow::settle();
        EXPECT_FALSE(engine().softDrop()) << size.width();
        release(down);
    }
}

TEST_F(Screen, DragsStepAndFlicksTurnOrDrop) {
    open({700, 900});
    const int col = engine().activePiece()->col;
    origin = {300, 300};
    drag(DragPhase::start, {312, 301});
    // Exactly one step's width: the piece moves one column and the carried distance returns to 0.
    drag(DragPhase::update, {342, 301}, {30, 0});
    drag(DragPhase::update, {317, 301}, {-25, 0});
    EXPECT_EQ(engine().activePiece()->col, col + 1);
    // 30 - 30 - 25 leaves -25, too short for a step back. Without the subtraction at the step it
    // would be 5.
    EXPECT_NEAR(control->dragDx(), -25, 1e-9) << "30 taken off at the step";
    drag(DragPhase::end, {317, 301});
    EXPECT_EQ(control->dragDx(), 0);

    // 95 pixels down: three bursts of the soft drop, 5 pixels kept.
    origin = {300, 300};
    drag(DragPhase::start, {300, 312});
    env.time.step();
    drag(DragPhase::update, {300, 407}, {0, 95});
    EXPECT_NEAR(control->dragDy(), 5, 1e-9);
    EXPECT_TRUE(engine().softDrop());
    env.time.advance(60);
    EXPECT_FALSE(engine().softDrop()) << "each burst lasts 50 ms";
    // Makes this a slow drag, so its end is no flick; the count of 0 locked cells further down
    // confirms that the piece was not dropped.
    env.time.advance(400);
    drag(DragPhase::end, {300, 407});
    EXPECT_EQ(control->dragDy(), 0);

    // A quick flick up turns the piece; a quick flick down drops it.
    ActivePiece& piece = *engine().activePieceForTests();
    // A T has a visible turn, and row 3, column 3 leaves it room to make it. The reference is used
    // only here, before the drop replaces the piece.
    piece.type = PieceType::T;
    piece.rotation = 0;
    piece.row = 3;
    piece.col = 3;
    drag(DragPhase::start, {300, 290});
    env.time.step();
    drag(DragPhase::update, {300, 250}, {0, -40});
    drag(DragPhase::end, {300, 250});
    EXPECT_EQ(engine().activePiece()->rotation, 1);
    int locked = 0;
    for (int r = 0; r < Tetris::kRows; ++r)
        for (int c = 0; c < Tetris::kCols; ++c) locked += engine().grid()[size_t(r)][size_t(c)] ? 1 : 0;
    // Also leaves the counter at 0, so the second count below starts afresh.
    EXPECT_EQ(locked, 0);
    drag(DragPhase::start, {300, 312});
    env.time.step();
    // 18 pixels are less than the 30 of a soft drop burst, so the locked cells counted afterwards
    // come from the flick at the end.
    drag(DragPhase::update, {300, 330}, {0, 18});
    drag(DragPhase::end, {300, 330});
    for (int r = 0; r < Tetris::kRows; ++r)
        for (int c = 0; c < Tetris::kCols; ++c) locked += engine().grid()[size_t(r)][size_t(c)] ? 1 : 0;
    EXPECT_GT(locked, 0) << "hard drop";
}

TEST_F(Screen, PauseHoldsTheGameAndTheClockAndShowsTheVeil) {
    open({700, 900});
    env.time.advance(1100);
    const QImage before = control->view()->grab().toImage();
    QTest::mouseClick(control->pauseButton(), Qt::LeftButton);
    GameWindow::settle();
    EXPECT_TRUE(control->isPaused());
    EXPECT_TRUE(engine().isPaused);
    const int row = engine().activePiece()->row;
    env.time.advance(5000);
    // Still 1100 ms of play; with the pause counted in, it would read 00:06.
    EXPECT_EQ(control->timeText(), QStringLiteral("00:01"));
    EXPECT_EQ(engine().activePiece()->row, row);
    const QImage veiled = control->view()->grab().toImage();
    // Taken from the image's own size, near the bottom edge in the middle. Only the change in
    // lightness is checked, not a fixed colour.
    const QPoint probe(veiled.width() / 2, veiled.height() - 20);
    EXPECT_LT(veiled.pixelColor(probe).lightness(), before.pixelColor(probe).lightness());
    QTest::mouseClick(control->pauseButton(), Qt::LeftButton);
    GameWindow::settle();
    EXPECT_FALSE(engine().isPaused);
    env.time.advance(1000);
    // 1100 + 1000 ms of play. The 100 ms left over from before the pause are kept.
    EXPECT_EQ(control->timeText(), QStringLiteral("00:02"));
}

TEST_F(Screen, AGameOverWithoutPointsEarnsNothingAndTheDialogSaysSo) {
    open({700, 900});
    endGame();
    EXPECT_TRUE(control->isGameOver());
    EXPECT_FALSE(control->isPlaying());
    EXPECT_EQ(env.haptics.back(), HapticImpact::heavy);
    GameWindow::settle();
    EXPECT_EQ(env.progress->highScore(QStringLiteral("tetris")), std::nullopt) << "a score of 0 sets no record";
    // The dialog waits after the end of the game: it is not there yet, and has opened once another
    // 820 ms have passed.
    EXPECT_EQ(openCompletionDialog(control), nullptr);
    env.time.advance(820);
    GameWindow::settle();
    GameCompletionDialog* dialog = openCompletionDialog(control);
    ASSERT_NE(dialog, nullptr);
    // A game without points earns nothing, and the dialog says so kindly.
    EXPECT_EQ(dialog->content().stars, 0);
    EXPECT_EQ(dialog->content().xpEarned, 0);
    EXPECT_EQ(dialog->content().coinsEarned, 0);
    EXPECT_EQ(dialog->content().stats.size(), 5);
    EXPECT_EQ(dialog->content().title, QStringLiteral("Nice Try!"));
    EXPECT_EQ(env.progress->gamesPlayed(), 0);
    // Play Again starts a new game on the same engine.
    TetrisFlameGame* same = control->engine();
    QTest::mouseClick(dialog, Qt::LeftButton, {}, dialog->playButtonRect().center().toPoint());
    GameWindow::settle();
    env.time.advance(100);
    GameWindow::settle();
    EXPECT_TRUE(control->isPlaying());
    EXPECT_EQ(control->engine(), same);
}

TEST_F(Screen, TheExitQuestionHoldsTheGameAndKeepPlayingGoesOn) {
    open({700, 900});
    env.time.advance(1100);
    control->confirmExit();
    GameWindow::settle();
    auto* question = window->findChild<GameExitDialog*>();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(engine().isPaused);
    // The engine's pause and the screen's own pause are separate: the question stops the first and
    // leaves the second unset.
    EXPECT_FALSE(control->isPaused()) << "no veil under the question";
    const int row = engine().activePiece()->row;
    env.time.advance(4000);
    EXPECT_EQ(engine().activePiece()->row, row);
    EXPECT_EQ(control->timeText(), QStringLiteral("00:01"));
    QTest::mouseClick(question, Qt::LeftButton, {}, question->currentLayout().stayButton.center().toPoint());
    GameWindow::settle();
    EXPECT_FALSE(engine().isPaused);
    // The game screen is still on the navigator, so only the question was closed.
    EXPECT_EQ(window->navigator->depth(), 2);
    env.time.advance(1000);
    EXPECT_EQ(control->timeText(), QStringLiteral("00:02"));

    // After the end, back leaves at once.
    endGame();
    control->confirmExit();
    GameWindow::settle();
    EXPECT_EQ(window->findChild<GameExitDialog*>(), nullptr);
}

}  // namespace
}  // namespace quillon::test
