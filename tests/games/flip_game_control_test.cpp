// The flip memory screen in solo play on the manual game time: a board to
// the completion dialog showing what the progress service recorded, the
// music and its switch, the cards turning on the frame clock, pause, the
// level buttons and corner chips in both orientations, and the exit
// question while the clock runs on.

#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/flip_memory/flip_game_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/control_fixture.h"
#include "tests/playback/fake_playback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace quillon {
namespace {

using test::clickAt;
using test::GameEnv;
using test::GameWindow;

// Fixture for the screen tests. Boards are dealt in an order the tests don't know, so the helpers
// look up indices in the control's rules and tap through its layout. A test can then ask for a
// match or a mismatch by character.
class FlipGameControlTest : public test::ControlTest {
protected:
    void SetUp() override {
        withSounds({"assets/audios/bgm_game.mp3", "assets/audios/flip.mp3", "assets/audios/match.mp3",
                    "assets/audios/nomatch.mp3", "assets/audios/win.mp3"});
        // The rotation is shared between screens and remembers which characters were dealt.
        // Without this reset, a board could depend on the tests that ran before it.
        FlipRotation::shared() = FlipRotation();
    }

    FlipGameControl* open(GameWindow& w) { return openGame<FlipGameControl>(QStringLiteral("flip"), w); }
    // The other card showing card i's character.
    static int partnerOf(const FlipGameControl* c, int i) {
        const QList<FlipCard>& cards = c->rules().cards();
        // Compares characters, not pair ids, because matching goes by character. Matched cards are
        // skipped, so with no open partner left the result is -1, which must not be passed on to
        // click.
        for (int j = 0; j < cards.size(); ++j)
            if (j != i && cards.at(j).ziData.zi() == cards.at(i).ziData.zi() && !cards.at(j).isMatched) return j;
        return -1;
    }
    static int strangerOf(const FlipGameControl* c, int i) {
        const QList<FlipCard>& cards = c->rules().cards();
        for (int j = 0; j < cards.size(); ++j)
            if (cards.at(j).ziData.zi() != cards.at(i).ziData.zi() && !cards.at(j).isMatched) return j;
        return -1;
    }
    // Layout rectangles and cards share one index. The layout is read afresh for each tap, so the
    // tap still lands after a level change has moved the cards.
    void click(FlipGameControl* c, int card) { clickAt(c, c->layout().cards[size_t(card)].center()); }
    // Finds every pair of the board, one attempt each.
    void clearBoard(FlipGameControl* c) {
        // Needs a board with no card waiting face up and no mismatch being shown, otherwise the
        // first tap would complete another attempt or be ignored. Twelve untouched cards take six
        // attempts: the second card of a pair is already matched when the loop reaches it.
        for (int i = 0; i < c->rules().cards().size(); ++i) {
            if (c->rules().cards().at(i).isMatched) continue;
            const int j = partnerOf(c, i);
            click(c, i);
            click(c, j);
        }
    }
};

TEST_F(FlipGameControlTest, ABoardEndsWithTheDialogShowingTheStarsAndTheAward) {
    GameWindow window({700, 900});
    FlipGameControl* c = open(window);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->geometry(), page->rect());
    EXPECT_FALSE(c->inRoom());
    EXPECT_EQ(c->currentLevel(), GameLevel::level4x4);
    EXPECT_EQ(c->rules().cards().size(), 12);
    EXPECT_TRUE(c->musicOn());
    EXPECT_EQ(journalCount(QStringLiteral("load bgm_game.mp3")), 1);
    EXPECT_EQ(journalCount(QStringLiteral("volume 0.15")), 1);
    // Totals before the game. The dialog must show the difference, not the running totals.
    const int xp = env.progress->totalXP(), coins = env.progress->coins();

