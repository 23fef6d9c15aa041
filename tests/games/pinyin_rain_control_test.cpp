// The pinyin rain screen in solo play on the manual game time: a whole game
// to the completion dialog showing what the progress service recorded, a
// miss, the last life lost, and the exit question while the character keeps
// falling.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/pinyin_rain/pinyin_rain_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/control_fixture.h"

#include <QImage>
#include <QPainter>
#include <QPointer>

namespace quillon {
namespace {

using test::clickAt;
using test::GameEnv;
using test::GameWindow;

// Plays the pinyin rain screen through real clicks while game time moves only when a test advances
// it. The tests open the page, click the choices found in the control's layout, advance the clock,
// and then read the rules, the haptics list, the mascot and the progress service to see what
// followed. Timings are therefore exact, and a test must advance time before it can expect a fall,
// pause or overlay to end. Dialogs are awaited separately with waitUntil. The last tests cover a
// page that was popped and what gets painted.
class PinyinRainControlTest : public test::ControlTest {
protected:
    void SetUp() override { withMascot(); }

    PinyinRainControl* open() { return openGame<PinyinRainControl>(QStringLiteral("pinyin_rain")); }
    // Answers the character on screen, right or not, and waits until the next one falls (or the level-up
    // overlay shows, or the game ends).
    void answer(PinyinRainControl* c, bool right) {
        // Read before the click, because the loop below recognises the next character by this
        // number changing.
        const int shown = c->rules().shown();
        // A wrong choice is the one after the right one, wrapping round: with the right one at 3,
        // index 0 is clicked.
        const int index = right ? c->rules().correctIndex() : (c->rules().correctIndex() + 1) % 4;
        clickAt(c, c->layout().choices[size_t(index)].center());
        // At most 200 steps of 100 ms, 20 s of game time, so a game that gets stuck fails the
        // test's checks instead of hanging it.
        for (int i = 0; i < 200 && c->rules().shown() == shown && !c->rules().isOver() && !c->levelUpShown(); ++i)
            env.time.advance(100);
    }
    // Counts over the whole test so far, since the list is not cleared between answers.
    int count(HapticImpact impact) const { return int(std::count(env.haptics.begin(), env.haptics.end(), impact)); }

};

TEST_F(PinyinRainControlTest, ASoloGameEndsWithTheDialogShowingTheAward) {
    PinyinRainControl* c = open();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->geometry(), page->rect());
    EXPECT_FALSE(c->inRoom());
    EXPECT_EQ(c->rules().shown(), 1) << "the game starts at once";
    EXPECT_EQ(c->rules().pool().size(), 10) << "no lesson: the ten fallback characters";
    // Taken before the first answer, so the award can be checked as a difference rather than
    // against fixed amounts.
    const int xp = env.progress->totalXP(), coins = env.progress->coins();

    answer(c, true);
    EXPECT_EQ(c->floatText(), QStringLiteral("+100"));
    answer(c, true);
    EXPECT_EQ(c->floatText(), QStringLiteral("+125 🔥"));
    EXPECT_EQ(mascot.consecutiveCorrect(), 2);
    // Ten more right, three wrong: 12 right gives 2 stars.
    for (int i = 2; i < 15; ++i) {
        // While the fifth or tenth character is still falling the overlay must not be up yet; it
        // belongs after the answer.
        if (c->rules().shown() == 5 || c->rules().shown() == 10) {
            EXPECT_FALSE(c->levelUpShown());
        }
        // Indexes 2 to 11 are right and 12 to 14 wrong. The three mistakes come last, so the best
        // streak is 12 and two of the five lives remain: the game ends by its fifteenth character,
        // not by running out of lives.
        answer(c, i < 12);
        if (i == 4 || i == 9) {
            EXPECT_TRUE(c->levelUpShown()) << "before character " << i + 2;
            // answer() stops as soon as the overlay shows, so the overlay has to be let run out
            // here before the next character can be clicked.
            env.time.advance(1800);
            EXPECT_FALSE(c->levelUpShown());
        }
    }
    ASSERT_TRUE(c->rules().isOver());
    EXPECT_EQ(c->rules().rightAnswers(), 12);
    EXPECT_EQ(c->rules().level(), 3);
    EXPECT_EQ(count(HapticImpact::medium), 12);
    EXPECT_EQ(count(HapticImpact::heavy), 3);
    EXPECT_EQ(mascot.consecutiveCorrect(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    GameCompletionDialog* dialog = openCompletionDialog(page);
    const CompletionContent& content = dialog->content();
    EXPECT_EQ(content.title, QStringLiteral("Round Complete!"));
    EXPECT_EQ(content.subtitle, QStringLiteral("Pinyin Master!"));
    EXPECT_EQ(content.stars, 2) << "the game's stars, not the dialog's three";
    // The dialog must show what the service really added, not a figure worked out by the screen.
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_GT(content.xpEarned, 0);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("pinyin_rain")), c->rules().score());
    ASSERT_EQ(content.stats.size(), 4);
    EXPECT_EQ(content.stats[1].value(), QStringLiteral("12/15"));
    EXPECT_EQ(content.stats[2].value(), QStringLiteral("12x"));
    EXPECT_EQ(content.stats[3].value(), c->timeText());
    EXPECT_NE(c->timeText(), QStringLiteral("00:00"));

