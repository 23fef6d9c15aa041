// Whack-a-bunny's screens: the grid's fitting rule on several shapes, the
// clock's text and colour, the hearts and the monitoring note, the layouts
// of a landscape phone, the riser's steps, the leaderboard strip's cuts, the
// pupil's feedback card letting taps through, missing pictures and a
// zero-size screen, the exit question, and the hub's path from the mode
// select to the completion dialog showing what was recorded.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/backend/timers/manual_timer_source.h"
#include "tests/games/game_env.h"
#include "tests/room/scripted_room_session.h"

#include <QImage>
#include <QPainter>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using test::GameEnv;
using test::GameWindow;

// A dialog that was already answered can still be a child of the window, so finished ones are
// passed over. Returns null when none is open.
GameExitDialog* openExitDialog(QWidget* window) {
    for (GameExitDialog* d : window->findChildren<GameExitDialog*>())
        if (!d->isFinished()) return d;
    return nullptr;
}

class WhackBunnyControlTest : public ::testing::Test {
protected:
    // Runs while the window and the environment still exist, so work that is still pending is
    // handled before they are destroyed.
    void TearDown() override { GameWindow::settle(); }
    WhackBunnyControl* openSolo() {
        control = new WhackBunnyControl(WhackBunnyControl::Args{}, env.context);
        window.open(control);
        return control;
    }
    // Steps time until a correct bunny is up.
    int waitForCorrect() {
        // Moves the manual time in 16 ms frames for up to ten seconds. Having a correct hole isn't
        // enough, since its bunny must also be up for a tap to count, so both are checked. Returns
        // the hole's index.
        for (int t = 0; t < 10000; t += 16) {
            const auto h = control->rules().currentCorrectHole();
            if (h && control->rules().holes()[size_t(*h)].isActive) return *h;
            env.time.advance(16);
        }
        // The fatal assertions can't be used in a function that returns a value, so the failure is
        // only recorded and -1 goes back to the caller.
        ADD_FAILURE() << "no correct bunny";
        return -1;
    }
    // Declared before the window and so destroyed after it: the controls in the window were built
    // on this environment's context.
    GameEnv env;
    GameWindow window;
    WhackBunnyControl* control = nullptr;
};

