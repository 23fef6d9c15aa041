// The bird nest screen offscreen on the manual game time: the egg dragged
// onto the nests by mouse and by touch, no drag during the feedback, a whole
// solo game to the dialog with what the progress service recorded, music and
// pause, the exit question, the layouts and the dialog's rows.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/actions/playback/playback_service.h"
#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/progress/game_reward.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/game_env.h"
#include "tests/playback/fake_playback.h"
#include "tests/support/arcade_driver.h"

#include <QImage>
#include <QPainter>

namespace quillon {
namespace {

using test::clickAt;
using test::GameEnv;
using test::GameWindow;

// Plays the bird nest game through its own control in an offscreen window and checks the rules,
// the layout, the progress service and the dialogs after each step. A test calls open first, which
// builds the page, stores it and ties a driver to the control and the manual time; drags, clicks
// and frames all go through that driver. The set of used characters is static and outlives a game,
// so it is emptied on both sides of a test. The layout and row tests at the end call static
// functions and need neither window nor fixture.
class BirdControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        BirdGameRules::usedCharacters().clear();
        // Set before open, because the page is built from this context.
        env.context.playback = &playback;
    }
    void TearDown() override {
        // Settling comes before the clear, so that whatever it still runs of the game cannot leave
        // characters in the set for the next test.
        GameWindow::settle();
        BirdGameRules::usedCharacters().clear();
    }
    // The driver exists only when the page really holds a BirdGameControl. On null there is none,
    // so a test has to stop there before it drags or clicks.
    BirdGameControl* open(GameWindow& window) {
        page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("bird"), env.context));
        window.open(page);
        auto* c = qobject_cast<BirdGameControl*>(page->control());
        if (c) driver = std::make_unique<test::ArcadeDriver>(*c, env.time);
        return c;
    }
    // Both points are read from the layout at the time of the call, so the same drag works in
    // landscape and in portrait.
    QPointF eggAt(BirdGameControl* c) const { return c->layout().egg.center(); }
    QPointF nestAt(BirdGameControl* c, int nest) const { return c->nestBox(nest).center(); }
    void dragToNest(BirdGameControl* c, int nest, bool touch = false) {
        if (touch) driver->touchSwipe(1, eggAt(c), nestAt(c, nest), 6);
        else driver->mouseDrag(eggAt(c), nestAt(c, nest), 6);
    }

    GameEnv env;
    // Members are initialised in the order they are declared, so the journal has to stand above
    // the playback service whose fakes share it. The driver comes last and is therefore destroyed
    // before the env whose time it uses.
    std::shared_ptr<test::PlaybackJournal> journal = std::make_shared<test::PlaybackJournal>();
    PlaybackService playback{std::make_shared<test::FakeAudioPlayerFactory>(journal),
                             std::make_shared<test::FakeSpeechEngineFactory>(journal),
                             std::make_shared<test::FakePlaybackTimer>(journal), [] { return std::nullopt; }};
    GamePage* page = nullptr;
    std::unique_ptr<test::ArcadeDriver> driver;
};