    // Playing again reuses the same control, which is why c stays usable and its rules start over.
    clickAt(dialog, dialog->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return !c->rules().isOver(); }));
    EXPECT_EQ(c->rules().shown(), 1);
    EXPECT_EQ(c->rules().score(), 0);
}

TEST_F(PinyinRainControlTest, AMissCostsALifeAndTheNextCharacterFalls) {
    PinyinRainControl* c = open();
    // The character starts a little above the fall area and travels 0.95 of its height, ending at
    // 0.85.
    EXPECT_NEAR(c->fallPosition(), -0.1, 1e-9);
    // Half of the 5000 ms fall at level 1, which puts the character at -0.1 + 0.475 = 0.375.
    env.time.advance(2500);
    EXPECT_NEAR(c->fallPosition(), -0.1 + 0.95 * 0.5, 0.01);
    // Brings the fall to 5020 ms, just past its end, so the miss has been settled but the pause
    // after it has hardly begun.
    env.time.advance(2520);
    EXPECT_TRUE(c->rules().settled());
    EXPECT_EQ(c->rules().lives(), 4);
    EXPECT_EQ(c->rules().result(), PinyinRainResult::wrong);
    EXPECT_EQ(c->rules().streak(), 0);
    EXPECT_EQ(count(HapticImpact::heavy), 1);
    EXPECT_EQ(mascot.consecutiveCorrect(), 0) << "a miss is no tapped answer";
    // The shake swings either way, so this bounds its size at 7 with a hair of tolerance instead
    // of fixing a phase.
    EXPECT_NEAR(c->heartShake(), 0, 7.01);
    // 5020 + 1150 = 6170 ms, still short of the 6200 ms at which the next character is due; the
    // next step passes it.
    env.time.advance(1150);
    EXPECT_EQ(c->rules().shown(), 1);
    env.time.advance(100);
    EXPECT_EQ(c->rules().shown(), 2) << "1.2 s after the miss";
    EXPECT_FALSE(c->rules().settled());
    EXPECT_TRUE(c->fallRunning());
}

TEST_F(PinyinRainControlTest, TheLastLifeLostEndsTheGameAfterAShortPause) {
    PinyinRainControl* c = open();
    // Four wrong answers leave one of the five lives.
    for (int i = 0; i < 4; ++i) answer(c, false);
    const int shown = c->rules().shown();
    // Clicked directly because answer() would run the clock until the game is over, and the pause
    // before that is what is measured here.
    clickAt(c, c->layout().choices[size_t((c->rules().correctIndex() + 1) % 4)].center());
    EXPECT_EQ(c->rules().lives(), 0);
    // The pause is bracketed: the game still runs 590 ms after the last life is lost and is over
    // by 610 ms.
    env.time.advance(590);
    EXPECT_FALSE(c->rules().isOver());
    env.time.advance(20);
    EXPECT_TRUE(c->rules().isOver());
    // No further character was loaded during the pause.
    EXPECT_EQ(c->rules().shown(), shown);
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    // Not one right answer: nothing earned, and the dialog says so kindly.
    EXPECT_EQ(openCompletionDialog(page)->content().title, QStringLiteral("Nice Try!"));
    EXPECT_EQ(openCompletionDialog(page)->content().stars, 0);
}