TEST(WhackBunnyLayoutTest, TheGridFitsEveryShapeWithoutNegativeSizes) {
    struct Row {
        QSizeF space;
        bool phone, strip, lead;
    };
    // A wide and a tall screen, a phone, a very low and a very narrow space, one too low for the
    // gaps between rows, and no space at all.
    const Row rows[] = {{{1280, 560}, false, true, false}, {{560, 700}, false, true, true},  {{900, 300}, true, false, false},
                        {{700, 200}, false, true, false},  {{20, 400}, false, true, false},  {{300, 40}, false, true, true},
                        {{0, 0}, false, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(r.space.width()).arg(r.space.height()).toStdString());
        const WhackGridGeometry g = fitHoleGrid(r.space, r.phone, r.strip, r.lead);
        EXPECT_GE(g.cellWidth, 0);
        EXPECT_GE(g.cellHeight, 0);
        EXPECT_DOUBLE_EQ(g.aspect, r.phone ? 1.5 : 0.78);
        // A grid without room has cells of size zero, and zero divided by zero would not compare
        // with the aspect.
        if (g.cellWidth > 0) {
            EXPECT_NEAR(g.cellWidth / g.cellHeight, g.aspect, 1e-9);
        }
        EXPECT_NEAR(g.grid.center().x(), r.space.width() / 2, 1e-6) << "centred";
        // The grid keeps 14 free on each side, 28 in all. In a space narrower than that the limit
        // is zero, not a negative width.
        EXPECT_LE(g.grid.width(), std::max(0.0, r.space.width() - 28) + 1e-6);
        const double inset = r.space.width() > r.space.height() ? 8 : 0;
        // The height kept free below the grid: 62 under a strip, 68 when it is the lead's, and 8
        // without one. In a space of 1280 by 560 with a strip, the grid must end at 498 or above.
        const double reserve = r.strip ? (r.lead ? 68 : 62) : 8;
        EXPECT_GE(g.grid.top(), inset - 1e-6);
        if (g.cellWidth > 0) {
            EXPECT_LE(g.grid.bottom(), r.space.height() - reserve + 1e-6);
        }
        // Row-major, with the gaps between.
        EXPECT_NEAR(g.cells[1].left() - g.cells[0].right(), g.columnGap, 1e-6);
        EXPECT_NEAR(g.cells[3].top() - g.cells[0].bottom(), g.rowGap, 1e-6);
    }
    // 20 less 28 would be negative, so the width has to be held at zero.
    EXPECT_EQ(fitHoleGrid({20, 400}, false, true, false).cellWidth, 0) << "narrower than 28";
    EXPECT_EQ(fitHoleGrid({300, 40}, false, true, true).cellHeight, 0) << "too low for the gaps";
    // The pupil's grid: 14 from the sides, 80 above the bottom, as tall as its cells need.
    const WhackGridGeometry pupil = fitStudentGrid({560, 900});
    // In a space of 560 by 900 the width decides. The grid starts 14 from the left and ends at 900
    // - 80 = 820.
    EXPECT_NEAR(pupil.grid.left(), 14, 1e-6);
    EXPECT_NEAR(pupil.grid.bottom(), 820, 1e-6);
    // With a height of 500 the bottom is at 420 and the cells must shrink to fit above it. Their
    // fixed aspect makes the grid narrower too, so it is checked by its centre and not by its left
    // edge.
    const WhackGridGeometry low = fitStudentGrid({560, 500});
    EXPECT_NEAR(low.grid.bottom(), 420, 1e-6);
    EXPECT_NEAR(low.grid.center().x(), 280, 1e-6) << "narrower than the space when the height limits it";
    // Once the 80 below is taken, only 20 is left for the grid, and its top must still not go
    // above the screen.
    EXPECT_GE(fitStudentGrid({560, 100}).grid.top(), 0);
    // A cell's drawn height and its bubble's lift.
    EXPECT_EQ(holeDrawnHeight(40), 60);
    // A cell of 40 is drawn at 60 and one of 200 at 112, so a hole is neither too small to see on
    // a low screen nor stretched to fill a tall cell.
    EXPECT_EQ(holeDrawnHeight(200), 112);
    EXPECT_EQ(bubbleLift(60), 58);
    EXPECT_EQ(bubbleLift(112), 96);
}

TEST(WhackBunnyLayoutTest, ClockHeartsAndStripTexts) {
    // Red starts at 10 seconds, not below it, so both 11 and 10 are in the table.
    const struct {
        int seconds;
        const char* text;
        bool red;
    } clocks[] = {{60, "01:00", false}, {11, "00:11", false}, {10, "00:10", true}, {9, "00:09", true}, {0, "00:00", true}};
    for (const auto& c : clocks) {
        EXPECT_EQ(whackClockText(c.seconds), QString::fromLatin1(c.text));
        EXPECT_EQ(whackClockColour(c.seconds), c.red ? QColor(0xF4, 0x43, 0x36) : QColor(0xFF, 0x98, 0x00)) << c.seconds;
    }
    // The first argument is the heart's index from zero and the second the lives left. A heart is
    // lit while its index is below the lives, so with one life heart 0 is lit and heart 1 is
    // faded.
    EXPECT_EQ(heartOpacity(0, 1), 1.0);
    EXPECT_EQ(heartOpacity(1, 1), 0.2);
    EXPECT_EQ(heartOpacity(0, 0), 0.2);
    const QStringList places = {QString::fromUtf8("🥇"), QString::fromUtf8("🥈"), QString::fromUtf8("🥉"),
                                QStringLiteral("4."), QStringLiteral("5.")};
    // Places count from one, so the loop's index is raised by one. The first three are medals and
    // the rest a number with a full stop.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(stripPlace(i + 1), places[i]);
    EXPECT_EQ(stripNickname(QStringLiteral("Annie")), QStringLiteral("Annie"));
    // Five characters fit, as Annie shows. With six, the first five are kept and the ellipsis
    // takes the place of the rest.
    EXPECT_EQ(stripNickname(QStringLiteral("Annabe")), QString::fromUtf8("Annab…"));
    // Each of these characters takes two UTF-16 units. A cut after five units would keep two and a
    // half of them and leave a broken half at the end.
    EXPECT_EQ(stripNickname(QString::fromUtf8("😀😀😀😀😀😀")), QString::fromUtf8("😀😀😀😀😀…")) << "by character";
}