TEST_F(BirdControlTest, DraggingTheEggOntoEachNestJudgesItAndAWholeGameEndsWithTheRecordedAward) {
    GameWindow window({1280, 800});
    BirdGameControl* c = open(window);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->geometry(), page->rect());
    EXPECT_FALSE(c->inRoom());
    EXPECT_TRUE(c->layout().landscape);
    EXPECT_TRUE(c->musicOn());
    EXPECT_EQ(c->rules().totalCharacters(), 8) << "no lesson: the eight fallback characters";
    // Taken before the first drop, since the dialog's award is later compared with the rise of
    // these totals and not with the totals themselves.
    const int xp = env.progress->totalXP(), coins = env.progress->coins();

    // Hovering a nest while dragging lights it; the drop on a wrong nest is a mistake, by mouse and by touch.
    const QString first = c->rules().currentZi()->zi();
    const int right = c->rules().correctNestIndex();
    // Counting on modulo 3 gives the two other nests whatever the right one is: with 2 right, the
    // wrong ones are 0 and 1.
    const int wrong1 = (right + 1) % 3, wrong2 = (right + 2) % 3;
    driver->mouseDown(eggAt(c));
    driver->mouseMove(eggAt(c) + QPointF(20, 0));
    EXPECT_TRUE(c->isDragging());
    driver->mouseMove(nestAt(c, wrong1));
    EXPECT_EQ(c->hoveredNest(), wrong1);
    driver->mouseUp(nestAt(c, wrong1));
    EXPECT_FALSE(c->isDragging());
    EXPECT_EQ(c->rules().mistakes(), 1);
    EXPECT_TRUE(c->rules().showFeedback());
    // No drag while the feedback shows.
    dragToNest(c, right);
    // The drag went to the right nest, so a score of 0 shows that the drag itself was refused and
    // not merely judged wrong.
    EXPECT_EQ(c->rules().score(), 0);
    // One frame of 1000 ms is just enough to end the feedback of a wrong drop; the next drag would
    // otherwise be ignored.
    driver->frames(1, 1000);
    EXPECT_FALSE(c->rules().showFeedback());
    dragToNest(c, wrong2, true);
    EXPECT_EQ(c->rules().mistakes(), 2);
    driver->frames(1, 1000);
    dragToNest(c, right, true);
    EXPECT_EQ(c->rules().score(), 1);
    EXPECT_EQ(c->rules().currentZi()->zi(), first) << "the next character comes 1.2 s later";
    // The 75 frames have to cover the 1.2 s before the next character, which takes at least 16 ms
    // a frame (75 * 16 = 1200).
    driver->frames(75);
    EXPECT_NE(c->rules().currentZi()->zi(), first);

    // The other seven right at once: two mistakes of eight give two stars.
    for (int i = 1; i < 8; ++i) {
        dragToNest(c, c->rules().correctNestIndex());
        driver->frames(1, 1300);
    }
    // The dialog need not be open when the last frame returns, so it is polled for. The assertion
    // also guards the dereference that follows.
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(page)->content();
    EXPECT_EQ(content.title, QStringLiteral("🎉 Congrats! 🎉"));
    EXPECT_EQ(content.subtitle, QStringLiteral("You matched all the characters!"));
    EXPECT_EQ(content.stars, 2);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    // Together with the two lines above this pins both sides: the dialog names 16 XP, and the
    // service's total rose by the same 16.
    EXPECT_EQ(content.xpEarned, 5 * 2 + 10);
    // The high score is the eight right drops; the two mistakes lower the stars but not the score.
    EXPECT_EQ(env.progress->highScore(QStringLiteral("bird")), 8);
    EXPECT_EQ(content.stats.at(1).value(), QStringLiteral("8"));
    EXPECT_EQ(content.stats.at(2).value(), QStringLiteral("⭐⭐"));
    EXPECT_FALSE(c->musicOn()) << "the music stops at the end";
}

TEST_F(BirdControlTest, PauseStopsTheClockAndTheMusicAndTheRestartStartsAfresh) {
    GameWindow window({700, 900});
    BirdGameControl* c = open(window);
    ASSERT_FALSE(c->layout().landscape);
    ASSERT_TRUE(c->musicOn());
    // 30 frames of 100 ms make the 3 seconds on the clock. The 50 frames during the pause add
    // nothing, so 10 more after it give 00:04 and not 00:09.
    driver->frames(30, 100);
    EXPECT_EQ(c->rules().timeText(), QStringLiteral("00:03"));
    driver->click(c->layout().pause.center());
    EXPECT_TRUE(c->rules().isPaused());
    EXPECT_FALSE(c->musicOn());
    dragToNest(c, c->rules().correctNestIndex());
    EXPECT_EQ(c->rules().score(), 0) << "the dark layer takes the drag";
    driver->frames(50, 100);
    EXPECT_EQ(c->rules().timeText(), QStringLiteral("00:03"));
    driver->click(c->layout().pausedButton.center());
    EXPECT_FALSE(c->rules().isPaused());
    EXPECT_TRUE(c->musicOn());
    driver->frames(10, 100);
    EXPECT_EQ(c->rules().timeText(), QStringLiteral("00:04"));

    // Switching the music off silences it at once.
    QCoro::waitFor(env.progress->setBgmEnabled(false));
    EXPECT_FALSE(c->musicOn());

    // A wrong drop leaves a mistake and its feedback standing, so the restart has something to
    // clear besides the clock.
    dragToNest(c, (c->rules().correctNestIndex() + 1) % 3);
    ASSERT_EQ(c->rules().mistakes(), 1);
    driver->click(c->layout().restart.center());
    EXPECT_EQ(c->rules().mistakes(), 0);
    EXPECT_EQ(c->rules().timeText(), QStringLiteral("00:00"));
    EXPECT_FALSE(c->rules().showFeedback());
}

TEST_F(BirdControlTest, TheSystemBackAsksWhileAGameRunsAndLeavesAtOnceAfterIt) {
    GameWindow window({1280, 800});
    BirdGameControl* c = open(window);
    // The task is kept and not waited for yet: it finishes only once the dialog is answered, so
    // waiting here would block before the click on the stay button.
    QCoro::Task<bool> leaving = window.navigator->popAfterLeaveCheck();
    GameWindow::settle();
    GameExitDialog* dialog = window.findChild<GameExitDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().emoji, QStringLiteral("🐣"));
    EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Game?"));
    EXPECT_EQ(dialog->content().stayLabel, QStringLiteral("Keep Playing"));
    clickAt(dialog, dialog->currentLayout().stayButton.center());
    EXPECT_FALSE(QCoro::waitFor(std::move(leaving)));
    EXPECT_EQ(window.navigator->depth(), 2);

    // Ends the game without playing it. The second leave check then has no question to ask and can
    // be waited for at once.
    c->rules()._onGameComplete();
    QCoro::Task<bool> again = window.navigator->popAfterLeaveCheck();
    EXPECT_TRUE(QCoro::waitFor(std::move(again)));
    EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
}

