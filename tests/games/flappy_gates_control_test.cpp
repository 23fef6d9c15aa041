// Flappy gates' screen as the hub opens it, driven through its ArcadeView on
// the manual game time: the set-up screen's defaults, choices and start;
// taps that flap and the blast button; the solo end with the completion
// dialog showing the score's stars and what the progress service recorded;
// the round standing still under the exit question; and the field as
// pictures probed by pixel (a watching lead's five columns, the end card).

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/pages/card/game/game_hub/hub_launch_table.h"
#include "tests/games/game_env.h"
#include "tests/support/arcade_driver.h"

#include <QImage>
#include <QPainter>
#include <QPointer>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using test::ArcadeDriver;
using test::GameEnv;
using test::GameWindow;

// Finished dialogs are passed over, because one that has been answered can still be a child of the
// window for a while. A null result therefore means that no question is open, and the tests use it
// that way too.
GameExitDialog* openExitDialog(QWidget* window) {
    for (GameExitDialog* d : window->findChildren<GameExitDialog*>())
        if (!d->isFinished()) return d;
    return nullptr;
}

// Each test gets its own environment, window and driver. The driver is declared last, so it is
// destroyed first, before the window with the view and the environment with the clock it was built
// on.
class FlappyGatesControlTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so work still queued by the test is handled while the
    // window and environment exist.
    void TearDown() override { GameWindow::settle(); }

    // Builds the game through the hub's launch table instead of constructing it, so the key
    // "flappy_bird" is tested as well. The check is an EXPECT because ASSERT needs a function
    // returning void. A second call in the same test replaces both control and driver.
    FlappyBirdControl* openFromHub() {
        QWidget* built = buildSoloGame(QStringLiteral("flappy_bird"), env.context);
        control = qobject_cast<FlappyBirdControl*>(built);
        EXPECT_NE(control, nullptr);
        window.open(control);
        driver = std::make_unique<ArcadeDriver>(*control->view(), env.time);
        return control;
    }
    // A round that ends after `seconds` with nothing in the bird's way.
    void shortRound(double seconds) {
        // Call this after the start, as a fresh round brings 30 pipes and 60 s. Without pipes no
        // gate can change the score, so the time is all that ends a round whose bird is held up.
        control->rules().pipesInPlay().clear();
        control->rules().setRemainingSeconds(seconds);
    }
    // Keeps the bird in the middle of the field, whatever gravity does.
    void hover() { control->rules().placeBird(0.46, 0); }

    GameEnv env;
    GameWindow window{{700, 600}};
    FlappyBirdControl* control = nullptr;
    std::unique_ptr<ArcadeDriver> driver;
};