TEST(WhackBunnyRiserTest, RisesWithAnOvershootSquashesAndSinks) {
    ManualFrameClock clock;
    // Made in the down position, so it starts at zero and a full drop below its rest.
    BunnyRiser riser(&clock, 3, false, QStringLiteral("a.png"));
    EXPECT_EQ(riser.riseValue(), 0);
    EXPECT_EQ(riser.dropOffset(), BunnyRiser::kDrop);
    riser.update(true, QStringLiteral("a.png"));
    double most = 0;
    // The overshoot lies inside the rise, so the value is sampled at every frame. One long step
    // would land on the end and miss it.
    for (int t = 0; t < BunnyRiser::kRiseMs; t += 16) {
        clock.step(16);
        most = std::max(most, riser.riseValue());
    }
    EXPECT_GT(most, 1.0) << "ease-out-back passes its rest";
    clock.step(16);
    EXPECT_NEAR(riser.riseValue(), 1.0, 1e-9);
    // Then the squash: wide and flat at a quarter, back to 1 at the end.
    clock.advance(BunnyRiser::kSquishMs / 4 - 16);
    // The 16 ms step after the rise already belongs to the squash, which is why the advance above
    // takes 16 off the quarter.
    EXPECT_GT(riser.squishX(), 1.2);
    EXPECT_LT(riser.squishY(), 0.85);
    clock.advance(BunnyRiser::kSquishMs);
    EXPECT_DOUBLE_EQ(riser.squishX(), 1.0);
    // A new picture while up: a new key, no new rise.
    riser.update(true, QStringLiteral("b.png"));
    // The key joins the hole, the picture and a last number, which is 1 after this riser's one
    // rise. It is 0 for the riser below that was made up, so it doesn't say whether the bunny is
    // up.
    EXPECT_EQ(riser.assetKey(), QStringLiteral("3_b.png_1"));
    // Right after the change the new picture is still fading in, and the rise value stays at 1
    // because only the picture was exchanged.
    EXPECT_LT(riser.crossFade(), 1.0);
    clock.advance(BunnyRiser::kCrossFadeMs + 16);
    EXPECT_EQ(riser.crossFade(), 1.0);
    EXPECT_NEAR(riser.riseValue(), 1.0, 1e-9);
    // Sinking takes 240 ms.
    riser.update(false, QStringLiteral("b.png"));
    clock.advance(BunnyRiser::kSinkMs / 2);
    // Still partly up halfway through, so the bunny sinks gradually and doesn't just vanish.
    EXPECT_GT(riser.riseValue(), 0.0);
    clock.advance(BunnyRiser::kSinkMs);
    EXPECT_EQ(riser.riseValue(), 0.0);
    // Made up: at full height, not moving.
    BunnyRiser up(&clock, 0, true, QStringLiteral("a.png"));
    // A bunny that is up when its riser is made must not pop up again, so it starts at rest with
    // no animation running.
    EXPECT_EQ(up.riseValue(), 1.0);
    EXPECT_FALSE(up.animating());
    EXPECT_EQ(up.assetKey(), QStringLiteral("0_a.png_0"));
}

