// The word crossword screen in solo play on the manual game time, opened as
// the hub opens it: both boards played by clicks (a wrong pick shaking the
// row), the 600 ms round change, the dialog with the stars, XP and coins
// the progress service recorded, Play Again, both layouts, and the screen as
// its partial repaints leave it.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/ci_crossword/ci_crossword_control.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/control_fixture.h"

#include <QImage>
#include <QPainter>

namespace quillon {
namespace {

using test::clickAt;
using test::GameEnv;
using test::GameWindow;

// Plays the crossword screen with clicks whose positions come from its own layout(), then reads
// the outcome back from rules(), so a test never calls the rules to make a move. The helpers turn
// a character or puzzle index into a click point. Each test opens its screen in its own window,
// and the shakes and round changes move only when env.time is advanced. The dialog and page
// changes are awaited with waitUntil instead.
class CiCrosswordControlTest : public test::ControlTest {
protected:
    CiCrosswordControl* open(GameWindow& in) { return openGame<CiCrosswordControl>(QStringLiteral("crossword"), in); }
    static int tileOf(const CiCrosswordControl* c, const QString& character) {
        // Gives -1 for a character outside the pool, which is no valid index for clickTile, so
        // callers pass characters taken from the current board.
        return int(c->rules().pool().indexOf(character));
    }
    static QString wrongTile(const CiCrosswordControl* c) {
        // Needs a selected puzzle: selected() is -1 once the board is full.
        const QString answer = c->rules().puzzles().at(c->rules().selected()).answer;
        // The character found may be another puzzle's answer; it still counts as wrong, because a
        // pick is judged against the selected puzzle alone.
        for (const QString& t : c->rules().pool())
            if (t != answer) return t;
        return {};
    }
    void clickTile(CiCrosswordControl* c, int i) { clickAt(c, c->layout().tiles.at(i).center()); }
    void clickBlank(CiCrosswordControl* c, int puzzle) {
        const CiCrosswordControl::Layout l = c->layout();
        clickAt(c, l.cells.at(puzzle).at(c->rules().puzzles().at(puzzle).blankIndex).center());
    }
};

TEST_F(CiCrosswordControlTest, BothBoardsPlayedByClicksEndWithTheDialogShowingTheAward) {
    GameWindow window({1280, 800});
    CiCrosswordControl* c = open(window);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->inRoom());
    EXPECT_FALSE(c->showsStartView());
    ASSERT_EQ(c->rules().totalRounds(), 2) << "no lesson: the six fallback words";
    ASSERT_EQ(c->rules().puzzles().size(), 4);
    EXPECT_TRUE(c->layout().sideBySide);
    // Totals from before play, so the award is checked as a difference and not against an assumed
    // starting balance.
    const int xp = env.progress->totalXP(), coins = env.progress->coins();

    // The last word selected by its blank; a wrong pick shakes it and costs a mistake.
    clickBlank(c, 3);
    EXPECT_EQ(c->rules().selected(), 3);
    clickTile(c, tileOf(c, wrongTile(c)));
    EXPECT_EQ(c->rules().mistakes(), 1);
    EXPECT_EQ(c->rules().selected(), 3);
    env.time.advance(100);
    // Nonzero 100 ms into the shake, and exactly zero again by 500 ms.
    EXPECT_NE(c->shakeOffset(), 0.0);
    env.time.advance(400);
    EXPECT_EQ(c->shakeOffset(), 0.0);
    EXPECT_EQ(env.haptics.back(), HapticImpact::heavy);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // A right pick moves the selection to a puzzle still open, going back from the last to
        // earlier ones, so no blank is clicked here; -1 ends the loop.
        while (c->rules().selected() >= 0) {
            const QString answer = c->rules().puzzles().at(c->rules().selected()).answer;
            clickTile(c, tileOf(c, answer));
        }
        EXPECT_TRUE(c->rules().boardFull());
        EXPECT_EQ(env.haptics.back(), HapticImpact::medium);
        if (round == 0) {
            window.grab().save(test::picturePath("ci_crossword/board_full.png"));
            // The full board stays up to the last millisecond of the delay, and the next
            // millisecond brings the second board with the remaining two of six words.
            env.time.advance(CiCrossword::kNextRoundMs - 1);
            EXPECT_EQ(c->rules().roundIndex(), 0);
            env.time.advance(1);
            EXPECT_EQ(c->rules().roundIndex(), 1);
            EXPECT_EQ(c->rules().puzzles().size(), 2);
        }
    }
    // The last board waits out the same delay before the game counts as finished.
    env.time.advance(CiCrossword::kNextRoundMs);
    ASSERT_TRUE(c->rules().isFinished());
    // Six right picks at 100 each. The wrong pick came at score 0, which cannot drop further, so
    // it costs a star but no points.
    EXPECT_EQ(c->rules().score(), 600);
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(page)->content();
    EXPECT_EQ(content.title, QStringLiteral("Well Done!"));
    EXPECT_EQ(content.subtitle, QStringLiteral("Crossword Complete!"));
    EXPECT_EQ(content.stars, 2) << "one mistake";
    EXPECT_GT(content.xpEarned, 0);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("ci_crossword")), 600);
    QStringList stats;
    for (const CompletionStatStruct& s : content.stats) stats << s.label() + "=" + s.value();
    // The clock was advanced 100 + 400 + 600 + 600 = 1700 ms, shown as whole seconds rounded down.
    EXPECT_EQ(stats, (QStringList{"Score=600", "Correct=6", "Mistakes=1", "Time=00:01"}));

    GameCompletionDialog* dialog = openCompletionDialog(page);
    clickAt(dialog, dialog->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return !c->rules().isFinished(); }));
    EXPECT_EQ(c->rules().score(), 0);
    EXPECT_EQ(c->rules().roundIndex(), 0);
}

