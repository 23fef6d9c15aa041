// The stroke order race in solo play from its hub page, on characters of the
// shipped word database, the manual game time and a seeded source: a game of
// taps to the completion dialog showing the stars and what was recorded,
// taps during feedback, while paused and after the end, pause stopping the
// clock and the music, a game of more than an hour, the empty lesson, the
// game's length, leaving, and the landscape-phone layout.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/control_fixture.h"
#include "tests/games/stroke_race_characters.h"
#include "tests/playback/fake_playback.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillon {
namespace {

using test::clickAt;
using test::GameEnv;
using test::GameWindow;

// The window position of stroke i's middle median point on the board.
QPointF strokePoint(StrokeOrderRaceControl* c, int i) {
    // The median is the stroke's centre line as a list of points; the one at index size / 2 is
    // taken, so index 2 of 5. boardPoint scales it to the board's width, and adding the board's
    // top left moves it into the control's coordinates. Needs a current character and an i below
    // its stroke count.
    const QList<QPointF>& median = c->rules().medians().at(i);
    const QRectF board = c->layout().board;
    return board.topLeft() + boardPoint(median.at(median.size() / 2), board.width());
}

// Taps the next stroke on the board and waits out the right tap's feedback.
void tapNext(StrokeOrderRaceControl* c, GameEnv& env) {
    // The stroke index is read before the click, because a right tap moves currentStroke on at
    // once. Without the wait that follows, the next tap would fall into the feedback time and be
    // ignored.
    clickAt(c, strokePoint(c, c->rules().currentStroke()));
    env.time.advance(StrokeOrderRace::kRightFeedbackMs);
}

// Taps the whole character and waits until the next one is shown.
void tapCharacter(StrokeOrderRaceControl* c, GameEnv& env) {
    while (c->rules().hasCharacter() && !c->rules().characterDone()) tapNext(c, env);
    // The last stroke's feedback has already been waited out in tapNext, so this wait covers just
    // the gap before the next character. After the last character of the game it leads to the
    // finished state instead.
    env.time.advance(StrokeOrderRace::kNextCharacterMs);
}

// Sets up a game on fake sounds, a mascot and a small lesson that a test may replace before it
// opens the page. The environment, the page and the sound journal come from the base fixture, and
// the tests move the time by hand, so limits can be checked to the millisecond.
class StrokeOrderRaceControlTest : public test::ControlTest {
protected:
    void SetUp() override {
        // The three pinyin files belong to 十, 大 and 人. 一 needs none here, since a character of one
        // stroke is never played.
        withSounds({"assets/audios/bgm_game.mp3", "assets/audios/match.mp3", "assets/audios/nomatch.mp3",
                    "assets/audios/pinyin/shi2.mp3", "assets/audios/pinyin/da4.mp3", "assets/audios/pinyin/ren2.mp3"});
        withMascot();
        lesson(QStringLiteral("十人大一"));
    }
    void TearDown() override {
        // The windows are locals of the test bodies and are gone by now; what they left pending is
        // settled before the shared app state is reset.
        GameWindow::settle();
        LWAppState::resetForTests();
    }
    void lesson(const QString& characters) {
        // Replaces the lesson in the shared app state, so a second call wins over the one in
        // SetUp. It must come before open, as the game takes its characters from the lesson when
        // it starts.
        test::putLesson(test::shippedCharacters(characters));
        env.context.appState = &LWAppState::instance();
    }
    StrokeOrderRaceControl* open(GameWindow& w) { return openGame<StrokeOrderRaceControl>(QStringLiteral("stroke_order"), w); }
};

// Plays one game from start to restart. The order of the characters is shuffled, so the test never
// names the current one: it works with stroke indices and asks the rules for the rest. Strokes 0
// and 1 can be tapped whatever comes first, because each playable character has at least two.
TEST_F(StrokeOrderRaceControlTest, AGameOfTapsEndsWithTheDialogShowingTheStarsAndTheAward) {
    GameWindow window({700, 900});
    StrokeOrderRaceControl* c = open(window);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->geometry(), page->rect());
    EXPECT_FALSE(c->inRoom());
    EXPECT_FALSE(c->layout().landscapePhone);
    EXPECT_EQ(c->rules().targetChars(), 3) << "一 has one stroke: three playable characters";
    EXPECT_EQ(c->rules().characters().size(), 3);
    EXPECT_TRUE(c->musicOn());
    EXPECT_EQ(journalCount(QStringLiteral("load bgm_game.mp3")), 1);
    ASSERT_TRUE(c->rules().hasCharacter());
    const QString first = c->rules().current()->zi();
    EXPECT_EQ(journalCount(QStringLiteral("load ") + c->rules().current()->pinyin() + QStringLiteral(".mp3")), 1)
        << "the character's pinyin is played";
    // Taken before the first tap, so that the award can be measured as a difference at the end.
    const int xp = env.progress->totalXP(), coins = env.progress->coins();