    // One wrong attempt, then every pair: 6 pairs in 7 moves, three stars.
    const int stranger = strangerOf(c, 0);
    click(c, 0);
    click(c, stranger);
    EXPECT_EQ(c->rules().moves(), 1);
    // A mismatch stays face up for 1000 ms and blocks further taps. The board can only be cleared
    // after that, and 1000 + 2000 ms gives the 00:03 below.
    env.time.advance(1000);
    EXPECT_FALSE(c->rules().cards().at(0).isFlipped);
    env.time.advance(2000);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:03"));
    clearBoard(c);
    EXPECT_EQ(c->rules().moves(), 7);
    EXPECT_TRUE(c->rules().isComplete());
    EXPECT_EQ(openCompletionDialog(c), nullptr) << "the board ends 600 ms after the last pair";
    // Manual time only triggers the ending. The award is made asynchronously before the dialog
    // opens, hence the wait that follows.
    env.time.advance(600);
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(c) != nullptr; }));
    EXPECT_FALSE(c->musicOn()) << "the music stops with the board";
    EXPECT_EQ(journalCount(QStringLiteral("load win.mp3")), 1);

    GameCompletionDialog* dialog = openCompletionDialog(c);
    const CompletionContent& content = dialog->content();
    EXPECT_EQ(content.title, QStringLiteral("🎉 Congrats! 🎉"));
    EXPECT_EQ(content.stars, 3);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_GT(content.xpEarned, 0);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    // The division comes first and drops the remainder: 1000 / 7 = 142, times 3 stars = 426.
    EXPECT_EQ(env.progress->highScore(QStringLiteral("flip")), (1000 / 7) * 3);
    QStringList labels;
    for (const CompletionStatStruct& s : content.stats) labels << s.label();
    // The first four rows have a fixed order. The record and achievement rows depend on the
    // reward, so they are looked up by label.
    EXPECT_EQ(labels.mid(0, 4), QStringList({"Time", "Moves", "Score", "XP Earned"}));
    EXPECT_TRUE(labels.contains(QStringLiteral("New Record!")));
    EXPECT_TRUE(labels.contains(QStringLiteral("🎯 First Win")));
    EXPECT_EQ(content.stats.at(1).value(), QStringLiteral("7"));

    // Play again: a fresh board of the same size, its music from the start.
    const QSet<QString> before = [&] {
        QSet<QString> s;
        for (const FlipCard& card : c->rules().cards()) s.insert(card.ziData.zi());
        return s;
    }();
    // The old characters were collected before this tap because the new deal replaces the cards.
    clickAt(dialog, dialog->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return c->rules().moves() == 0 && !c->rules().isComplete(); }));
    EXPECT_EQ(c->rules().cards().size(), 12);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:00"));
    EXPECT_TRUE(c->musicOn());
    EXPECT_EQ(journalCount(QStringLiteral("load bgm_game.mp3")), 2);
    // Holds as long as the lesson still has six unused characters after the first board. With
    // fewer the rotation would start over and could repeat some.
    for (const FlipCard& card : c->rules().cards()) EXPECT_FALSE(before.contains(card.ziData.zi())) << "rotation";
}

TEST_F(FlipGameControlTest, MusicStopsAtOnceWhenSwitchedOffPausedOrLeft) {
    GameWindow window({700, 900});
    FlipGameControl* c = open(window);
    ASSERT_TRUE(c->musicOn());
    // The stop hook is set while music plays and cleared once it stops, which is how the tests
    // tell whether the screen is still registered with the progress service.
    EXPECT_TRUE(env.progress->onStopBgm != nullptr);
    QCoro::waitFor(env.progress->setBgmEnabled(false));
    EXPECT_FALSE(c->musicOn());
    EXPECT_EQ(journalCount(QStringLiteral("release")), 1) << journal->lines.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(env.progress->onStopBgm == nullptr);
    // Switched off: pause and resume start nothing.
    c->togglePause();
    c->togglePause();
    EXPECT_FALSE(c->musicOn());
    EXPECT_EQ(journalCount(QStringLiteral("load bgm_game.mp3")), 1);

    // Switching on does not start the music by itself. Had it done so, the pause would have
    // released that player and the resume loaded a third time, but the count below is 2.
    QCoro::waitFor(env.progress->setBgmEnabled(true));
    c->togglePause();
    c->togglePause();
    EXPECT_TRUE(c->musicOn()) << "resume starts it again";
    EXPECT_EQ(journalCount(QStringLiteral("load bgm_game.mp3")), 2);
    c->togglePause();
    EXPECT_FALSE(c->musicOn()) << "pause silences it";
    // One release came from the switch and one from this pause. Pausing while silent added none.
    EXPECT_EQ(journalCount(QStringLiteral("release")), 2);
    c->togglePause();
    // Counted after the resume, so the one extra release can only come from leaving.
    const int releases = journalCount(QStringLiteral("release"));
    window.navigator->pop();
    // Lets the navigator finish removing the page before the journal is read.
    GameWindow::settle();
    EXPECT_EQ(journalCount(QStringLiteral("release")), releases + 1) << "leaving silences it";
    EXPECT_TRUE(env.progress->onStopBgm == nullptr);
}