TEST(BirdLayout, PortraitUpToExactly1Point2TimesAsWideAsHighNestsBySizeAndNoRestartInARoom) {
    // 1200 by 1000 is exactly 1.2 and still portrait; one pixel more in width turns it to
    // landscape.
    EXPECT_FALSE(BirdGameControl::layoutFor(QSizeF(1200, 1000), false, true).landscape);
    EXPECT_TRUE(BirdGameControl::layoutFor(QSizeF(1201, 1000), false, true).landscape);
    struct Case {
        QSizeF size;
        double side;
    };
    // The first two sizes are portrait, the last two landscape, one larger and one smaller nest
    // for each. The nest's box is wider and higher than its side: 150 gives 170 by 165.
    for (const Case& c : {Case{{700, 900}, 150}, Case{{560, 900}, 110}, Case{{1280, 800}, 130}, Case{{900, 560}, 100}}) {
        const BirdGameControl::Layout l = BirdGameControl::layoutFor(c.size, false, true);
        EXPECT_EQ(l.nestSide, c.side) << c.size.width();
        EXPECT_EQ(l.nests[1].size(), QSizeF(c.side + 20, c.side + 15));
        EXPECT_FALSE(l.restart.isEmpty());
        EXPECT_TRUE(l.back.isEmpty());
    }
    const BirdGameControl::Layout portrait = BirdGameControl::layoutFor(QSizeF(1000, 1000), false, true);
    // Worked out, the first nest's corner is at x = 400 + 168 - 65 = 503 and y = 240 - 75 = 165.
    EXPECT_EQ(portrait.nests[0].topLeft(), QPointF(400 + 0.28 * 600 - 65, 0.24 * 1000 - 75));
    EXPECT_EQ(portrait.egg.left(), 20);
    const BirdGameControl::Layout pupil = BirdGameControl::layoutFor(QSizeF(1280, 800), true, false);
    EXPECT_TRUE(pupil.restart.isEmpty());
    EXPECT_TRUE(pupil.back.isEmpty());
    // The back button needs both flags: it is empty with either one alone, as checked above. The
    // restart button goes as soon as the first flag is set.
    EXPECT_FALSE(BirdGameControl::layoutFor(QSizeF(700, 900), true, true).back.isEmpty());
    EXPECT_TRUE(BirdGameControl::layoutFor(QSizeF(700, 900), true, true).restart.isEmpty());
    EXPECT_EQ(BirdGameControl::cloudBoxes(), BirdGameControl::cloudBoxes()) << "the clouds never move";
}

TEST(BirdCompletionRows, TheRewardsRowsFollowTheRatingCoinsOnlyWhenEarned) {
    GameReward plain;
    plain.xp = 16;
    QList<CompletionStatStruct> rows = BirdGameControl::completionRows(QStringLiteral("01:05"), 8, QStringLiteral("⭐"), plain, false);
    QStringList labels;
    for (const CompletionStatStruct& r : rows) labels << r.label();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Time"), QStringLiteral("Score"), QStringLiteral("Rating"),
                                   QStringLiteral("XP Earned")}));
    EXPECT_EQ(rows.at(3).value(), QStringLiteral("+16 XP"));

    GameReward rich;
    rich.xp = 25;
    rich.coins = 5;
    rich.newHighScore = true;
    rich.newAchievements = {QStringLiteral("first_win"), QStringLiteral("no_such_badge")};
    rows = BirdGameControl::completionRows(QStringLiteral("01:05"), 8, QStringLiteral("⭐⭐⭐"), rich, true);
    QStringList icons;
    for (const CompletionStatStruct& r : rows) icons << r.iconName();
    EXPECT_EQ(icons.mid(0, 7), (QStringList{QStringLiteral("timer"), QStringLiteral("check_circle"), QStringLiteral("star"),
                                           QStringLiteral("emoji_events"), QStringLiteral("monetization_on"),
                                           QStringLiteral("military_tech"), QStringLiteral("workspace_premium")}));
    // The size has to be checked apart, since mid(0, 7) above would hide an eighth row. Seven are
    // the four plain rows, the coins, the high score and the one known achievement.
    EXPECT_EQ(rows.size(), 7) << "an unknown achievement gives no row";
    EXPECT_EQ(rows.at(0).label(), QStringLiteral("用时"));
    EXPECT_EQ(rows.at(4).value(), QStringLiteral("+5 🪙"));
}

}  // namespace
}  // namespace quillon