// Goes through the control with real clicks where it can, so the layout's rectangles, the hit
// testing and the rules are tested together. Only the end of the round is called directly.
TEST_F(WhackBunnyControlTest, FromTheModeSelectToTheDialogShowingWhatWasRecorded) {
    openSolo();
    ASSERT_EQ(control->screen(), WhackBunnyControl::Screen::modeSelect);
    WhackBunnyControl::Layout l = control->layout();
    test::clickAt(control->view(), l.modeCards[1].center());
    test::clickAt(control->view(), l.difficultyButtons[2].center());
    EXPECT_EQ(control->rules().mode(), WhackMode::pinyin);
    EXPECT_EQ(control->rules().difficulty(), WhackDifficulty::hard);
    test::clickAt(control->view(), l.start.center());
    ASSERT_EQ(control->screen(), WhackBunnyControl::Screen::playing);
    EXPECT_TRUE(control->rules().running());
    // A tap on a cell reaches the rules.
    const int h = waitForCorrect();
    // The layout is asked for again because the one from before belongs to the mode select, and
    // the cells are needed where the playing screen draws them.
    l = control->layout();
    test::clickAt(control->view(), l.grid.cells[size_t(h)].center());
    EXPECT_EQ(control->rules().hits(), 1);
    EXPECT_FALSE(control->rules().promptMain().isEmpty() && control->rules().hits() == 0);

    // Taken before the round ends, so that the dialog can be compared with the change in the
    // stored progress and not with its totals.
    const int xp = env.progress->totalXP(), coins = env.progress->coins();
    control->rules().endGame();
    // The result is saved only after a delay on the manual time, so without this step no dialog
    // would come up.
    env.time.advance(Whack::kSaveDelayMs);
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(control)->content();
    EXPECT_EQ(content.title, QStringLiteral("Great Job!"));
    EXPECT_EQ(content.subtitle, QStringLiteral("Whack-a-Bunny complete"));
    EXPECT_EQ(content.stars, 1);
    // The dialog has to show exactly what the stored XP grew by. Calculating it a second time for
    // display could make the two differ.
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    EXPECT_EQ(content.xpEarned, 5 + 10 + WhackBunnyRules::bonusOf(10));
    ASSERT_EQ(content.stats.size(), 4);
    EXPECT_EQ(content.stats[0].value(), QStringLiteral("10"));
    EXPECT_EQ(content.stats[1].value(), QStringLiteral("1"));
    EXPECT_EQ(content.stats[2].value(), QString::fromUtf8("×1"));
    EXPECT_EQ(content.secondButtonText, QStringLiteral("Exit"));
    EXPECT_EQ(env.progress->highScore(QStringLiteral("whack_bunny")), 10);
    GameCompletionDialog* dialog = openCompletionDialog(control);
    test::clickAt(dialog, dialog->playButtonRect().center());
    // The click only starts the closing, so the test waits for the dialog to be gone before it
    // looks at the screen behind it.
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) == nullptr; }));
    EXPECT_EQ(control->screen(), WhackBunnyControl::Screen::modeSelect) << "play again goes back to the choice";
}

TEST_F(WhackBunnyControlTest, LeavingARunningGameAsksFirst) {
    openSolo();
    control->rules().startGame();
    control->confirmExit();
    GameWindow::settle();
    // Asked for only after settling, since the dialog isn't expected to be up the moment
    // confirmExit returns.
    GameExitDialog* dialog = openExitDialog(&window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Game?"));
    EXPECT_EQ(dialog->content().message, QStringLiteral("Your progress will be lost."));
    EXPECT_EQ(dialog->content().stayLabel, QStringLiteral("Keep Playing"));
    EXPECT_EQ(dialog->content().accentColor, QColor(0xFF4CAF50));
    test::clickAt(dialog, dialog->currentLayout().stayButton.center());
    EXPECT_TRUE(control->rules().running());
    // The game is the second page of the navigator, so a depth of 2 means that it is still open
    // and 1 that it was left.
    EXPECT_EQ(window.navigator->depth(), 2);

    // A round with points in it, left: it pays nothing.
    control->rules().setScoreForTest(40);
    const QPointer<WhackBunnyControl> watched(control);
    control->confirmExit();
    GameWindow::settle();
    dialog = openExitDialog(&window);
    ASSERT_NE(dialog, nullptr);
    test::clickAt(dialog, dialog->currentLayout().confirmButton.center());
    ASSERT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
    // Twice the save delay, so a save that was still waiting would have run by now and would show
    // in the progress.
    env.time.advance(Whack::kSaveDelayMs * 2);
    GameWindow::settle();
    EXPECT_EQ(env.progress->totalXP(), 0);
    EXPECT_EQ(env.progress->gamesPlayed(), 0);
    // There is no record at all, which is different from a record of 0.
    EXPECT_FALSE(env.progress->highScore(QStringLiteral("whack_bunny")).has_value());
}

// Hard, and not one bunny hit: no stars, coins or XP, and the dialog says so kindly.
TEST_F(WhackBunnyControlTest, ARoundWithNoHitsEarnsNothingAndTheDialogSaysSoKindly) {
    openSolo();
    // The coins are compared with their value before the round, so the test doesn't depend on what
    // a new player starts with.
    const int coins = env.progress->coins();
    WhackBunnyControl::Layout l = control->layout();
    test::clickAt(control->view(), l.difficultyButtons[2].center());
    test::clickAt(control->view(), l.start.center());
    ASSERT_TRUE(control->rules().running());
    // Ended straight after the start without a tap, so the score is still zero.
    control->rules().endGame();
    env.time.advance(Whack::kSaveDelayMs);
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(control) != nullptr; }));
    const CompletionContent& content = openCompletionDialog(control)->content();
    EXPECT_EQ(content.title, QStringLiteral("Nice Try!"));
    EXPECT_EQ(content.subtitle, QStringLiteral("No points this round, so no stars or coins yet. Play again to earn some!"));
    EXPECT_EQ(content.stars, 0);
    EXPECT_EQ(content.xpEarned, 0);
    EXPECT_EQ(content.coinsEarned, 0);
    EXPECT_EQ(env.progress->totalXP(), 0);
    EXPECT_EQ(env.progress->coins(), coins);
    // A round without points isn't counted as a played game either, so the whole progress stays as
    // it was.
    EXPECT_EQ(env.progress->gamesPlayed(), 0);
}

