// The sentence builder screen in solo play from its hub page on the manual
// game time with a seeded source: a game of clicks to the completion dialog
// showing the stars and what was recorded, the moves on after a right and a
// wrong answer, hints, pause stopping the clock and the music, the daily
// mission's notice once a day, the music switch, leaving with and without
// progress, and the landscape-phone layout with its rails.

#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/control_fixture.h"
#include "tests/playback/fake_playback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillon {
namespace {

using test::clickAt;
using test::GameEnv;
using test::GameWindow;

// Clicks the tiles of the shown sentence into place; `wrong` swaps its first two words.
void answerSentence(SentenceBuilderControl* c, bool wrong = false) {
    QStringList words = c->rules().current()->words;
    if (wrong) words.swapItemsAt(0, 1);
    for (const QString& w : words) {
        // The first pool place left with the word: the layout's rectangles follow the board.
        const int place = int(c->rules().pool().indexOf(w));
        ASSERT_GE(place, 0);
        clickAt(c, c->layout().poolRects.at(place).center());
    }
}

class SentenceBuilderControlTest : public test::ControlTest {
protected:
    void SetUp() override {
        withSounds({"assets/audios/bgm_game.mp3", "assets/audios/flip.mp3", "assets/audios/match.mp3",
                    "assets/audios/nomatch.mp3"});
        withMascot();
    }

    SentenceBuilderControl* open(GameWindow& w) {
        auto* c = openGame<SentenceBuilderControl>(QStringLiteral("sentence_builder"), w);
        env.time.advance(400);  // the slide-in
        return c;
    }
};

TEST_F(SentenceBuilderControlTest, AGameOfClicksEndsWithTheDialogShowingTheStarsAndTheAward) {
    GameWindow window({700, 900});
    SentenceBuilderControl* c = open(window);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->geometry(), page->rect());
    EXPECT_FALSE(c->inRoom());
    EXPECT_FALSE(c->layout().landscapePhone);
    EXPECT_EQ(c->totalQuestions(), 8) << "no lesson, grade 3: the connective sentences";
    EXPECT_TRUE(c->musicOn());
    EXPECT_EQ(journalCount(QStringLiteral("load bgm_game.mp3")), 1);
    const int xp = env.progress->totalXP(), coins = env.progress->coins();

    // Question 1 wrong: the right sentence shows for 2 s, no second try.
    answerSentence(c, true);
    EXPECT_TRUE(c->rules().answered());
    EXPECT_FALSE(c->rules().lastCorrect());
    EXPECT_FALSE(c->layout().correctLine.isNull());
    EXPECT_TRUE(c->layout().poolRects.isEmpty()) << "no pool and no hint once decided";
    EXPECT_EQ(env.haptics.back(), HapticImpact::heavy);
    EXPECT_EQ(journalCount(QStringLiteral("load nomatch.mp3")), 1);
    EXPECT_EQ(mascot.consecutiveCorrect(), 0);
    env.time.advance(1999);
    EXPECT_EQ(c->rules().currentIndex(), 0);
    env.time.advance(1);
    EXPECT_EQ(c->rules().currentIndex(), 1);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:02"));

    // Two hints on question 2, then right: it moves on after 1 s.
    clickAt(c, c->layout().hint.center());
    clickAt(c, c->layout().hint.center());
    EXPECT_EQ(c->rules().hintsUsed(), 2);
    EXPECT_TRUE(c->rules().answerSlots().at(0).has_value());
    // The hinted tiles stay, the rest go in.
    const QStringList words = c->rules().current()->words;
    for (int i = 2; i < words.size(); ++i)
        clickAt(c, c->layout().poolRects.at(int(c->rules().pool().indexOf(words.at(i)))).center());
    EXPECT_TRUE(c->rules().lastCorrect());
    EXPECT_EQ(journalCount(QStringLiteral("load match.mp3")), 1);
    env.time.advance(999);
    EXPECT_EQ(c->rules().currentIndex(), 1);
    env.time.advance(1);
    EXPECT_EQ(c->rules().currentIndex(), 2);