    // A wrong tap: red for 500 ms, a mistake; taps in that window do nothing.
    clickAt(c, strokePoint(c, 1));
    EXPECT_EQ(c->rules().mistakes(), 1);
    EXPECT_TRUE(c->rules().feedbackActive());
    EXPECT_FALSE(c->rules().feedbackCorrect());
    EXPECT_EQ(env.haptics.back(), HapticImpact::heavy);
    EXPECT_EQ(journalCount(QStringLiteral("load nomatch.mp3")), 1);
    // One tap that would be right and one that would be wrong: neither the stroke nor the mistake
    // count may move.
    clickAt(c, strokePoint(c, 0));
    clickAt(c, strokePoint(c, 1));
    EXPECT_EQ(c->rules().mistakes(), 1);
    EXPECT_EQ(c->rules().currentStroke(), 0);
    // 499 ms and then 1 ms more pin the end of the feedback to exactly 500 ms.
    env.time.advance(499);
    EXPECT_TRUE(c->rules().feedbackActive());
    env.time.advance(1);
    EXPECT_FALSE(c->rules().feedbackActive());

    // The right strokes in order: each green for 350 ms.
    clickAt(c, strokePoint(c, 0));
    EXPECT_EQ(c->rules().currentStroke(), 1);
    EXPECT_TRUE(c->rules().feedbackCorrect());
    clickAt(c, strokePoint(c, 1));
    EXPECT_EQ(c->rules().currentStroke(), 1) << "ignored during the right tap's feedback";
    // 十 and 人 are done after these two strokes, while 大 still has a third, which the loop below
    // taps.
    env.time.advance(350);
    while (!c->rules().characterDone()) tapNext(c, env);
    EXPECT_EQ(c->rules().completedChars(), 1);
    // The one mistake came before the first right tap, so the streak is exactly this character's
    // strokes: 3 for 大, 2 for the others.
    EXPECT_EQ(mascot.consecutiveCorrect(), c->rules().strokeCount());
    // Taps select nothing until the next character comes 600 ms later.
    clickAt(c, strokePoint(c, 0));
    // Still the one from the start: a tap on stroke 0 of a finished character is not judged as out
    // of order.
    EXPECT_EQ(c->rules().mistakes(), 1);
    env.time.advance(599);
    EXPECT_EQ(c->rules().current()->zi(), first);
    env.time.advance(1);
    EXPECT_EQ(c->rules().charIndex(), 1);

    tapCharacter(c, env);
    tapCharacter(c, env);
    // 3 of 3 with one mistake: 2 stars, 280 points.
    ASSERT_TRUE(c->rules().finished());
    EXPECT_FALSE(c->musicOn());
    // The rules are finished at once, but the dialog appears later through the event loop, so it
    // has to be waited for.
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(page)->content();
    EXPECT_EQ(content.title, QStringLiteral("🎉 Well Done! 🎉"));
    EXPECT_EQ(content.subtitle, QStringLiteral("Stroke order practice complete!"));
    EXPECT_EQ(content.stars, 2) << "the game's stars, not the dialog's default";
    // Keeps the next comparison from passing as 0 equals 0.
    EXPECT_GT(content.xpEarned, 0);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("stroke")), 280);
    ASSERT_EQ(content.stats.size(), 4);
    EXPECT_EQ(content.stats[0].iconName(), QStringLiteral("timer"));
    EXPECT_EQ(content.stats[0].value(), c->timeText());
    EXPECT_EQ(content.stats[1].iconName(), QStringLiteral("edit"));
    EXPECT_EQ(content.stats[1].value(), QStringLiteral("3/3"));
    EXPECT_EQ(content.stats[2].value(), QStringLiteral("1"));
    EXPECT_EQ(content.stats[3].value(), QStringLiteral("⭐⭐"));
    // After the end taps and the pause do nothing, and the clock stands.
    const QString time = c->timeText();
    // Called directly rather than clicked, so that the control itself has to refuse, and not the
    // dialog lying over it.
    c->tapStroke(0);
    c->togglePause();
    EXPECT_FALSE(c->paused());
    env.time.advance(5000);
    EXPECT_EQ(c->timeText(), time);
    EXPECT_EQ(c->rules().mistakes(), 1);

    // Play again: a new shuffle from the start.
    GameCompletionDialog* dialog = openCompletionDialog(page);
    clickAt(dialog, dialog->playButtonRect().center());
    // The restart also comes through the event loop; the rules and the clock are read only once
    // the finished state is gone.
    ASSERT_TRUE(test::waitUntil([&] { return !c->rules().finished(); }));
    EXPECT_EQ(c->rules().charIndex(), 0);
    EXPECT_EQ(c->rules().completedChars(), 0);
    EXPECT_EQ(c->rules().mistakes(), 0);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:00"));
    EXPECT_TRUE(c->musicOn());
}