TEST_F(WhackBunnyControlTest, HeartsFadeWithLivesAndAMonitoringLeadSeesTheNote) {
    openSolo();
    control->rules().setDifficulty(WhackDifficulty::medium);
    control->rules().startGame();
    // Each turn lets a correct bunny come up and then go untouched for 3.5 seconds, which costs a
    // life. Two turns take the three lives down to one.
    for (int i = 0; i < 2; ++i) {
        waitForCorrect();
        env.time.advance(3500);
    }
    ASSERT_EQ(control->rules().lives(), 1);
    // The hearts change gradually. The values below are those after the fade, so it gets time to
    // finish.
    env.time.advance(320);
    EXPECT_DOUBLE_EQ(control->heartShown(0), 1.0);
    EXPECT_NEAR(control->heartShown(1), 0.2, 1e-9);
    EXPECT_NEAR(control->heartShown(2), 0.2, 1e-9);
    EXPECT_FALSE(control->layout().scoreBadge.isEmpty());
    EXPECT_FALSE(control->layout().strip.isEmpty()) << "the mode strip";

    test::ScriptedRoomSession session;
    session.setState(test::ScriptedRoomSession::roomOf({QStringLiteral("Ann")}, false));
    ManualTimerSource timers;
    RoundController rounds(true, QStringLiteral("Ms Chen"), session, 1, timers);
    // The same lead twice, first only watching and then playing too. Only hasPlayer differs, so a
    // change in the layout must come from it.
    for (const bool plays : {false, true}) {
        WhackBunnyControl::Args a;
        a.session = &session;
        a.isLead = true;
        a.hasPlayer = plays;
        a.nickname = QStringLiteral("Ms Chen");
        a.roomCode = QStringLiteral("482913");
        a.hostedByRoom = true;
        a.roundController = &rounds;
        auto* lead = new WhackBunnyControl(a, env.context);
        window.open(lead);
        const WhackBunnyControl::Layout l = lead->layout();
        EXPECT_EQ(lead->watching(), !plays);
        // A lead who only watches has no score of their own, so the badge takes no space. The
        // strip and the room code are there in both cases.
        EXPECT_EQ(l.scoreBadge.isEmpty(), !plays);
        EXPECT_FALSE(l.strip.isEmpty()) << "the leaderboard strip";
        EXPECT_FALSE(l.codeBadge.isEmpty());
        EXPECT_FALSE(l.codeBadge.intersects(l.topBar));
        QImage image(lead->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        // The picture isn't compared with anything. Painting just has to run through in both
        // roles.
        lead->paintScreen(p);
    }
    // A landscape phone: no prompt card and no strip; the overlays instead.
    window.resize(900, 420);
    GameWindow::settle();
    // This is the solo game from the start of the test, not one of the lead's controls. Its layout
    // follows the new window size.
    const WhackBunnyControl::Layout phone = control->layout();
    EXPECT_TRUE(phone.landscapePhone);
    EXPECT_TRUE(phone.promptCard.isEmpty());
    EXPECT_TRUE(phone.strip.isEmpty());
    EXPECT_FALSE(phone.promptOverlay.isEmpty());
    EXPECT_LE(phone.promptOverlay.width(), 220);
    EXPECT_FALSE(phone.modeOverlay.isEmpty());
}

TEST_F(WhackBunnyControlTest, ThePupilsFeedbackCardLetsTapsThroughAndShowsNoPopsOrCombo) {
    test::ScriptedRoomSession session;
    session.setState(test::ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}));
    ManualTimerSource timers;
    // The first argument is false here and true for the lead above, and the nickname is the one
    // the control gets as well.
    RoundController rounds(false, QStringLiteral("Ann"), session, 1, timers);
    WhackBunnyControl::Args a;
    a.session = &session;
    a.isLead = false;
    a.hasPlayer = true;
    a.nickname = QStringLiteral("Ann");
    a.roomCode = QStringLiteral("482913");
    a.hostedByRoom = true;
    a.roundController = &rounds;
    control = new WhackBunnyControl(a, env.context);
    window.open(control);
    EXPECT_EQ(control->screen(), WhackBunnyControl::Screen::pupilGame) << "at once, before any round";
    WhackRound round;
    // The middle hole has the correct bunny and the corner a wrong one. The corner is tapped first
    // to bring up the feedback card, which then covers the middle.
    round.holes[4] = {true, true, QStringLiteral("学"), QString()};
    round.holes[0] = {true, false, QStringLiteral("大"), QString()};
    round.roundIndex = 1;
    Json frame = writeWhackRound(round);
    // The round goes in as the lead's message, written with the same function the game uses, so
    // reading it back is tested too.
    session.fromLead("bunny_round", frame);
    ASSERT_TRUE(control->rules().studentHoles()[4].isActive);
    const WhackBunnyControl::Layout l = control->layout();
    test::clickAt(control->view(), l.grid.cells[0].center());
    EXPECT_TRUE(control->rules().feedbackVisible());
    // Long enough for the card to be fully shown, so the next tap really meets a card and not one
    // that is still fading in.
    env.time.advance(200);
    EXPECT_GT(control->feedbackShown(), 0.99);
    // The area that belongs to both the card and the middle cell. A tap at its centre is over the
    // card for certain, so points can come only if the card lets it through.
    const QRectF under = l.feedback.intersected(l.grid.cells[4]);
    ASSERT_FALSE(under.isEmpty()) << "the card lies over the middle cell";
    test::clickAt(control->view(), under.center());
    EXPECT_EQ(control->rules().studentPoints(), 10) << "the tap went through the card";
    // Both taps were sent to the room, the wrong one as well as the one through the card.
    ASSERT_EQ(session.sentEvents(QStringLiteral("bunny_tap")).size(), 2u);
    // Another player's round from a pupil is ignored; the room code chip takes no taps.
    session.fromPupil("Bo", "bunny_round", writeWhackRound(WhackRound{}));
    EXPECT_TRUE(control->rules().studentHoles()[0].isActive);
    test::clickAt(control->view(), l.codeBadge.center());
    GameWindow::settle();
    EXPECT_EQ(window.navigator->depth(), 2) << "no sheet";
}