TEST_F(PinyinRainControlTest, TheExitQuestionHoldsTheFallingCharacter) {
    PinyinRainControl* c = open();
    clickAt(c, c->layout().back.center());
    GameExitDialog* dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Game?"));
    EXPECT_EQ(dialog->content().confirmLabel, QStringLiteral("Quit"));
    EXPECT_EQ(dialog->content().message, QStringLiteral("Your progress will be lost."));
    EXPECT_EQ(dialog->content().accentColor, QColor(0x42, 0xA5, 0xF5));
    // Longer than a whole 5000 ms fall, so a character that kept moving would have cost a life.
    env.time.advance(5100);
    EXPECT_EQ(c->rules().lives(), 5) << "the character stands still under the question";
    clickAt(dialog, dialog->currentLayout().stayButton.center());
    EXPECT_EQ(window.navigator->top()->page, page);
    // Enough for one miss but not two, since the following character would need another pause and
    // a whole fall.
    env.time.advance(5100);
    EXPECT_EQ(c->rules().lives(), 4) << "and falls on when the pupil stays";

    clickAt(c, c->layout().back.center());
    dialog = nullptr;
    // The answered dialog may still be a child of the window, so the search skips finished ones to
    // reach the new question.
    for (GameExitDialog* d : window.findChildren<GameExitDialog*>())
        if (!d->isFinished()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    clickAt(dialog, dialog->currentLayout().confirmButton.center());
    EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
    EXPECT_EQ(env.progress->gamesPlayed(), 0) << "leaving records nothing";
}

TEST_F(PinyinRainControlTest, APageTakenOffItsNavigatorRunsNoFurther) {
    PinyinRainControl* c = open();
    const QPointer<PinyinRainControl> left(c);
    window.navigator->pop();  // the page waits for its deletion
    ASSERT_TRUE(left);
    // Enough to lose all five lives if the game ran on: five falls of 5 s and four pauses of 1.2 s
    // come to 29.8 s.
    env.time.advance(40000);
    EXPECT_EQ(c->rules().lives(), 5);
    // With no delay pending and no frame subscriber left, nothing can call into the control any
    // more.
    EXPECT_EQ(env.time.delays.pendingCount(), 0);
    EXPECT_EQ(env.time.frames.subscriberCount(), 0);
    EXPECT_EQ(openCompletionDialog(&window), nullptr);
    EXPECT_EQ(env.progress->gamesPlayed(), 0);
}

TEST_F(PinyinRainControlTest, TheScreenIsPaintedFromItsState) {
    PinyinRainControl* c = open();
    env.time.advance(1000);
    QImage image(c->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    c->paintScreen(p);
    p.end();
    const PinyinRainControl::Layout l = c->layout();
    // A plain choice is near white; the sky is dark blue.
    const QColor choice = image.pixelColor(l.choices[0].center().toPoint() + QPoint(0, 20));
    EXPECT_GT(choice.lightness(), 200);
    const QColor sky = image.pixelColor(QPoint(3, int(l.fallArea.bottom()) - 5));
    EXPECT_LT(sky.lightness(), 90);
    EXPECT_GT(sky.blue(), sky.red());
    // After a right answer the correct choice turns green.
    clickAt(c, l.choices[size_t(c->rules().correctIndex())].center());
    // Cleared so that the second picture owes nothing to the first.
    image.fill(Qt::black);
    QPainter q(&image);
    c->paintScreen(q);
    q.end();
    const QColor green = image.pixelColor(l.choices[size_t(c->rules().correctIndex())].center().toPoint() + QPoint(0, 20));
    // A near-white choice has about equal green and red, so the margin of 40 tells the coloured
    // state from the plain one.
    EXPECT_GT(green.green(), green.red() + 40);
}

// The fall's frames repaint the fall area alone; an answer, a miss and the
// hearts' shake the whole screen: what the window shows after them is what a
// whole paint draws.
TEST_F(PinyinRainControlTest, WhatIsPaintedAnewLeavesTheScreenAsAWholePaintDrawsIt) {
    PinyinRainControl* c = open();
    // Compares the window with a full repaint after 16 ms and then twice more at 250 ms steps, so
    // both the first frame after a change and later ones are covered.
    const auto frames = [&](const char* what) {
        for (int i = 0; i < 3; ++i) {
            env.time.advance(i == 0 ? 16 : 250);
            EXPECT_EQ(test::shownOnScreen(c), test::paintedWhole(c)) << what;
        }
    };
    frames("falling");
    clickAt(c, c->layout().choices[size_t(c->rules().correctIndex())].center());
    frames("after a right answer");
    answer(c, true);
    frames("the next character");
    env.time.advance(6000);
    frames("after a miss");
}

}  // namespace
}  // namespace quillon