TEST_F(FlappyGatesControlTest, TheSetUpScreenStartsTheChosenRound) {
    openFromHub();
    EXPECT_EQ(control->screen(), FlappyBirdControl::Screen::setup);
    EXPECT_EQ(control->rules().mode(), QStringLiteral("character"));
    EXPECT_EQ(control->rules().difficulty(), QStringLiteral("easy"));
    EXPECT_EQ(control->rules().theme(), QStringLiteral("sky"));
    EXPECT_FALSE(control->play().loopRunning());
    // A copy of the set-up screen's rectangles, used for all three choices and for the start
    // button. Once the round has started, the layout has to be asked for again, because the field
    // and the blast button belong to the other screen.
    const FlappyBirdControl::Layout setup = control->layout();
    // Each choice differs from its default, so a click that did nothing would show: tile 1 turns
    // character into pinyin, card 3 turns easy into hard and chip 2 turns sky into city.
    driver->click(setup.modeTiles[1].center());
    driver->click(setup.difficultyCards[3].center());
    driver->click(setup.themeChips[2].center());
    EXPECT_EQ(control->rules().mode(), QStringLiteral("pinyin"));
    EXPECT_EQ(control->rules().difficulty(), QStringLiteral("hard"));
    EXPECT_EQ(control->rules().theme(), QStringLiteral("city"));
    EXPECT_EQ(control->screen(), FlappyBirdControl::Screen::setup) << "a choice starts nothing";

    driver->click(setup.start.center());
    EXPECT_EQ(control->screen(), FlappyBirdControl::Screen::standard);
    const FlappyGatesRules& r = control->rules();
    EXPECT_EQ(r.phase(), FlappyPhase::playing);
    EXPECT_EQ(r.pipes().size(), 30u);
    // In the layout the rules tests expect for hard, pipe 3 is the first right gate, so it carries
    // the label of the first card.
    EXPECT_EQ(r.pipes()[3].label, QStringLiteral("xué")) << "no lesson: the pinyin mode's own cards";
    EXPECT_DOUBLE_EQ(r.tuning().gravity, 0.24);
    EXPECT_EQ(r.blastCharges(), 0) << "hard: the round's own charges";
    EXPECT_EQ(control->timeValue(), QStringLiteral("60s"));
    // The round waits for the first flap: no gravity, no clock.
    EXPECT_TRUE(r.waitingForFirstFlap());
    // Ten frames run before the first tap. Gravity would move the bird and the clock would lose
    // 0.16 s if the round did not wait.
    const double birdY = r.birdY();
    driver->frames(10);
    EXPECT_DOUBLE_EQ(r.remainingSeconds(), 60);
    EXPECT_DOUBLE_EQ(r.birdY(), birdY);
    driver->click(control->layout().field.center());
    EXPECT_FALSE(r.waitingForFirstFlap());
    EXPECT_TRUE(control->play().loopRunning());
    driver->frames(10);
    EXPECT_NEAR(r.remainingSeconds(), 60 - 0.16, 1e-9) << "a fixed 0.016 s a frame";
    // 59.84 s are left and the text still says 60s, so the seconds shown are rounded up.
    EXPECT_EQ(control->timeValue(), QStringLiteral("60s"));
    EXPECT_GT(control->view()->framePaintCount(), 0);

    // A tap on the field flaps; one on the blast button blasts and does not flap.
    hover();
    // Height grows downwards, so a flap gives a negative velocity. The bird was set to velocity 0
    // just before, which makes the sign the flap's own doing.
    driver->click(control->layout().field.center());
    EXPECT_LT(r.birdVelocity(), 0);
    // Back to velocity 0, so that a tap on the blast button that also flapped would show as any
    // other value. On hard there are no charges, and the text stays at x0.
    hover();
    driver->click(control->layout().blast.center());
    EXPECT_DOUBLE_EQ(r.birdVelocity(), 0);
    EXPECT_EQ(control->blastText(), QStringLiteral("BLAST x0"));
}

TEST_F(FlappyGatesControlTest, TheEndShowsTheScoresStarsAndTheRecordedReward) {
    openFromHub();
    driver->click(control->layout().start.center());
    driver->click(control->layout().field.center());
    shortRound(0.5);
    control->rules().setScore(120);
    // Taken before the round ends, so that the differences further down are exactly what this one
    // round earned.
    const int xp = env.progress->totalXP(), coins = env.progress->coins();
    // 0.5 s at 0.016 s a frame takes 32 frames, as 0.5 / 0.016 is 31.25. The limit of 40 makes a
    // round that does not end fail the test instead of hanging it. The bird is put back before
    // each frame, or gravity would add up.
    for (int i = 0; i < 40 && !control->rules().finished(); ++i) {
        hover();
        driver->frames(1);
    }
    ASSERT_TRUE(control->rules().finished());
    EXPECT_TRUE(control->rules().cleared());
    EXPECT_FALSE(control->play().loopRunning());
    // The dialog need not be there in the frame that ends the round, so the test waits for it.
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(control)->content();
    EXPECT_EQ(content.title, QStringLiteral("Great Flight!"));
    EXPECT_EQ(content.stars, 2) << "120 points";
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    // Two stars give 5 * 2 + 10 = 20 XP. The line before compares the same figure with what the
    // progress service really gained, so the dialog and the record cannot drift apart.
    EXPECT_EQ(content.xpEarned, 5 * 2 + 10);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    EXPECT_GT(content.coinsEarned, 0);
    EXPECT_EQ(env.progress->highScore(QStringLiteral("flappy_bird")), 120);
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(content.stats.size(), 3);
    EXPECT_EQ(content.stats[0].value(), QStringLiteral("120"));
    EXPECT_EQ(content.stats[1].value(), QStringLiteral("0s"));
    EXPECT_EQ(content.stats[2].value(), QStringLiteral("Characters")) << "the mode in words";
    EXPECT_EQ(content.secondButtonText, QStringLiteral("Exit"));

    // Fly Again: a fresh round 200 ms after the dialog closes, with the round's own charges.
    control->rules().setBlastCharges(3);
    // The three charges set above are more than an easy round starts with. Finding 1 after the
    // restart shows that the new round sets its own and does not carry the old ones over.
    GameCompletionDialog* dialog = openCompletionDialog(control);
    test::clickAt(dialog, dialog->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) == nullptr; }));
    // The clock is moved by hand, so the 200 ms delay passes only here; 220 leaves a small margin.
    env.time.advance(220);
    EXPECT_EQ(control->rules().phase(), FlappyPhase::playing);
    EXPECT_EQ(control->rules().score(), 0);
    EXPECT_EQ(control->rules().blastCharges(), 1);
    EXPECT_TRUE(control->rules().waitingForFirstFlap()) << "the new round waits for its first flap too";
}