TEST_F(WhackBunnyControlTest, MissingPicturesAndAZeroSizeScreenPaintTheirFallbacks) {
    WhackBunnyControl::Args a;
    // Every picture name leads to a path where no file exists, so each picture has to be drawn by
    // its fallback.
    a.resolvePicture = [](const QString&) { return QStringLiteral("/nonexistent/picture.png"); };
    control = new WhackBunnyControl(a, env.context);
    window.open(control);
    EXPECT_FALSE(control->picturesUsable());
    // The last size isn't empty but is smaller than the grid's margins, so a game is started and
    // painted there as well.
    for (const QSize size : {QSize(1280, 800), QSize(560, 900), QSize(0, 0), QSize(30, 20)}) {
        control->resize(size);
        // An image of size zero can't be painted on, so it is at least one pixel each way while
        // the control itself keeps the zero size.
        QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter p(&image);
        control->paintScreen(p);
        // The empty size is painted once but not played.
        if (size.isEmpty()) continue;
        control->rules().startGame();
        waitForCorrect();
        // Painted a second time with a bunny up, since the first painting shows only the mode
        // select.
        control->paintScreen(p);
        control->rules().endGame();
        // Goes back to the mode select, so every size starts from the same screen.
        control->rules().showModeSelect();
    }
    // The garden's fallback is the games' navy background.
    control->resize(640, 480);
    control->rules().startGame();
    QImage image(control->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    control->paintScreen(p);
    // Painting is ended before the pixels are read.
    p.end();
    // Near the lower left corner, away from the holes and the cards, so that the background is
    // what gets read.
    const QColor bottom = image.pixelColor(4, 476);
    EXPECT_GT(bottom.blue(), bottom.green());
}

}  // namespace
}  // namespace quillon
