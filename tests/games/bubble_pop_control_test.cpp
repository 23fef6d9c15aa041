// The bubble pop screen in solo play on the manual game time: a whole board
// played by clicks to the completion dialog showing the stars, XP and coins
// the progress service recorded, the pop shown for 500 ms before the end,
// the board running out of time, the exit question, and the look of a
// bubble.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/bubble_pop/bubble_painter.h"
#include "app/custom_code/games/bubble_pop/bubble_pop_control.h"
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

// Plays the bubble pop screen with clicks in a test window, then compares the rules' state, the
// dialogs and the progress service with what a player should get. The helpers search the current
// board by character, so no test depends on where a bubble lies. The countdown and the pop delay
// follow env.time, which the tests move by hand. A find must be followed by more than 500 ms
// before the next click counts, because taps are ignored while a pop runs. The last test reads
// pixels instead of playing.
class BubblePopControlTest : public test::ControlTest {
protected:
    // Runs before a test opens its screen, so the mascot is already there to count the hits and
    // misses that the tests read back through consecutiveCorrect().
    void SetUp() override { withMascot(); }

    BubblePopControl* open() { return openGame<BubblePopControl>(QStringLiteral("bubble_pop")); }
    // The two unpopped bubbles that spell the word, as a player finds them.
    static std::pair<int, int> bubblesOf(const BubblePopControl* c, const CiData& word) {
        // -1 means not found yet, and stays in the result if the board lacks that character.
        int first = -1, second = -1;
        const QList<Bubble>& b = c->rules().bubbles();
        for (int i = 0; i < b.size(); ++i) {
            if (b[i].popped) continue;
            // The else keeps one bubble from filling both places: for a word that doubles its
            // character, the first match becomes first and a later one second.
            if (first < 0 && b[i].character == word.chars.value(0)) first = i;
            else if (second < 0 && b[i].character == word.chars.value(1)) second = i;
        }
        return {first, second};
    }
    // Finds two unpopped bubbles that form no target in either order, because a match counts
    // whichever character is tapped first. Found words stay in the comparison too. Gives {-1, -1}
    // when no such pair is left.
    static std::pair<int, int> wrongPair(const BubblePopControl* c) {
        const QList<Bubble>& b = c->rules().bubbles();
        for (int i = 0; i < b.size(); ++i)
            for (int j = i + 1; j < b.size(); ++j) {
                if (b[i].popped || b[j].popped) continue;
                bool spells = false;
                for (const CiData& t : c->rules().targets())
                    spells = spells || t.ci == b[i].character + b[j].character || t.ci == b[j].character + b[i].character;
                if (!spells) return {i, j};
            }
        return {-1, -1};
    }
    void clickBubble(BubblePopControl* c, int i) { clickAt(c, c->bubbleCentre(i)); }
    // Clicks the second character before the first, so every find also checks that order does not
    // matter. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void find(BubblePopControl* c, const CiData& word) {
        const auto [a, b] = bubblesOf(c, word);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        clickBubble(c, b);
        clickBubble(c, a);
    }

};

TEST_F(BubblePopControlTest, ABoardPlayedByClicksEndsWithTheDialogShowingTheAward) {
    BubblePopControl* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->geometry(), page->rect());
    EXPECT_FALSE(c->inRoom());
    ASSERT_EQ(c->rules().targets().size(), 8) << "no lesson: the eight built-in words";
    ASSERT_EQ(c->rules().bubbles().size(), 16);
    // Taken before play, so the dialog's award can be checked as a difference: total after the
    // board minus total before it.
    const int xp = env.progress->totalXP(), coins = env.progress->coins();

    // The same bubble twice: selected, then let go.
    clickBubble(c, 0);
    EXPECT_EQ(c->rules().selected(), 0);
    clickBubble(c, 0);
    // Asks for no selection at all, which is different from the check above, where bubble 0 is the
    // selected one.
    EXPECT_FALSE(c->rules().selected());

    const QList<CiData> targets = c->rules().targets();
    for (int w = 0; w < 8; ++w) {
        find(c, targets[w]);
        EXPECT_TRUE(c->popping()) << w;
        EXPECT_EQ(c->popLabel(), targets[w].ci + QStringLiteral(" (") + targets[w].pinyin + QLatin1Char(')'));
        // 520 ms lets the 500 ms pop finish so the next click is accepted. The eighth pop is
        // stopped at 480 ms to catch the board while it is still not over.
        env.time.advance(w == 7 ? 480 : 520);
    }
    // Each match in a row adds 50 to the last one's points: the first gives 100, the eighth 100 +
    // 7 * 50 = 450, together 2200.
    EXPECT_EQ(c->rules().score(), 100 + 150 + 200 + 250 + 300 + 350 + 400 + 450);
    EXPECT_EQ(mascot.consecutiveCorrect(), 8);
    EXPECT_FALSE(c->rules().isOver()) << "the last pop shows for 500 ms first";
    // 480 + 40 = 520 ms, just past the end of the last pop.
    env.time.advance(40);
    ASSERT_TRUE(c->rules().isOver());
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(page)->content();
    EXPECT_EQ(content.title, QStringLiteral("All Found!"));
    EXPECT_EQ(content.subtitle, QStringLiteral("Great matching!"));
    EXPECT_EQ(content.stars, 3) << "the board's stars";
    EXPECT_GT(content.xpEarned, 0);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("bubble_pop")), c->rules().score());
    ASSERT_EQ(content.stats.size(), 3);
    EXPECT_EQ(content.stats[1].value(), QStringLiteral("8/8"));
    EXPECT_EQ(content.stats[2].value(), QStringLiteral("8x"));

    GameCompletionDialog* dialog = openCompletionDialog(page);
    // Playing again must start a fresh board on the same control, with score and clock reset. The
    // dialog's content is checked before this click.
    clickAt(dialog, dialog->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return !c->rules().isOver(); }));
    EXPECT_EQ(c->rules().score(), 0);
    EXPECT_EQ(c->rules().secondsLeft(), 90);
}