// A pupil who has not touched anything yet sees the get-ready card, not a
// fallen bird; the first Space flies, and Space pressed on as the bird
// falls does not work the end dialog's "Fly Again" in its first second.
TEST_F(FlappyGatesControlTest, TheRoundWaitsForTheFirstFlapAndHeldSpaceDoesNotFlyAgain) {
    openFromHub();
    driver->click(control->layout().start.center());
    const FlappyGatesRules& r = control->rules();
    EXPECT_EQ(control->getReadyTitle(), QStringLiteral("Get Ready!"));
    // Three seconds go by on the game's clock with no input. Neither the clock nor the bird may
    // move, and no dialog may come up.
    env.time.advance(3000);
    GameWindow::settle();
    EXPECT_FALSE(r.finished()) << "no fall before the first input";
    EXPECT_EQ(openCompletionDialog(control), nullptr);
    EXPECT_DOUBLE_EQ(r.remainingSeconds(), 60);

    driver->keyDown(Qt::Key_Space, QStringLiteral(" "));
    driver->keyUp(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_FALSE(r.waitingForFirstFlap());
    // With the pipes gone, the fall is the one thing that can end this round.
    control->rules().pipesInPlay().clear();
    control->rules().setScore(40);
    control->rules().placeBird(1.2, 0.05);  // below the field: the bird is down
    for (int i = 0; i < 40 && !r.finished(); ++i) driver->frames(1);
    ASSERT_TRUE(r.finished());
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) != nullptr; }));
    GameCompletionDialog* dialog = openCompletionDialog(control);
    // Read once the dialog is up, so a change from here on would come from a further round being
    // played and paid.
    const int coins = env.progress->coins();
    // Twenty presses 40 ms apart cover 800 ms, which stays inside the dialog's first second. The
    // 300 ms added afterwards bring it to 1100 ms, where the next Space counts.
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(dialog, Qt::Key_Space);
        env.time.advance(40);
    }
    GameWindow::settle();
    EXPECT_EQ(openCompletionDialog(control), dialog) << "Space in the dialog's first second plays nothing";
    EXPECT_EQ(env.progress->coins(), coins);
    env.time.advance(300);
    QTest::keyClick(dialog, Qt::Key_Space);
    GameWindow::settle();
    // Space closes the dialog, and the new round follows after the same 200 ms delay as with a
    // click.
    env.time.advance(220);
    EXPECT_EQ(openCompletionDialog(control), nullptr) << "a Space after it flies again";
    EXPECT_TRUE(r.waitingForFirstFlap());
}

TEST_F(FlappyGatesControlTest, TheRoundStandsStillUnderTheExitQuestionAndGoesOnWhenThePupilStays) {
    openFromHub();
    driver->click(control->layout().start.center());
    driver->click(control->layout().field.center());
    // Short on purpose: the two seconds that pass under the question would use up 0.3 s several
    // times over if the round went on.
    shortRound(0.3);
    control->confirmExit();
    GameWindow::settle();
    GameExitDialog* question = openExitDialog(&window);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->content().title, QStringLiteral("Quit Game?"));
    EXPECT_EQ(question->content().message, QStringLiteral("Current game progress will be lost."));
    EXPECT_TRUE(control->exitDialogOpen());
    const double birdY = control->rules().birdY();
    env.time.advance(2000);
    GameWindow::settle();
    EXPECT_FALSE(control->rules().finished());
    EXPECT_DOUBLE_EQ(control->rules().remainingSeconds(), 0.3);
    EXPECT_DOUBLE_EQ(control->rules().birdY(), birdY);
    test::clickAt(question, question->currentLayout().stayButton.center());
    // 0.3 s needs 19 steps of 0.016 s, so 30 turns are enough. Here the clock itself is advanced
    // 16 ms at a time, which shows that the round's own loop is running again after the answer.
    for (int i = 0; i < 30 && !control->rules().finished(); ++i) {
        hover();
        env.time.advance(16);
    }
    ASSERT_TRUE(control->rules().finished()) << "the round goes on where it stood";
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) != nullptr; }));
    // The game is still on top of the page it was opened from. The quit test sees a depth of 1
    // once the game has been left.
    EXPECT_EQ(window.navigator->depth(), 2);
}