    for (int q = 2; q < 8; ++q) {
        answerSentence(c);
        env.time.advance(1000);
    }
    // 7 of 8 right with 2 hints: 2 stars, 95 points.
    ASSERT_TRUE(c->over());
    EXPECT_FALSE(c->musicOn());
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(page)->content();
    EXPECT_EQ(content.title, QStringLiteral("🎉 Sentences Done! 🎉"));
    EXPECT_EQ(content.subtitle, QStringLiteral("Great sentence building!"));
    EXPECT_EQ(content.stars, 2);
    EXPECT_GT(content.xpEarned, 0);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("sentence")), 95);
    ASSERT_EQ(content.stats.size(), 4);
    EXPECT_EQ(content.stats[0].iconName(), QStringLiteral("timer"));
    EXPECT_EQ(content.stats[1].value(), QStringLiteral("7/8"));
    EXPECT_EQ(content.stats[2].value(), QStringLiteral("2"));
    EXPECT_EQ(content.stats[3].value(), QStringLiteral("⭐⭐"));
    EXPECT_TRUE(env.progress->dailyQuizCompleted());
    // The first learning quiz of the day: the mission's notice.
    auto* notice = window.findChild<FloatingNotice*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("🎯 Daily mission complete: Learning quiz! ✅"));
    // The clock stopped with the game.
    const QString time = c->timeText();
    env.time.advance(5000);
    EXPECT_EQ(c->timeText(), time);

    // Play again: a new game of as many questions, and no second notice today.
    env.time.advance(3000);
    GameWindow::settle();
    ASSERT_EQ(window.findChild<FloatingNotice*>(), nullptr);
    GameCompletionDialog* dialog = openCompletionDialog(page);
    clickAt(dialog, dialog->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return !c->over(); }));
    EXPECT_EQ(c->rules().currentIndex(), 0);
    EXPECT_EQ(c->rules().correctCount(), 0);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:00"));
    EXPECT_TRUE(c->musicOn());
    env.time.advance(400);
    for (int q = 0; q < 8; ++q) {
        answerSentence(c);
        env.time.advance(1000);
    }
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    EXPECT_EQ(openCompletionDialog(page)->content().stars, 3);
    GameWindow::settle();
    EXPECT_EQ(window.findChild<FloatingNotice*>(), nullptr) << "the mission's notice shows once a day";
}

TEST_F(SentenceBuilderControlTest, TilesMoveBetweenThePoolAndTheFirstEmptySlot) {
    GameWindow window({1280, 800});
    SentenceBuilderControl* c = open(window);
    const QStringList words = c->rules().current()->words;
    const int first = int(c->rules().pool().indexOf(words.at(0)));
    const int second = int(c->rules().pool().indexOf(words.at(1)));
    clickAt(c, c->layout().poolRects.at(first).center());
    clickAt(c, c->layout().poolRects.at(second).center());
    EXPECT_EQ(c->rules().answerSlots().at(1), words.at(1));
    EXPECT_EQ(journalCount(QStringLiteral("load flip.mp3")), 1) << "one player per sound, replayed";
    // A used place takes no tap; a filled slot goes back to the first empty place.
    clickAt(c, c->layout().poolRects.at(first).center());
    EXPECT_EQ(c->rules().answerSlots().at(2), std::nullopt);
    clickAt(c, c->layout().slotRects.at(0).center());
    EXPECT_EQ(c->rules().pool().at(std::min(first, second)), words.at(0));
    EXPECT_FALSE(c->rules().answerSlots().at(0).has_value());
    // The next tile fills the freed slot.
    clickAt(c, c->layout().poolRects.at(std::min(first, second)).center());
    EXPECT_EQ(c->rules().answerSlots().at(0), words.at(0));
}