TEST_F(BubblePopControlTest, AWrongPairShakesAndTheBoardRunsOutOfTimeWithOneStar) {
    BubblePopControl* c = open();
    const CiData first = c->rules().targets()[0];
    find(c, first);
    // Lets the pop finish: until then the next taps would be ignored, and wrongPair() must see the
    // two found bubbles as popped.
    env.time.advance(520);
    // Two bubbles that spell no target word.
    const auto [a, b] = wrongPair(c);
    // Both indexes come back as -1 together, so checking one is enough.
    ASSERT_GE(a, 0);
    clickBubble(c, a);
    clickBubble(c, b);
    // The find gave 100 and the wrong pair takes 10, leaving 90.
    EXPECT_EQ(c->rules().score(), 90);
    EXPECT_EQ(c->rules().combo(), 0);
    EXPECT_EQ(mascot.consecutiveCorrect(), 0);
    // Exactly one heavy impact: the wrong pair gives it, the earlier find does not.
    EXPECT_EQ(std::count(env.haptics.begin(), env.haptics.end(), HapticImpact::heavy), 1);
    // With the 520 ms above, 89.52 s have passed, so 89 whole seconds are gone and 1 of the 90 is
    // left. The next 1000 ms reach 90.52 s and end the board.
    env.time.advance(89000);
    EXPECT_EQ(c->rules().secondsLeft(), 1);
    EXPECT_FALSE(c->rules().isOver());
    env.time.advance(1000);
    EXPECT_TRUE(c->rules().isOver());
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    EXPECT_EQ(openCompletionDialog(page)->content().title, QStringLiteral("Time Up!"));
    EXPECT_EQ(openCompletionDialog(page)->content().stars, 1);
    EXPECT_EQ(openCompletionDialog(page)->content().stats[1].value(), QStringLiteral("1/8"));
    // A board that runs out of time is still recorded as a game played, unlike one left through
    // the exit question.
    EXPECT_EQ(env.progress->gamesPlayed(), 1);
}

TEST_F(BubblePopControlTest, TheExitQuestionHoldsTheClock) {
    BubblePopControl* c = open();
    clickAt(c, c->layout().back.center());
    GameExitDialog* dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Game?"));
    EXPECT_EQ(dialog->content().stayLabel, QStringLiteral("Keep Playing"));
    EXPECT_EQ(dialog->content().accentColor, QColor(0x29, 0xB6, 0xF6));
    env.time.advance(5000);
    EXPECT_EQ(c->rules().secondsLeft(), 90) << "the clock stands still under the question";
    clickAt(dialog, dialog->currentLayout().confirmButton.center());
    EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
    EXPECT_EQ(env.progress->gamesPlayed(), 0) << "leaving records nothing";
}

TEST_F(BubblePopControlTest, ABubbleIsPaintedInItsHueAndASelectedOneGlowsAmber) {
    BubbleLook look;
    look.hue = 120;
    look.size = 80;
    look.character = QStringLiteral("学");
    look.pinyin = QStringLiteral("xué");
    const QImage plain = paintBubbleImage(look);
    // The margin is the room around the body for the glow. The body spans m to m + 80 in both
    // directions, so its middle is at m + 40.
    const double m = bubbleImageMargin(80);
    ASSERT_EQ(plain.width(), int(std::ceil(80 + 2 * m)));
    // Green body just right of the middle's text; nothing outside the bubble.
    const QColor body = plain.pixelColor(int(m + 66), int(m + 40));
    EXPECT_GT(body.green(), body.red() + 30);
    // 12 pixels left of the body the plain bubble must be almost transparent; the selected one is
    // probed at 8 pixels, where its glow has to show.
    EXPECT_LT(plain.pixelColor(int(m - 12), int(m + 40)).alpha(), 20);
    look.selected = true;
    const QImage selected = paintBubbleImage(look);
    const QColor glow = selected.pixelColor(int(m - 8), int(m + 40));
    EXPECT_GT(glow.alpha(), 60) << "the amber glow reaches past the body";
    EXPECT_GT(glow.red(), glow.blue());
    // The screen: light beams over the dark-blue sky, bubbles on the board.
    BubblePopControl* c = open();
    QImage screen(c->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&screen);
    c->paintScreen(p);
    p.end();
    const QColor sky = screen.pixelColor(3, c->height() - 3);
    EXPECT_GT(sky.blue(), sky.red() + 40);
    const QPointF centre = c->bubbleCentre(0);
    // A third of the bubble's size to the right of its centre is still inside its radius of one
    // half, but away from the text in the middle.
    EXPECT_NE(screen.pixelColor(centre.toPoint() + QPoint(int(c->layout().grid.size / 3), 0)), sky);
}

}  // namespace
}  // namespace quillon