TEST_F(FlappyGatesControlTest, QuitLeavesWithoutSavingAndTheSetUpsBackArrowLeavesAtOnce) {
    openFromHub();
    driver->click(control->layout().start.center());
    const QPointer<FlappyBirdControl> watched(control);
    control->confirmExit();
    GameWindow::settle();
    GameExitDialog* question = openExitDialog(&window);
    ASSERT_NE(question, nullptr);
    test::clickAt(question, question->currentLayout().confirmButton.center());
    ASSERT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
    // The high score is an optional, and no value means that no round was ever recorded, which is
    // different from a score of 0.
    EXPECT_FALSE(env.progress->highScore(QStringLiteral("flappy_bird")).has_value()) << "nothing saved";

    // The same window and environment are used again, now without starting a round, so there is no
    // progress to ask about.
    openFromHub();
    driver->click(control->layout().back.center());
    ASSERT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
    EXPECT_EQ(openExitDialog(&window), nullptr) << "no question from the set-up screen";
}

// ---------------------------------------------------------------- the field as pictures

TEST(FlappyGatesField, AWatchingLeadSeesFiveColumnsAndNoBird) {
    FlappyGatesRules r;
    // The tests use three combinations: true, false, false for a pupil in a room; true, true,
    // false for a lead who plays; and true, true, true for a lead who watches.
    r.setRoom(true, true, true);
    ASSERT_TRUE(r.applyRoundPayload(r.buildRoundPayload({})));
    // Pipes would cover the points probed below, so the field is left with sky and birds.
    r.pipesInPlay().clear();
    r.setPhase(FlappyPhase::playing);
    // Five senders, none of them the own name "Teacher", which would be dropped as an echo. All
    // are at height 0.3, which is row 150 of a picture 500 high, the row probed below.
    for (int i = 0; i < 5; ++i)
        r.takePeerPosition(GameEvent{QStringLiteral("flappy_pos"), Json{{"y", 0.3}}, QStringLiteral("P%1").arg(i)},
                           QStringLiteral("Teacher"), 0);
    std::vector<double> columns;
    for (int k = 0; k < 5; ++k) columns.push_back(FlappyFieldPainter::peerColumn(k, true));
    EXPECT_EQ(columns, (std::vector<double>{0.18, 0.29, 0.4, 0.51, 0.62}));
    // Index 3 is already past a pupil's three columns and still has to give one of them.
    EXPECT_DOUBLE_EQ(FlappyFieldPainter::peerColumn(3, false), 0.58) << "a pupil's view: three columns";
    QImage image(QSize(800, 500), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    FlappyFieldPainter painter;
    painter.paintField(p, QSizeF(image.size()), r, FlappyFieldLook{});
    // Ended before the pixels are read, so that all drawing has reached the image.
    p.end();
    // Each other bird's translucent disc brightens the sky at its column; the own bird's place stays sky.
    const QColor sky = image.pixelColor(40, 150);
    // The sky sample is from the same row 150, so a sky that changes from top to bottom does not
    // affect the comparison. The first column, 0.18, is probed at about x = 144.
    for (double c : columns) EXPECT_GT(image.pixelColor(int(c * 800), 150).lightness(), sky.lightness()) << c;
    // Column 0.24 and height 0.46 are where the own bird would be, here x = 192 and y = 230. A
    // watching lead has none, so the theme's bird colour must not be found there.
    const QColor birdPlace = image.pixelColor(int(0.24 * 800), int(0.46 * 500));
    EXPECT_NE(birdPlace, flappyTheme(QStringLiteral("sky")).bird);
}

TEST(FlappyGatesField, PeerTagsAreCutAfterEightCharacters) {
    EXPECT_EQ(flappyPeerTag(QStringLiteral("Maximilia")), QStringLiteral("Maximili…"));
    EXPECT_EQ(flappyPeerTag(QStringLiteral("Maximili")), QStringLiteral("Maximili"));
    // Each of these characters takes two UTF-16 units in a QString. Nine of them are 18 units, and
    // cutting after 8 units would leave four characters instead of eight.
    EXPECT_EQ(flappyPeerTag(QStringLiteral("𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈")), QStringLiteral("𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇…")) << "by character";
}

}  // namespace
}  // namespace quillon