// The end dialog has its way out: "Exit" leaves the game (the page's back
// arrow is under the dialog).
TEST_F(CiCrosswordControlTest, TheEndDialogsExitLeavesTheGame) {
    GameWindow window({1280, 800});
    CiCrosswordControl* c = open(window);
    ASSERT_NE(c, nullptr);
    // Two boards need two passes; the cap lets a game that fails to finish reach the assertion
    // below.
    for (int i = 0; i < 4 && !c->rules().isFinished(); ++i) {
        while (c->rules().selected() >= 0)
            clickTile(c, tileOf(c, c->rules().puzzles().at(c->rules().selected()).answer));
        env.time.advance(CiCrossword::kNextRoundMs);
    }
    ASSERT_TRUE(c->rules().isFinished());
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    GameCompletionDialog* dialog = openCompletionDialog(page);
    EXPECT_TRUE(dialog->content().hasSecondAction);
    EXPECT_EQ(dialog->content().secondButtonText, QStringLiteral("Exit"));
    clickAt(dialog, dialog->secondButtonRect().center());
    EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
}

TEST_F(CiCrosswordControlTest, PuzzlesAboveThePoolWhenTallerThanWide) {
    for (const QSize size : {QSize(560, 900), QSize(700, 900), QSize(1600, 1000)}) {
        GameWindow window(size);
        CiCrosswordControl* c = open(window);
        const CiCrosswordControl::Layout l = c->layout();
        EXPECT_EQ(l.sideBySide, size.width() > size.height());
        EXPECT_EQ(l.tile, l.sideBySide ? 38 : 52);
        // Rows get one pixel of slack on each side; the tiles below get none.
        for (const QRectF& row : l.rows) EXPECT_TRUE(l.puzzleArea.adjusted(-1, -1, 1, 1).contains(row));
        for (const QRectF& t : l.tiles) {
            EXPECT_TRUE(l.poolArea.contains(t));
            EXPECT_FALSE(t.intersects(l.puzzleArea));
        }
        window.grab().save(test::picturePath(QStringLiteral("ci_crossword/board_%1x%2.png").arg(size.width()).arg(size.height())));
        GameWindow::settle();
    }
}

// A select repaints the rows it changed and a shake its row alone: what the
// window shows after them is what a whole paint draws.
TEST_F(CiCrosswordControlTest, WhatIsPaintedAnewLeavesTheScreenAsAWholePaintDrawsIt) {
    for (const QSize size : {QSize(1280, 800), QSize(560, 900), QSize(844, 390)}) {
        GameWindow window(size);
        CiCrosswordControl* c = open(window);
        ASSERT_NE(c, nullptr);
        const auto whole = [&] {
            // A new QImage has undefined pixels, so the comparison holds only if paintScreen
            // covers the whole area itself.
            QImage image(c->size(), QImage::Format_RGB32);
            QPainter p(&image);
            c->paintScreen(p);
            return image;
        };
        const auto same = [&](const char* what) {
            EXPECT_EQ(test::shownOnScreen(c), whole()) << what << " at " << size.width() << "x" << size.height();
        };
        clickBlank(c, 2);
        same("a blank selected");
        // Moving the selection changes two rows: the one losing it and the one gaining it.
        clickBlank(c, 0);
        same("another selected");
        clickTile(c, tileOf(c, wrongTile(c)));
        // Ten steps of 50 ms reach the end of the shake, so the last comparison catches traces
        // left by the displaced row.
        for (int ms = 0; ms < 500; ms += 50) {
            env.time.advance(50);
            same("the row shaking");
        }
        clickTile(c, tileOf(c, c->rules().puzzles().at(c->rules().selected()).answer));
        same("a right pick");
    }
}

}  // namespace
}  // namespace quillon