TEST_F(FlipGameControlTest, CardsTurnOnTheFrameClockAndPauseHoldsTheBoard) {
    GameWindow window({700, 900});
    FlipGameControl* c = open(window);
    click(c, 0);
    EXPECT_TRUE(c->rules().cards().at(0).isFlipped);
    // The rules turn the card at once, but the drawn angle follows the frame clock, which has not
    // moved yet.
    EXPECT_DOUBLE_EQ(c->turnOf(0), 0);
    env.time.advance(150);
    EXPECT_GT(c->scaleOf(0), 1.0) << "the bounce";
    EXPECT_LT(c->turnOf(0), 0) << "the ease-in-out-back curve first swings back";
    // 300 ms in, the turn is around its middle, so the angle is only held to a band about 90
    // degrees.
    env.time.advance(150);
    EXPECT_GT(c->turnOf(0), 45);
    EXPECT_LT(c->turnOf(0), 135);
    // 650 ms after the tap the animation is over and must rest on exact values, with no leftover
    // from the curve.
    env.time.advance(350);
    EXPECT_DOUBLE_EQ(c->turnOf(0), 180);
    EXPECT_DOUBLE_EQ(c->scaleOf(0), 1.0);
    const int stranger = strangerOf(c, 0);
    click(c, stranger);
    env.time.advance(1000);
    EXPECT_FALSE(c->rules().cards().at(stranger).isFlipped);
    // The turn back begins when the mismatch second ends and needs its own animation time before
    // both angles are exactly 0.
    env.time.advance(700);
    EXPECT_DOUBLE_EQ(c->turnOf(0), 0);
    EXPECT_DOUBLE_EQ(c->turnOf(stranger), 0);

    // The face shows from 90 degrees on: the card's middle turns from the back's colour to the face's.
    click(c, 0);
    env.time.advance(700);
    QImage shot(c->size(), QImage::Format_ARGB32_Premultiplied);
    {
        // The painter lives in its own block so that it has finished with the image before a pixel
        // is read.
        QPainter p(&shot);
        c->paintScreen(p);
    }
    const QRectF r = c->layout().cards[0];
    // 0.4 of the width right of the centre is 90% of the way across the card, still inside its
    // edge.
    const QColor middle = shot.pixelColor(r.center().toPoint() + QPoint(int(r.width() * 0.4), 0));
    EXPECT_LT(middle.lightness(), 80) << "the dark face";

    // Paused: taps do nothing, the clock stands, the overlay's Resume goes on.
    c->togglePause();
    ASSERT_TRUE(c->paused());
    const QString time = c->timeText();
    // This tap would complete a pair if it counted. The selection staying at one card shows that
    // it was dropped, not queued for later.
    click(c, partnerOf(c, 0));
    EXPECT_EQ(c->rules().selection().size(), 1);
    env.time.advance(3000);
    EXPECT_EQ(c->timeText(), time);
    clickAt(c, c->layout().resume.center());
    EXPECT_FALSE(c->paused());
    // The same tap as before now matches, so the pause kept card 0 face up and selected.
    click(c, partnerOf(c, 0));
    EXPECT_EQ(c->rules().matchedPairs(), 1);
}