TEST_F(StrokeOrderRaceControlTest, PauseStopsTheClockAndTheMusicAndIgnoresTaps) {
    GameWindow window({1280, 800});
    StrokeOrderRaceControl* c = open(window);
    // The clock shows whole seconds rounded down: 2600 ms reads 00:02, and the 400 ms that follow
    // make it 3000 ms and 00:03.
    env.time.advance(2600);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:02"));
    env.time.advance(400);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:03"));
    clickAt(c, c->layout().pause.center());
    ASSERT_TRUE(c->paused());
    EXPECT_FALSE(c->musicOn());
    env.time.advance(10000);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:03"));
    // Stroke 0 would be the right one, so currentStroke staying at 0 proves that a good tap is
    // dropped too. The second call goes through the board's hit test, the other way in.
    c->tapStroke(0);
    c->tapBoard(QPointF(10, 10));
    EXPECT_EQ(c->rules().currentStroke(), 0);
    EXPECT_EQ(c->rules().mistakes(), 0) << "a tap while paused is no mistake";
    clickAt(c, c->layout().resume.center());
    EXPECT_FALSE(c->paused());
    EXPECT_TRUE(c->musicOn());
    EXPECT_EQ(journalCount(QStringLiteral("load bgm_game.mp3")), 2) << "each resume opens the track anew";
    // The ten paused seconds are not caught up: 3 s before the pause and 1 s after it give 00:04.
    env.time.advance(1000);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:04"));

    // The music switch stops it at once and keeps it off.
    QCoro::waitFor(env.progress->setBgmEnabled(false));
    EXPECT_FALSE(c->musicOn());
    // A pause and a resume: the resume would start the track again if it did not heed the switch.
    c->togglePause();
    c->togglePause();
    EXPECT_FALSE(c->musicOn());
}

TEST_F(StrokeOrderRaceControlTest, TheClockCountsMinutesPastAnHour) {
    GameWindow window({700, 900});
    StrokeOrderRaceControl* c = open(window);
    for (int minute = 0; minute < 60; ++minute) env.time.advance(60 * 1000);
    EXPECT_EQ(c->timeText(), QStringLiteral("60:00"));
    // 3600 s and 65 s are 3665 s, which is 61 minutes and 5 seconds; the minutes run on without an
    // hours field.
    env.time.advance(65 * 1000);
    EXPECT_EQ(c->timeText(), QStringLiteral("61:05"));
}

// The first case has ten playable characters and is cut to 8, the second has five and keeps them
// all. Each case gets its own window, which closes before the next lesson is put in place.
TEST_F(StrokeOrderRaceControlTest, AGameIsTheLessonsPlayableCharactersAtMostEight) {
    struct Case {
        const char* lesson;
        int target;
    } cases[] = {{"大十人山口日月水火木", 8}, {"大十人山口", 5}};
    for (const Case& k : cases) {
        lesson(QString::fromUtf8(k.lesson));
        GameWindow window({700, 900});
        StrokeOrderRaceControl* c = open(window);
        EXPECT_EQ(c->rules().targetChars(), k.target) << k.lesson;
        int shown = 0;
        // The bound of 12 lies above the largest target, so a game that never ends fails the count
        // below instead of hanging the test.
        while (!c->rules().finished() && shown < 12) {
            ++shown;
            for (int s = 0; s < c->rules().strokeCount(); ++s) {
                // Goes by index, without the board's hit test; the strokes are tapped in writing
                // order, so no mistake is made.
                c->tapStroke(s);
                env.time.advance(StrokeOrderRace::kRightFeedbackMs);
            }
            env.time.advance(StrokeOrderRace::kNextCharacterMs);
        }
        EXPECT_EQ(shown, k.target) << k.lesson;
        EXPECT_EQ(c->rules().completedChars(), k.target);
        ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
        // A game without mistakes earns all three stars, where the single mistake in the first
        // test left two.
        EXPECT_EQ(openCompletionDialog(page)->content().stars, 3);
    }
}

