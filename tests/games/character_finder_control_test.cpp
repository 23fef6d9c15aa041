// The character finder screen in solo play on the manual game time: a whole
// board found by clicks to the completion dialog showing the stars, XP and
// coins the progress service recorded (500 ms after the last find), the
// board running out of time, the exit question, the colours of the grid, the
// landscape-phone layout, and the screen as its partial repaints leave it.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/character_finder/character_finder_control.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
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

// Plays the character finder screen with clicks on grid cells and checks the rules, the dialogs,
// the recorded progress and the painted pixels. The tests read the hidden words from
// c->rules().board() and turn them into clicks through cellRect(), so they work on whatever board
// was laid out. The countdown and the half second before the end follow env.time, which the tests
// move by hand. Two tests open windows of their own to try other sizes; the others use the
// fixture's page.
class CharacterFinderControlTest : public test::ControlTest {
protected:
    // Runs before a test opens its screen, so the mascot is there to count the finds that the
    // first test reads back.
    void SetUp() override { withMascot(); }

    CharacterFinderControl* open() { return openGame<CharacterFinderControl>(QStringLiteral("character_finder")); }
    // Clicks a word's end cell, then its start cell.
    void find(CharacterFinderControl* c, const PlacedWord& w) {
        // A word fills two neighbouring cells, running right when horizontal and down otherwise.
        // One starting at row 2, column 3 ends at (2, 4) or at (3, 3).
        const int endRow = w.horizontal ? w.startRow : w.startRow + 1;
        const int endCol = w.horizontal ? w.startCol + 1 : w.startCol;
        clickAt(c, c->cellRect(endRow, endCol).center());
        clickAt(c, c->cellRect(w.startRow, w.startCol).center());
    }
    // Draws the whole screen into a fresh image, independent of what the window has repainted so
    // far. This makes it the reference for the partial repaints as well as a source of pixels for
    // the colour checks.
    QImage screen(CharacterFinderControl* c) {
        QImage image(c->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        c->paintScreen(p);
        return image;
    }

};

TEST_F(CharacterFinderControlTest, EveryHiddenWordFoundEndsTheBoardHalfASecondLaterWithTheAward) {
    CharacterFinderControl* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->geometry(), page->rect());
    EXPECT_FALSE(c->layout().landscapePhone);
    // A copy, so the loop below walks a fixed list while the clicks change the rules' state.
    const QList<PlacedWord> placed = c->rules().board().placed;
    ASSERT_GE(placed.size(), 4) << "no lesson: the built-in words that fit";
    ASSERT_LE(placed.size(), 7);
    const int xp = env.progress->totalXP(), coins = env.progress->coins();

    // No time passes between the finds: unlike the bubbles, a found word does not hold up the next
    // tap.
    for (const PlacedWord& w : placed) find(c, w);
    // Every word is worth the same 150 with no combo bonus, so five words would give 750.
    EXPECT_EQ(c->rules().score(), 150 * int(placed.size()));
    EXPECT_EQ(mascot.consecutiveCorrect(), int(placed.size()));
    // Play stops at the last find, yet isOver() turns true only after the 500 ms. The two steps of
    // 480 and 40 ms check both sides of that border.
    EXPECT_FALSE(c->running());
    env.time.advance(480);
    EXPECT_FALSE(c->rules().isOver());
    env.time.advance(40);
    ASSERT_TRUE(c->rules().isOver());
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(page)->content();
    EXPECT_EQ(content.title, QStringLiteral("All Found!"));
    EXPECT_EQ(content.subtitle, QStringLiteral("Great searching!"));
    EXPECT_EQ(content.stars, 3);
    EXPECT_GT(content.xpEarned, 0);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("character_finder")), c->rules().score());
    ASSERT_EQ(content.stats.size(), 2);
    // arg() replaces both places with the one number, so five words give "5/5".
    EXPECT_EQ(content.stats[1].value(), QStringLiteral("%1/%1").arg(placed.size()));
    // The clock stopped with the last find.
    const int left = c->rules().secondsLeft();
    env.time.advance(5000);
    EXPECT_EQ(c->rules().secondsLeft(), left);

    GameCompletionDialog* dialog = openCompletionDialog(page);
    // Playing again must reset the same control to score 0 and the full 120 seconds.
    clickAt(dialog, dialog->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return !c->rules().isOver(); }));
    EXPECT_EQ(c->rules().score(), 0);
    EXPECT_EQ(c->rules().secondsLeft(), 120);
}

TEST_F(CharacterFinderControlTest, RunningOutOfTimeEndsAtOnceWithTheStarsOfWhatWasFound) {
    CharacterFinderControl* c = open();
    const QList<PlacedWord> placed = c->rules().board().placed;
    find(c, placed[0]);
    // A wrong second tap: the selection click, no points.
    clickAt(c, c->cellRect(0, 0).center());
    // Columns 0 and 2 are not neighbours, so these cells cannot be the two ends of one placed
    // word. The second tap drops the selection instead of moving it.
    clickAt(c, c->cellRect(0, 2).center());
    EXPECT_FALSE(c->rules().selected());
    // The find takes no game time, so 119 s leave exactly one second. The next 1000 ms end the
    // board with no half-second wait.
    env.time.advance(119000);
    EXPECT_FALSE(c->rules().isOver());
    env.time.advance(1000);
    EXPECT_TRUE(c->rules().isOver());
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(page)->content();
    EXPECT_EQ(content.title, QStringLiteral("Time Up!"));
    EXPECT_EQ(content.stars, 1);
    // Still the 150 of the one find: a wrong second tap costs nothing here.
    EXPECT_EQ(content.stats[0].value(), QStringLiteral("150"));
}