TEST_F(FlipGameControlTest, LevelButtonsInPortraitAndCornerChipsInLandscape) {
    struct Row {
        QSize window;
        bool landscape;
        // Grids are columns by rows. The opening 4x4 level has 3 x 4 = 12 cards and the 6x6 level
        // 4 x 5 = 20, with the two numbers swapped in landscape.
        FlipGrid easy, hard;
    };
    for (const Row& r : {Row{{700, 900}, false, {3, 4}, {4, 5}}, Row{{1280, 800}, true, {4, 3}, {5, 4}},
                         Row{{560, 900}, false, {3, 4}, {4, 5}}}) {
        GameWindow window(r.window);
        FlipGameControl* c = open(window);
        FlipGameControl::Layout l = c->layout();
        EXPECT_EQ(l.landscape, r.landscape);
        EXPECT_EQ(l.grid, r.easy);
        EXPECT_EQ(l.pause.isEmpty(), r.landscape) << "the pause button exists only in portrait";
        EXPECT_FALSE(l.restart.isEmpty());
        EXPECT_LE(l.cell, 150);
        for (const QRectF& card : l.cards) EXPECT_TRUE(c->rect().contains(card.toRect())) << r.window.width();
        clickAt(c, l.levels[2].center());
        EXPECT_EQ(c->currentLevel(), GameLevel::level6x6);
        EXPECT_EQ(c->rules().cards().size(), 20);
        // The layout is a copy, so it has to be fetched again after the level change.
        l = c->layout();
        EXPECT_EQ(l.grid, r.hard);
        EXPECT_GE(l.cell, 40);
        // Compares each pair of cards once, 190 comparisons for 20 cards. Writing i + 1 < size
        // avoids an unsigned wrap-around if the list were empty.
        for (size_t i = 0; i + 1 < l.cards.size(); ++i)
            for (size_t j = i + 1; j < l.cards.size(); ++j) EXPECT_FALSE(l.cards[i].intersects(l.cards[j]));
        clickAt(c, l.levels[0].center());
        EXPECT_EQ(c->rules().cards().size(), 4);
        const int moves = c->rules().moves();
        // Restart deals the chosen level again: four cards, not the twelve of the opening level.
        clickAt(c, c->layout().restart.center());
        EXPECT_EQ(c->rules().moves(), moves);
        EXPECT_EQ(c->rules().cards().size(), 4);
        window.navigator->pop();
        GameWindow::settle();
    }
}

TEST_F(FlipGameControlTest, BackAsksWithTheClockHeldAndKeepPlayingReturnsToTheBoard) {
    GameWindow window({700, 900});
    FlipGameControl* c = open(window);
    click(c, 0);
    LeaveCheck* check = LeaveCheck::of(page);
    ASSERT_NE(check, nullptr);
    // The task is kept and not awaited here, because it cannot finish before the dialog is
    // answered. Waiting at this point would hang the test.
    QCoro::Task<bool> asking = window.navigator->popAfterLeaveCheck();
    GameWindow::settle();
    GameExitDialog* dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().emoji, QStringLiteral("🃏"));
    EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Game?"));
    EXPECT_EQ(dialog->content().message, QStringLiteral("Current game progress will be lost."));
    env.time.advance(2000);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:00")) << "the clock stands still under the question";
    clickAt(dialog, dialog->currentLayout().stayButton.center());
    // False means the page was not left. The card turned before the question is still face up, so
    // the board was not dealt again.
    EXPECT_FALSE(QCoro::waitFor(std::move(asking)));
    ASSERT_NE(window.navigator->top(), nullptr);
    EXPECT_EQ(window.navigator->top()->page, page);
    EXPECT_TRUE(c->rules().cards().at(0).isFlipped);
}

}  // namespace
}  // namespace quillon