TEST_F(StrokeOrderRaceControlTest, AnEmptyLessonSaysSoAndGoBackLeavesAtOnce) {
    lesson(QStringLiteral("一"));  // one stroke: never played
    GameWindow window({700, 900});
    StrokeOrderRaceControl* c = open(window);
    EXPECT_TRUE(c->noData());
    EXPECT_FALSE(c->musicOn());
    EXPECT_FALSE(c->layout().goBack.isNull());
    env.time.advance(3000);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:00")) << "nothing starts";
    clickAt(c, c->layout().goBack.center());
    // With no game running there is no progress to lose, so the click leads straight out without
    // the question.
    EXPECT_EQ(window.findChild<GameExitDialog*>(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return window.navigator->top()->page != page; }));
}

TEST_F(StrokeOrderRaceControlTest, LeavingARunningGameAsksTheQuestionFirst) {
    GameWindow window({700, 900});
    StrokeOrderRaceControl* c = open(window);
    clickAt(c, c->layout().back.center());
    GameExitDialog* dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().emoji, QStringLiteral("✍️"));
    EXPECT_EQ(dialog->content().accentColor, QColor(94, 53, 177));
    EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Game?"));
    EXPECT_EQ(dialog->content().message, QStringLiteral("Your progress will be lost."));
    EXPECT_EQ(dialog->content().stayLabel, QStringLiteral("Keep Playing"));
    // The race's clock stands still while it asks, and goes on after.
    env.time.advance(1000);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:00"));
    clickAt(dialog, dialog->currentLayout().stayButton.center());
    EXPECT_EQ(window.navigator->top()->page, page);
    env.time.advance(1000);
    EXPECT_EQ(c->timeText(), QStringLiteral("00:01"));
    clickAt(c, c->layout().back.center());
    // Looked up anew, since the first dialog was answered and this one belongs to the second click
    // on back.
    dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    clickAt(dialog, dialog->currentLayout().confirmButton.center());
    ASSERT_TRUE(test::waitUntil([&] { return window.navigator->top()->page != page; }));
    EXPECT_FALSE(journal->lines.isEmpty());
}

TEST_F(StrokeOrderRaceControlTest, APhoneHeldSidewaysGetsTheBoardBetweenTwoRailsAndTheCornerCard) {
    GameWindow phone({900, 420});
    StrokeOrderRaceControl* c = open(phone);
    // A copy taken before the pause. The same pause rectangle is clicked twice below, which works
    // because the rail's button stays in place and both pauses and resumes.
    const StrokeOrderRaceControl::Layout l = c->layout();
    ASSERT_TRUE(l.landscapePhone);
    EXPECT_EQ(l.leftRail.width(), 100);
    EXPECT_EQ(l.rightRail.width(), 120);
    EXPECT_TRUE(l.header.isNull()) << "the corner card holds the character";
    EXPECT_FALSE(l.cornerCard.isNull());
    EXPECT_GT(l.board.left(), l.leftRail.right());
    EXPECT_LT(l.board.right(), l.rightRail.left());
    EXPECT_LE(l.board.bottom(), 420);
    // The board is square, so in a window 900 wide and 420 high its side is limited by the height.
    EXPECT_EQ(l.board.width(), l.board.height());
    // The rail's pause button pauses; there is no veil, the rail resumes.
    clickAt(c, l.pause.center());
    EXPECT_TRUE(c->paused());
    clickAt(c, l.pause.center());
    EXPECT_FALSE(c->paused());
    // A tap on the board still judges the nearest stroke.
    clickAt(c, strokePoint(c, 0));
    EXPECT_EQ(c->rules().currentStroke(), 1);
}

}  // namespace
}  // namespace quillon