TEST_F(SentenceBuilderControlTest, PauseStopsTheClockAndTheMusicAndLocksTheBoard) {
    GameWindow window({700, 900});
    SentenceBuilderControl* c = open(window);
    env.time.advance(2600);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:03"));
    clickAt(c, c->layout().pause.center());
    ASSERT_TRUE(c->paused());
    EXPECT_FALSE(c->musicOn());
    env.time.advance(10000);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:03"));
    // Taps on the board and hints are ignored under the veil.
    c->tapPool(0);
    c->showHint();
    EXPECT_EQ(c->rules().hintsUsed(), 0);
    EXPECT_FALSE(c->rules().answerSlots().at(0).has_value());
    clickAt(c, c->layout().resume.center());
    EXPECT_FALSE(c->paused());
    EXPECT_TRUE(c->musicOn());
    env.time.advance(1000);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:04"));
}

TEST_F(SentenceBuilderControlTest, TheMusicSwitchStopsTheMusicAndKeepsItOff) {
    GameWindow window({700, 900});
    SentenceBuilderControl* c = open(window);
    ASSERT_TRUE(c->musicOn());
    QCoro::waitFor(env.progress->setBgmEnabled(false));
    EXPECT_FALSE(c->musicOn());
    c->togglePause();
    c->togglePause();
    EXPECT_FALSE(c->musicOn()) << "no music while the switch is off";
}

TEST_F(SentenceBuilderControlTest, LeavingAsksOnlyOnceTheGameHasProgress) {
    {
        GameWindow window({700, 900});
        SentenceBuilderControl* c = open(window);
        clickAt(c, c->layout().back.center());
        EXPECT_EQ(window.findChild<GameExitDialog*>(), nullptr);
        EXPECT_NE(window.navigator->top()->page, page) << "nothing answered yet: the page closes at once";
    }
    GameWindow window({700, 900});
    SentenceBuilderControl* c = open(window);
    answerSentence(c, true);
    env.time.advance(2000);
    clickAt(c, c->layout().back.center());
    GameExitDialog* dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().emoji, QStringLiteral("📝"));
    EXPECT_EQ(dialog->content().message, QStringLiteral("Current game progress will be lost."));
    EXPECT_EQ(dialog->content().stayLabel, QStringLiteral("Keep Playing"));
    clickAt(dialog, dialog->currentLayout().stayButton.center());
    EXPECT_EQ(window.navigator->top()->page, page);
    clickAt(c, c->layout().back.center());
    dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    clickAt(dialog, dialog->currentLayout().confirmButton.center());
    ASSERT_TRUE(test::waitUntil([&] { return window.navigator->top()->page != page; }));
}

TEST_F(SentenceBuilderControlTest, APhoneHeldSidewaysGetsTheCompactBoardBetweenTwoRails) {
    GameWindow phone({900, 420});
    SentenceBuilderControl* c = open(phone);
    const SentenceBuilderControl::Layout l = c->layout();
    ASSERT_TRUE(l.landscapePhone);
    EXPECT_DOUBLE_EQ(l.leftRail.width(), 120);
    EXPECT_DOUBLE_EQ(l.rightRail.width(), 146);
    EXPECT_GE(l.area.left(), l.leftRail.right());
    EXPECT_LE(l.area.right(), l.rightRail.left());
    EXPECT_TRUE(l.statusBar.isNull());
    for (const QRectF& r : l.poolRects) EXPECT_TRUE(l.area.adjusted(-1, -1, 1, 1).contains(r));
    EXPECT_LE(l.hint.bottom(), 420);
    // The rail's pause and back work as the status bar's do.
    clickAt(c, l.pause.center());
    EXPECT_TRUE(c->paused());
    clickAt(c, c->layout().resume.center());
    answerSentence(c);
    EXPECT_EQ(c->rules().correctCount(), 1);
}

}  // namespace
}  // namespace quillon