TEST_F(CharacterFinderControlTest, TheExitQuestionOffersToKeepFinding) {
    CharacterFinderControl* c = open();
    clickAt(c, c->layout().back.center());
    GameExitDialog* dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().stayLabel, QStringLiteral("Keep Finding"));
    EXPECT_EQ(dialog->content().accentColor, QColor(0x26, 0xA6, 0x9A));
    clickAt(dialog, dialog->currentLayout().stayButton.center());
    // Staying must leave the same page on top of the navigator.
    EXPECT_EQ(window.navigator->top()->page, page);
}

TEST_F(CharacterFinderControlTest, TheGridShowsFoundSelectedAndPlainCellsInTheirColours) {
    CharacterFinderControl* c = open();
    const PlacedWord w = c->rules().board().placed[0];
    find(c, w);
    // A cell no found word covers, to select.
    int row = 0, col = 0;
    while (c->rules().cellFound(row, col)) col = (col + 1) % 6, row += col == 0;
    clickAt(c, c->cellRect(row, col).center());
    const QImage image = screen(c);
    // Samples 6 pixels in from the cell's top left corner, away from its middle, to read the
    // cell's fill and not its character.
    const auto at = [&](int r, int k) { return image.pixelColor(c->cellRect(r, k).topLeft().toPoint() + QPoint(6, 6)); };
    const QColor found = at(w.startRow, w.startCol);
    EXPECT_GT(found.green(), found.blue() + 20) << "green";
    const QColor selected = at(row, col);
    EXPECT_GT(selected.red(), 200) << "amber";
    EXPECT_GT(selected.green(), 150);
    int plainRow = 0, plainCol = 0;
    // Skips the selected cell as well as the found ones, since either would show its own colour
    // instead of the plain one.
    while (c->rules().cellFound(plainRow, plainCol) || (plainRow == row && plainCol == col))
        plainCol = (plainCol + 1) % 6, plainRow += plainCol == 0;
    const QColor plain = at(plainRow, plainCol);
    EXPECT_GT(plain.blue(), plain.red() + 40) << "indigo";
}

TEST_F(CharacterFinderControlTest, APhoneHeldSidewaysGetsTheRailTheGridAndTheWordColumn) {
    // A separate window, wide and low, because the fixture's window gets the layout without the
    // rail. The page still uses the fixture's services through env.context.
    GameWindow phone({900, 420});
    auto* p = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("character_finder"), env.context));
    phone.open(p);
    auto* c = qobject_cast<CharacterFinderControl*>(p->control());
    const CharacterFinderControl::Layout l = c->layout();
    ASSERT_TRUE(l.landscapePhone);
    EXPECT_DOUBLE_EQ(l.rail.width(), 122);
    EXPECT_DOUBLE_EQ(l.wordColumn.width(), 150);
    // The grid has to fit between the rail and the word column with at least 8 pixels free on each
    // side: at most 900 - 122 - 150 - 16 = 612 wide.
    EXPECT_GE(l.grid.left(), l.rail.right() + 8);
    EXPECT_LE(l.grid.right(), l.wordColumn.left() - 8);
    EXPECT_LE(l.grid.bottom(), 420);
    EXPECT_GT(l.cells[0].width(), 40);
    for (const QRectF& chip : l.wordChips) EXPECT_TRUE(l.wordColumn.contains(chip)) << "each word in the column";
    // The rail's back arrow leaves as the header's does (the question first).
    clickAt(c, l.back.center());
    // Searched in the phone window, as the question opens over the page that was clicked and not
    // over the fixture's.
    EXPECT_NE(phone.findChild<GameExitDialog*>(), nullptr);
}

// A tap repaints the cells it changed, the clock its chip and a find its word:
// what the window shows after them is what a whole paint draws.
TEST_F(CharacterFinderControlTest, WhatIsPaintedAnewLeavesTheScreenAsAWholePaintDrawsIt) {
    // The same steps run in a large window and in a low, wide one, since a partial repaint must
    // cover the right areas at both sizes.
    for (const QSize size : {QSize(1280, 800), QSize(844, 390)}) {
        GameWindow shown(size);
        auto* p = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("character_finder"), env.context));
        shown.open(p);
        auto* c = qobject_cast<CharacterFinderControl*>(p->control());
        ASSERT_NE(c, nullptr);
        const PlacedWord w = c->rules().board().placed.at(0);
        // QImage compares formats as well as pixels, so the reference is converted to RGB32 before
        // it is held against the window's picture.
        const auto whole = [&] { return screen(c).convertToFormat(QImage::Format_RGB32); };
        struct Step {
            const char* what;
            std::function<void()> act;
        };
        // The steps build on each other, and each is compared before the next one runs. The tap on
        // (5, 5) makes no word with (0, 0) and so clears the selection, which lets find() start
        // with nothing selected. The last step reads secondsLeft() only when it runs: with 119
        // left after the tick it advances 99 s.
        const Step steps[] = {
            {"a cell selected", [&] { clickAt(c, c->cellRect(0, 0).center()); }},
            {"another selected", [&] { clickAt(c, c->cellRect(5, 5).center()); }},
            {"the clock ticked", [&] { env.time.advance(1000); }},
            {"a word found", [&] { find(c, w); }},
            {"twenty seconds left", [&] { env.time.advance(1000 * (c->rules().secondsLeft() - 20)); }},
        };
        for (const Step& step : steps) {
            step.act();
            // A difference means that a step changed something outside the area it repainted,
            // leaving old pixels in the window.
            EXPECT_EQ(test::shownOnScreen(c), whole()) << step.what << " at " << size.width() << "x" << size.height();
        }
    }
}

}  // namespace
}  // namespace quillon
