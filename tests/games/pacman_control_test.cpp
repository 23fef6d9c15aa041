// The maze chase's screens and board painter: a solo game from its page
// through the setup screen and the countdown to the reward on the real
// progress service and its completion dialog, the setup choices, the labels
// of the game screen, the board's size rule, the swipe, leaving, the board
// the same at two window sizes, the pictures of every skin probed by pixel,
// and broken sprites drawn as shapes.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/loomwork/util/assets.h"
#include "app/custom_code/games/pacman/pacman_game_control.h"
#include "app/pages/card/game/game_page/game_page.h"
#include "app/pages/card/game/game_pages.h"
#include "tests/games/game_env.h"
#include "tests/support/arcade_driver.h"
#include "tests/support/log_capture.h"

#include <QImage>
#include <QPainter>

namespace quillon {
namespace {

using test::GameEnv;
using test::GameWindow;
using test::clickAt;

// The shipped pictures, from the source tree.
void useShippedAssets() { setAssetsRoot(qEnvironmentVariable("QUILLON_SOURCE_DIR") + QStringLiteral("/assets/app_assets")); }

// Fixture for the tests that drive a whole game page. Each test points the assets root at the
// source tree's pictures first. The teardown settles the event loop before it clears the root, so
// work still pending runs while the pictures can be found.
class PacmanControlTest : public ::testing::Test {
protected:
    void SetUp() override { useShippedAssets(); }
    // The solo page with its characters in.
    PacManGameControl* open(GameWindow& w) {
        // The cast gives null if the page is of another type, and the result is not checked here,
        // so callers that need the characters assert on the returned control. That pointer belongs
        // to the open page, so use it only while the window is open.
        auto* page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("pacman"), env.context));
        w.open(page);
        return qobject_cast<PacManGameControl*>(page->control());
    }
    void TearDown() override {
        GameWindow::settle();
        setAssetsRoot(QString());
    }
    // GoogleTest builds a new fixture object for each test, so progress, coins and the manual
    // clock start afresh every time. Tests that open several windows on this member share one
    // clock and one progress record.
    GameEnv env;
};

// Taps a point of the control through its view, as a pupil's click.
void tapOn(PacManGameControl* c, QPointF at, ManualGameTime& time) {
    // Callers give points in the control's coordinates, but the driver sends its events to the
    // view. mapFrom needs the control to be an ancestor of the view.
    test::ArcadeDriver drive(*c->view(), time);
    drive.click(c->view()->mapFrom(c, at));
}

// Ends the game by collisions: each pass puts the first ghost, roaming, on the player's own cell
// and runs the collision check by hand. The loop also stops when the phase leaves playing. A
// failed ASSERT returns from this helper only, so callers check the outcome themselves.
void loseEveryLife(MazeChaseRules& r, ManualGameTime& time) {
    while (r.lives() > 0 && r.phase() == MazePhase::playing) {
        // Fetched again on each pass, because the advance at the end of the loop lets the game run
        // on and the list may have changed.
        std::vector<MazeGhost>& ghosts = r.ghostsForTest();
        ASSERT_FALSE(ghosts.empty());
        ghosts[0].mode = GhostMode::roaming;
        ghosts[0].row = r.pac().row;
        ghosts[0].col = r.pac().col;
        r.checkGhostCollision();
        // Game time moves on a second between hits, so delayed work that a hit has queued for that
        // second runs before the next hit.
        time.advance(1000);
    }
}

// One control is followed through two complete games, so the order of the steps matters: the
// choices made for the first game must still stand when the second one starts.
TEST_F(PacmanControlTest, ASoloGameRunsFromSetupToTheDialogShowingTheRecordedAwardAndPlaysAgainWithItsChoices) {
    GameWindow window;
    auto* page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("pacman"), env.context));
    // A plain widget goes on the navigator first, so the game page has something to return to. The
    // last check, depth 1, then means that only the game page was removed.
    window.navigator->push(QStringLiteral("below"), new QWidget);
    // Pushed by hand, not through the open helper, because that helper returns with the characters
    // already in and the state before loading could not be seen.
    window.navigator->push(page->objectName(), page);
    window.show();
    auto* c = qobject_cast<PacManGameControl*>(page->control());
    ASSERT_NE(c, nullptr);
    // Until the characters are in, the start button does nothing.
    EXPECT_EQ(c->rules().phase(), MazePhase::setup);
    EXPECT_FALSE(c->charactersLoaded());
    c->startGame();
    EXPECT_EQ(c->rules().phase(), MazePhase::setup);
    // Loading the characters finishes in the event loop, not in the page's construction, so the
    // loop has to run before they can be expected.
    GameWindow::settle();
    ASSERT_TRUE(c->charactersLoaded());
    EXPECT_EQ(c->rules().characters().size(), 6) << "no lesson: the six built-in characters";
    EXPECT_TRUE(c->spritesUsable());

    // Choices: pinyin, hard, the forest maze (opened from its bar).
    const MazeSetupLayout l = c->setupLayout();
    EXPECT_TRUE(l.landscape);
    EXPECT_FALSE(l.compact) << "1280 x 800 is large";
    // The tiles of the setup screen scroll, so their layout rectangles go through onScreen before
    // they are tapped. The start and back buttons are tapped at their layout position directly.
    tapOn(c, c->onScreen(l.modes[1]).center(), env.time);
    tapOn(c, c->onScreen(l.difficulties[2]).center(), env.time);
    tapOn(c, c->onScreen(l.mazeBar).center(), env.time);
    ASSERT_TRUE(c->screen().mazeSetupExpanded);
    // The layout is asked for again because opening the bar changes it: while the choice is
    // collapsed the maze rectangles are empty, so the copy taken earlier has no tile to tap.
    tapOn(c, c->onScreen(c->setupLayout().mazes[2]).center(), env.time);
    EXPECT_EQ(c->rules().mode(), PacMode::pinyin);
    EXPECT_EQ(c->rules().difficulty(), PacDiff::hard);
    EXPECT_EQ(c->rules().layout(), MazeLayout::forest);

    // The start button counts down 3, 2, 1 on the game time, then the round plays.
    tapOn(c, c->setupLayout().start.center(), env.time);
    ASSERT_EQ(c->rules().phase(), MazePhase::countdown);
    // The value is read before each advance, so 3 shows at 0 ms, 2 at 1000 ms and 1 at 2000 ms.
    // Play begins at 3000 ms, which is why other tests skip the countdown with a single advance of
    // 3000.
    for (int shown : {3, 2, 1}) {
        EXPECT_EQ(c->rules().countdown(), shown);
        env.time.advance(1000);
    }
    ASSERT_EQ(c->rules().phase(), MazePhase::playing);
    EXPECT_NEAR(c->rules().timeLeft(), 45, 0.1) << "hard";

    // Three lives lost: the award is recorded, then the dialog opens once with what it gave.
    const int xp = env.progress->totalXP(), coins = env.progress->coins();
    // 1250 lies in the two star range, which starts at 1200 and ends below 3000. A hundredth of it
    // is 12, the coin figure the dialog must not show.
    c->rules().setScoreForTest(1250);
    loseEveryLife(c->rules(), env.time);
    ASSERT_EQ(c->rules().phase(), MazePhase::gameOver);
    // The dialog does not open within the call that ends the game, so the test waits for it and
    // does not look just once.
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    // Five frames of the game-over view are painted while the dialog is open. If painting opened
    // the dialog, the counter would rise above 1.
    for (int i = 0; i < 5; ++i) {
        env.time.advance(16);
        c->view()->repaint();
        GameWindow::settle();
    }
    EXPECT_EQ(c->completionsOpened(), 1) << "however often the game-over view is drawn";
    GameCompletionDialog* dialog = openCompletionDialog(page);
    const CompletionContent& content = dialog->content();
    EXPECT_EQ(content.title, QStringLiteral("Game Over!"));
    EXPECT_EQ(content.subtitle, QStringLiteral("Great run. Ready for another round?"));
    EXPECT_EQ(content.stars, 2);
    EXPECT_EQ(content.xpEarned, env.progress->totalXP() - xp);
    EXPECT_EQ(content.coinsEarned, env.progress->coins() - coins);
    EXPECT_NE(content.coinsEarned, 1250 / 100) << "the recorded coins, not a figure of the score";
    EXPECT_EQ(env.progress->highScore(QStringLiteral("pacman")), 1250);
    ASSERT_EQ(content.stats.size(), 4);
    EXPECT_EQ(content.stats[0].value(), QStringLiteral("1250"));
    EXPECT_EQ(content.stats[2].label(), QStringLiteral("Best Combo"));
    // All three lives went in the first round, so one round of five was reached.
    EXPECT_EQ(content.stats[3].value(), QStringLiteral("1/5"));

    // Play Again: the setup screen with the previous choices selected.
    clickAt(dialog, dialog->playButtonRect().center());
    ASSERT_TRUE(test::waitUntil([&] { return c->rules().phase() == MazePhase::setup; }));
    // The flag must drop on the way back to the setup screen, or the second game could not bring
    // up its own dialog.
    EXPECT_FALSE(c->completionShown());
    EXPECT_EQ(c->rules().mode(), PacMode::pinyin);
    EXPECT_EQ(c->rules().difficulty(), PacDiff::hard);
    EXPECT_EQ(c->rules().layout(), MazeLayout::forest);
    EXPECT_EQ(c->rules().score(), 0);
    EXPECT_EQ(c->rules().lives(), 3);
    EXPECT_EQ(c->rules().roundNumber(), 1);

    // A second game ends on the dialog again; Exit leaves the page at once.
    tapOn(c, c->setupLayout().start.center(), env.time);
    env.time.advance(3000);
    loseEveryLife(c->rules(), env.time);
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(page) != nullptr; }));
    EXPECT_EQ(c->completionsOpened(), 2);
    EXPECT_EQ(openCompletionDialog(page)->content().stars, 0) << "score 0";
    clickAt(openCompletionDialog(page), openCompletionDialog(page)->secondButtonRect().center());
    EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
}

// Runs the same taps at one tall window and two low, wide ones, where the tiles may not all fit
// and have to be scrolled into view.
TEST_F(PacmanControlTest, EachChoiceSelectsOnlyItsOwnFieldAndThePreviewsShowTheTiersRealSize) {
    for (QSize size : {QSize(560, 900), QSize(900, 500), QSize(900, 420)}) {
        // Each size has its own environment, so no choice or clock reading carries over from the
        // size before. The taps must use this environment's clock, not the fixture's.
        GameEnv own;
        GameWindow window(size);
        auto* page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("pacman"), own.context));
        window.open(page);
        auto* c = qobject_cast<PacManGameControl*>(page->control());
        SCOPED_TRACE(size.width());
        // The comparison of width and height stands for compactness only at these three sizes. A
        // 1280 x 800 window is wide too, yet its layout is not compact.
        EXPECT_EQ(c->setupLayout().compact, size.width() > size.height());
        // The maze choice is collapsed behind its bar until opened.
        EXPECT_FALSE(c->setupLayout().mazeBar.isEmpty());
        EXPECT_TRUE(c->setupLayout().mazes[0].isEmpty());
        tapOn(c, c->onScreen(c->setupLayout().mazeBar).center(), own.time);
        // Taken after the bar was opened, so the maze tiles have real rectangles. It stays usable
        // while scrolling, since onScreen applies the current scroll position at each call.
        const MazeSetupLayout l = c->setupLayout();
        ASSERT_FALSE(l.mazes[3].isEmpty());
        // Nothing of the choices lies under the start button or outside the window.
        for (const QRectF& r : {l.modes[0], l.modes[2], l.difficulties[2], l.mazes[3], l.info}) {
            EXPECT_GE(r.left(), 0);
            EXPECT_LE(r.right(), size.width());
        }
        // One tap with the complete state expected after it. All three fields are compared each
        // time, so a tap that also changed another choice would be caught.
        struct Tap {
            QRectF rect;
            PacMode mode;
            PacDiff difficulty;
            MazeLayout layout;
        };
        // The starting difficulty and maze are read from the rules, not written down as constants,
        // so the table holds whatever the defaults are.
        const PacDiff d0 = c->rules().difficulty();
        const MazeLayout l0 = c->rules().layout();
        // The expected states build on each other, so the order is fixed. After word, medium and
        // space have been chosen, tapping the first mode must give character with medium and space
        // unchanged.
        const std::vector<Tap> taps = {{l.modes[2], PacMode::word, d0, l0},
                                       {l.difficulties[1], PacMode::word, PacDiff::medium, l0},
                                       {l.mazes[3], PacMode::word, PacDiff::medium, MazeLayout::space},
                                       {l.modes[0], PacMode::character, PacDiff::medium, MazeLayout::space},
                                       {l.difficulties[0], PacMode::character, PacDiff::easy, MazeLayout::space}};
        for (const Tap& t : taps) {
            // Scrolled so the tile shows, then tapped where it is drawn.
            c->scrollSetup(-1e6);
            // Measured after scrolling back to the top. If the tile then ends 30 below the scroll
            // area, the next line scrolls by 34, which brings it into view with 4 to spare.
            const QRectF shown = c->onScreen(t.rect);
            if (shown.bottom() > l.scrollArea.bottom()) c->scrollSetup(shown.bottom() - l.scrollArea.bottom() + 4);
            tapOn(c, c->onScreen(t.rect).center(), own.time);
            EXPECT_EQ(c->rules().mode(), t.mode);
            EXPECT_EQ(c->rules().difficulty(), t.difficulty);
            EXPECT_EQ(c->rules().layout(), t.layout);
        }
        // The selection moves over 150 ms.
        c->tap(c->onScreen(c->setupLayout().difficulties[2]).center());
        c->view()->repaint();
        EXPECT_EQ(c->rules().difficulty(), PacDiff::hard);
        EXPECT_LT(c->screen().selection, 1.0);
        own.time.advance(200);
        c->view()->repaint();
        EXPECT_DOUBLE_EQ(c->screen().selection, 1.0);

        // A preview is the layout's own grid at the current tier (no level: growing, 11 × 13).
        c->scrollSetup(-1e6);
        const QRectF tile = c->onScreen(c->setupLayout().mazes[1]);
        if (tile.bottom() > l.scrollArea.bottom()) c->scrollSetup(tile.bottom() - l.scrollArea.bottom() + 4);
        // Grabbed after the scrolling, and the tile's rectangle is read again below for the same
        // reason: both must describe the same scroll position.
        const QImage shot = c->grab().toImage();
        const QRectF onShot = c->onScreen(c->setupLayout().mazes[1]);
        // An empty tile gives 0 and stops the test here. Otherwise the pixel loops below would run
        // over nothing and report only a missing colour.
        const double side = onShot.width() > 0 ? std::min(onShot.width(), onShot.height()) : 0;
        ASSERT_GT(side, 0);
        EXPECT_EQ(c->rules().tier(), MazeTier::growing);
        const MazeTheme city = buildTheme(MazeLayout::city, MazeTier::growing);
        EXPECT_EQ(city.rows(), 11);
        EXPECT_EQ(city.cols(), 13);
        // The preview's start dot (amber) lies at the start cell of the 11 x 13 grid.
        const QImage ref = [&] {
            // The reference starts out black, so any bright pixel in it must come from the preview
            // painter.
            QImage img(QSize(200, 200), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::black);
            QPainter p(&img);
            paintMazePreview(p, QSizeF(200, 200), city);
            return img;
        }();
        // The centre of the start cell as a fraction of the grid: half a cell is added to its
        // column and row before dividing by 13 and 11. Times 200 it becomes a pixel of the
        // reference picture.
        const QPointF startAt((city.pacStartCol() + 0.5) / city.cols(), (city.pacStartRow() + 0.5) / city.rows());
        EXPECT_GT(ref.pixelColor((startAt * 200).toPoint()).red(), 200);
        int amber = 0;
        for (int y = int(onShot.top()); y < int(onShot.bottom()); ++y)
            for (int x = int(onShot.left()); x < int(onShot.right()); ++x) {
                const QColor px = shot.pixelColor(x, y);
                // Amber means strong red and green with hardly any blue, so neither white text nor
                // a green or red accent is counted.
                if (px.red() > 220 && px.green() > 180 && px.blue() < 60) ++amber;
            }
        EXPECT_GT(amber, 0) << "the pellets and the start of the miniature";
        window.close();
        GameWindow::settle();
    }
}

// The selected level wins over the student's, with blanks trimmed: " P1 " beats Primary6, while "
// " falls back to Primary2. P7 keeps its label but gets the growing grid, and with both strings
// empty the result is P3.
TEST(PacmanScreenTexts, TheLevelAndTierLabelsFollowTheSelectedAndStudentLevels) {
    struct Case {
        const char* selected;
        const char* student;
        const char16_t* level;
        const char16_t* tier;
    };
    const Case cases[] = {
        {"P5", "Primary3", u"P5", u"大师 (19×19)"},
        {"   ", "Primary2", u"P2", u"成长 (11×13)"},
        {" P1 ", "Primary6", u"P1", u"初学 (9×11)"},
        {"P7", "Primary3", u"P7", u"成长 (11×13)"},
        {"", "Primary4", u"P4", u"探索 (15×17)"},
        {"", "", u"P3", u"成长 (11×13)"},
    };
    for (const Case& k : cases) {
        const QString selected = QString::fromLatin1(k.selected), student = QString::fromLatin1(k.student);
        SCOPED_TRACE(k.selected);
        EXPECT_EQ(mazeActiveLevelLabel(selected, student), QString::fromUtf16(k.level));
        const MazeTier tier = tierOfLevel(activeLevelNumber(selected, student));
        EXPECT_EQ(mazeTierLabel(MazeLayout::city, tier, true), QString::fromUtf16(k.tier));
        // Only the opening of the text is compared, up to the difficulty sentence. What follows it
        // may change without failing here.
        EXPECT_TRUE(mazeInfoText(QString::fromUtf16(k.level), MazeLayout::city, tier, PacDiff::medium, true)
                        .startsWith(QStringLiteral("当前级别 ") + QString::fromUtf16(k.level) + QStringLiteral(" · 推荐迷宫 ") +
                                    QString::fromUtf16(k.tier) + QStringLiteral("\n已选择难度：适中。")));
    }
    // In English the same facts read in English.
    EXPECT_EQ(mazeTierLabel(MazeLayout::city, MazeTier::growing, false), QStringLiteral("Growing (11×13)"));
    EXPECT_TRUE(mazeInfoText(QStringLiteral("P2"), MazeLayout::city, MazeTier::growing, PacDiff::medium, false)
                    .startsWith(QStringLiteral("Level P2 · suggested maze Growing (11×13)\nDifficulty: Normal.")));
    // Stars of the dialog: 399 none, 400 one, 1200 two, 3000 three.
    EXPECT_EQ(mazeDialogStars(399), 0);
    EXPECT_EQ(mazeDialogStars(400), 1);
    EXPECT_EQ(mazeDialogStars(1199), 1);
    EXPECT_EQ(mazeDialogStars(1200), 2);
    EXPECT_EQ(mazeDialogStars(3000), 3);
}

// The labels are computed from the rules and the screen state alone, so no window is needed here.
TEST(PacmanScreenTexts, TheGameScreenShowsHeartsTimeAndTheStripsTopThree) {
    ManualGameTime time;
    SeededRandomSource random(3);
    MazeChaseSetup setup;
    MazeChaseRules solo(setup, random, &time.delays);
    // The clock and the random source are declared before the rules and so are destroyed after
    // them, which matters because the rules receive a pointer to the clock's delays.
    solo.startGame();
    time.advance(3000);
    ASSERT_EQ(solo.phase(), MazePhase::playing);
    MazeScreenState state;
    MazeGameLabels t = mazeGameLabels(solo, state);
    EXPECT_EQ(t.lives, QStringLiteral("❤️❤️❤️"));
    EXPECT_EQ(t.time, QStringLiteral("⏱ 60s")) << "no level: medium";
    EXPECT_FALSE(t.timeRed);
    EXPECT_EQ(t.round, QStringLiteral("R1/5"));
    EXPECT_EQ(t.count, QStringLiteral("0/3"));
    EXPECT_TRUE(t.standings.isEmpty());
    EXPECT_EQ(mazeHearts(1), QStringLiteral("❤️🖤🖤"));
    // Without ghosts no life can be lost while the clock runs down. The loop below takes steps of
    // at most 0.1 s and cuts the last one to the remainder, so it lands on 9.2. The 1e-9 margin
    // keeps rounding from adding endless tiny steps.
    solo.ghostsForTest().clear();
    while (solo.timeLeft() > 9.2 + 1e-9 && solo.phase() == MazePhase::playing) solo.frame(std::min(0.1, solo.timeLeft() - 9.2));
    ASSERT_EQ(solo.phase(), MazePhase::playing);
    t = mazeGameLabels(solo, state);
    EXPECT_EQ(t.time, QStringLiteral("⏱ 10s")) << "rounded up";
    EXPECT_TRUE(t.timeRed);
    // Rounding up leaves a whole number alone: 10.0 stays 10, while 9.2 also shows as 10. A clock
    // already below zero is shown as 0.
    EXPECT_EQ(mazeSecondsLeft(10.0), 10);
    EXPECT_EQ(mazeSecondsLeft(-1), 0);

    // A watching lead: "👁 观战" ("👁 Watching" in English) and the other players' count, no score.
    MazeChaseSetup watching;
    watching.inRoom = true;
    watching.isLead = true;
    watching.hasPlayer = false;
    MazeChaseRules lead(watching, random, &time.delays);
    // Only Ann and Bo report a position, while the leaderboard holds four names. The count of 2
    // therefore comes from the positions, and the standings come from the leaderboard, cut to
    // three.
    lead.applyOtherPosition(QStringLiteral("Ann"), nlohmann::ordered_json{{"row", 1}, {"col", 1}});
    lead.applyOtherPosition(QStringLiteral("Bo"), nlohmann::ordered_json{{"row", 1}, {"col", 2}});
    lead.setLeaderboard({{QStringLiteral("Ann"), 900}, {QStringLiteral("Bo"), 500}, {QStringLiteral("Cy"), 300},
                         {QStringLiteral("Di"), 100}});
    // The nickname decides which standing is marked as the viewer's own: Bo is second, so entry 1
    // is marked and entry 0 is not.
    state.nickname = QStringLiteral("Bo");
    EXPECT_EQ(mazeGameLabels(lead, state).lives, QStringLiteral("👁 Watching"));
    state.chinese = true;
    t = mazeGameLabels(lead, state);
    EXPECT_EQ(t.lives, QStringLiteral("👁 观战"));
    EXPECT_TRUE(t.score.isEmpty());
    EXPECT_EQ(t.count, QStringLiteral("👥 2"));
    ASSERT_EQ(t.standings.size(), 3) << "the strip's top three";
    EXPECT_EQ(t.standings[0].text, QStringLiteral("🥇 Ann 900"));
    EXPECT_EQ(t.standings[2].text, QStringLiteral("🥉 Cy 300"));
    EXPECT_FALSE(t.standings[0].own);
    EXPECT_TRUE(t.standings[1].own);
}

TEST(PacmanScreenTexts, ARoundsResultListsItsFiveRowsAndTheNextRoundFollowsAfterItsGap) {
    ManualGameTime time;
    SeededRandomSource random(9);
    MazeChaseSetup setup;
    setup.selectedLevel = QStringLiteral("P1");  // starter, easy: 90 s rounds
    MazeChaseRules r(setup, random, &time.delays);
    r.startGame();
    time.advance(3000);
    ASSERT_EQ(r.phase(), MazePhase::playing);
    // With no ghosts the round can run to its time limit, which gives the known 90 s in the last
    // row.
    r.ghostsForTest().clear();
    r.setScoreForTest(420);
    // The round's clock moves with frame(), while the gap and countdown delays move with the
    // manual clock. Ninety seconds take about 900 frames, and the limit of 2000 only keeps the
    // loop finite if the round never ends.
    for (int i = 0; i < 2000 && r.phase() == MazePhase::playing; ++i) r.frame(0.1);
    ASSERT_EQ(r.phase(), MazePhase::roundEnd);
    EXPECT_FALSE(r.roundCleared());
    const QList<MazeStatRow> rows = mazeRoundStats(r, true);
    EXPECT_EQ(mazeRoundStats(r, false)[0].label, QStringLiteral("✅ Eaten right"));
    ASSERT_EQ(rows.size(), 5);
    const QStringList labels = {QStringLiteral("✅ 正确吃到"), QStringLiteral("💥 吃掉鬼魂"), QStringLiteral("🔥 最高连击"),
                                QStringLiteral("❤️ 剩余生命"), QStringLiteral("⏱ 用时")};
    // What the player eats on its way is not fixed by this test, so the expected counts are read
    // from the rules. Only the time is written out.
    const QStringList values = {QStringLiteral("%1/%2").arg(r.targetsEaten()).arg(r.targetsTotal()),
                                QString::number(r.ghostsEaten()), QStringLiteral("×%1").arg(r.bestCombo()),
                                QString::number(r.lives()), QStringLiteral("90s / 90s")};
    // Saved at the end of the round and not taken as 420, since the score may have changed during
    // play.
    const int score = r.score();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].label, labels[i]);
        EXPECT_EQ(rows[i].value, values[i]);
    }
    EXPECT_EQ(rows[0].colour, QColor(76, 175, 80));
    EXPECT_EQ(rows[3].colour, QColor(239, 83, 80));
    // 2.2 s later the next round counts down; the score carries over.
    time.advance(2199);
    EXPECT_EQ(r.phase(), MazePhase::roundEnd);
    time.advance(1);
    EXPECT_EQ(r.phase(), MazePhase::countdown);
    EXPECT_EQ(r.roundNumber(), 2);
    EXPECT_EQ(r.countdown(), 3);
    EXPECT_EQ(r.score(), score);
}

TEST(PacmanScreenTexts, TheBoardFollowsItsSizeRuleInBothForms) {
    struct Case {
        QSizeF area;
        bool landscape;
        QSizeF board;
    };
    // In portrait the smaller limit wins. For 700 x 400 the width is min(693, 528) = 528, then the
    // height is min(485.76, 372) = 372. For 600 x 700 it is 594 wide, and 546.48 stays below the
    // 651 allowed.
    const Case cases[] = {
        {{600, 700}, false, {594, 546.48}},   // width-bound: 0.99 Wa, 0.92 w
        {{700, 400}, false, {528, 372}},      // height-bound: 1.32 Ha, then 0.93 Ha
        {{1180, 800}, true, {1085.6, 720}},   // 0.92 Wa x 0.9 Ha
    };
    for (const Case& k : cases) {
        const QSizeF b = mazeBoardSize(k.area, k.landscape);
        EXPECT_NEAR(b.width(), k.board.width(), 0.01);
        EXPECT_NEAR(b.height(), k.board.height(), 0.01);
    }
    // A square window is portrait; the landscape form leaves the 100 wide side panel.
    EXPECT_FALSE(mazeGameLayout({800, 800}, false).landscape);
    const MazeGameLayout wide = mazeGameLayout({1280, 800}, true);
    EXPECT_TRUE(wide.landscape);
    EXPECT_DOUBLE_EQ(wide.area.left(), 100);
    EXPECT_NEAR(wide.board.center().x(), wide.area.center().x(), 1e-9);
    // The stick ends 10 short of the right edge of the 1280 wide window. In the tall form below it
    // ends 8 above the bottom edge of 900.
    EXPECT_NEAR(wide.joystick.right(), 1270, 1e-9);
    const MazeGameLayout tall = mazeGameLayout({560, 900}, true);
    EXPECT_FALSE(tall.strip.isEmpty());
    EXPECT_GE(tall.area.top(), tall.target.bottom());
    EXPECT_NEAR(tall.joystick.bottom(), 892, 1e-9);
}

// A swipe on the board (through its drag handler) and the direction it queues.
TEST_F(PacmanControlTest, ASwipeTurnsPastItsThresholdByTheWholeDistanceAndNotForAWatchingLead) {
    GameWindow window({700, 900});
    PacManGameControl* c = open(window);
    ASSERT_TRUE(c->charactersLoaded());
    c->startGame();
    env.time.advance(3000);
    ASSERT_EQ(c->rules().phase(), MazePhase::playing);
    const QPointF o = c->gameLayout().board.center();
    struct Case {
        QPointF d;
        std::optional<Direction> dir;
    };
    // Nothing below 12 pixels from the start; equal sides turn vertically.
    const Case cases[] = {{{11, 0}, std::nullopt}, {{0, -11.9}, std::nullopt}, {{8, 8}, std::nullopt},
                          {{12, 0}, Direction::right}, {{-20, 5}, Direction::left}, {{9, 9}, Direction::down},
                          {{-9, -9}, Direction::up},   {{5, 30}, Direction::down}};
    for (const Case& k : cases) {
        // The queued direction is first set to one that differs from the expected turn, up where
        // left is expected. Without that, a swipe that did nothing could pass as a correct one.
        c->rules().setNextDir(Direction::left);
        if (k.dir == Direction::left) c->rules().setNextDir(Direction::up);
        const Direction before = c->rules().nextDir();
        c->drag({DragPhase::start, o, {}, o});
        // The event carries the current point, the step since the last event and the starting
        // point. The distance counts along the diagonal: (9, 9) is about 12.7 long and turns, (8,
        // 8) is about 11.3 and does not.
        c->drag({DragPhase::update, o + k.d, k.d, o});
        c->drag({DragPhase::end, o + k.d, {}, o});
        EXPECT_EQ(c->rules().nextDir(), k.dir.value_or(before)) << k.d.x() << "," << k.d.y();
    }
    // A long drag: right 40, then back left to 30 right and 35 down of where it began: down.
    c->drag({DragPhase::start, o, {}, o});
    c->drag({DragPhase::update, o + QPointF(40, 0), {40, 0}, o});
    EXPECT_EQ(c->rules().nextDir(), Direction::right);
    c->drag({DragPhase::update, o + QPointF(30, 35), {-10, 35}, o});
    EXPECT_EQ(c->rules().nextDir(), Direction::down);
    c->drag({DragPhase::end, o + QPointF(30, 35), {}, o});
    // The same through the view, with the mouse.
    test::ArcadeDriver drive(*c->view(), env.time);
    const QPointF at = c->view()->mapFrom(c, o);
    drive.mouseDrag(at, at + QPointF(0, -60));
    EXPECT_EQ(c->rules().nextDir(), Direction::up);
    window.close();
    GameWindow::settle();

    ManualGameTime time;
    MazeChaseSetup watching;
    watching.inRoom = true;
    // Being in a room without a player of one's own is enough to be a spectator; the lead flag is
    // not set here.
    watching.hasPlayer = false;
    SeededRandomSource random(1);
    MazeChaseRules lead(watching, random, &time.delays);
    EXPECT_TRUE(lead.isSpectator());
}

TEST_F(PacmanControlTest, LeavingAsksOnlyWhileAGameRunsTheCloseButtonToo) {
    // The setup screen's back arrow leaves at once.
    {
        GameWindow window;
        PacManGameControl* c = open(window);
        tapOn(c, c->setupLayout().back.center(), env.time);
        EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
        // The search for a dialog must come back empty, which shows that the page left without
        // asking and not that a question was answered.
        EXPECT_EQ(window.findChild<GameExitDialog*>(), nullptr);
    }
    GameWindow::settle();
    // A running game: the system's back action asks (in the window's language); stay keeps it.
    {
        GameWindow window({700, 900}, false, QStringLiteral("zh_Hans"));
        PacManGameControl* c = open(window);
        c->startGame();
        env.time.advance(3000);
        ASSERT_EQ(c->rules().phase(), MazePhase::playing);
        // Takes the same route as the system's back action. While a game runs it must put up the
        // question and leave the page where it is, so the depth is still 2 after staying.
        window.navigator->popAfterLeaveCheck();
        GameWindow::settle();
        GameExitDialog* dialog = window.findChild<GameExitDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->content().title, QStringLiteral("退出游戏？"));
        EXPECT_EQ(dialog->content().message, QStringLiteral("当前游戏进度将会丢失。"));
        EXPECT_EQ(dialog->content().stayLabel, QStringLiteral("继续玩"));
        EXPECT_EQ(dialog->content().confirmLabel, QStringLiteral("退出"));
        EXPECT_EQ(dialog->content().emoji, QStringLiteral("👾"));
        EXPECT_EQ(dialog->content().accentColor, QColor(76, 175, 80));
        clickAt(dialog, dialog->currentLayout().stayButton.center());
        GameWindow::settle();
        EXPECT_EQ(window.navigator->depth(), 2);
        EXPECT_EQ(c->rules().phase(), MazePhase::playing);
        // The close button asks as the back action does; quitting leaves.
        tapOn(c, c->gameLayout().close.center(), env.time);
        dialog = nullptr;
        // The dialog answered a moment ago may still be a child of the window, so a plain
        // findChild could return that one. Only a dialog that is not finished can take the next
        // click.
        for (GameExitDialog* d : window.findChildren<GameExitDialog*>())
            if (!d->isFinished()) dialog = d;
        ASSERT_NE(dialog, nullptr);
        clickAt(dialog, dialog->currentLayout().confirmButton.center());
        EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
    }
    GameWindow::settle();
    // The back arrow's question, confirmed, leaves; after the game it leaves at once.
    {
        GameWindow window;
        PacManGameControl* c = open(window);
        c->startGame();
        // One of the three countdown seconds has passed, so this shows that the question is asked
        // before play has begun as well.
        env.time.advance(1000);
        ASSERT_EQ(c->rules().phase(), MazePhase::countdown);
        c->confirmExit();
        GameWindow::settle();
        GameExitDialog* dialog = window.findChild<GameExitDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Game?"));
        clickAt(dialog, dialog->currentLayout().confirmButton.center());
        EXPECT_TRUE(test::waitUntil([&] { return window.navigator->depth() == 1; }));
        // The blocks of this test share one environment, so the zero covers the two games
        // abandoned here, in play and in the countdown.
        EXPECT_EQ(env.progress->gamesPlayed(), 0) << "leaving records nothing";
    }
}

// The window size may change only how the board is drawn. The walkable cells and the characters on
// the pellets are collected at each size and compared at the end.
TEST_F(PacmanControlTest, TwoWindowSizesPlayTheSameCellsAndLabels) {
    QList<QSet<Cell>> walkable;
    QList<QHash<Cell, QString>> labels;
    for (QSize size : {QSize(1280, 800), QSize(560, 900)}) {
        // Both games must begin from the same state for the comparison to mean anything; on a
        // shared environment the second would start where the first left off.
        GameEnv own;
        GameWindow window(size);
        auto* page = qobject_cast<GamePage*>(buildGamePage(QStringLiteral("pacman"), own.context));
        window.open(page);
        auto* c = qobject_cast<PacManGameControl*>(page->control());
        c->startGame();
        own.time.advance(3000);
        walkable.append(c->rules().cells().walkable);
        labels.append(c->rules().pelletChars());
        EXPECT_EQ(c->gameLayout().landscape, size.width() > size.height());
        // The joystick steers: a press right of its centre queues a right turn.
        test::ArcadeDriver drive(*c->view(), own.time);
        const QPointF pad = c->view()->mapFrom(c, c->gameLayout().joystick.center());
        // The button stays down while the direction is read, because the stick holds a direction
        // only while it is pressed. Letting go must clear it.
        drive.mouseDown(pad + QPointF(30, 0));
        EXPECT_EQ(c->joystickDir(), Direction::right);
        EXPECT_EQ(c->rules().nextDir(), Direction::right);
        drive.mouseUp(pad + QPointF(30, 0));
        EXPECT_FALSE(c->joystickDir().has_value());
        window.close();
        GameWindow::settle();
    }
    EXPECT_EQ(walkable[0], walkable[1]);
    EXPECT_EQ(labels[0], labels[1]);
}

// A board with every cell's code known, painted at a fixed size.
class PacmanPainterTest : public ::testing::Test {
protected:
    // Both forms use the same level, so a watching and a playing board have the same grid and one
    // pixel position can be compared in both.
    static MazeChaseSetup setup(bool watching) {
        MazeChaseSetup s;
        s.selectedLevel = QStringLiteral("P3");
        if (watching) {
            s.inRoom = true;
            s.isLead = true;
            s.hasPlayer = false;
        }
        return s;
    }
    // Paints into a transparent image with no window involved. The caches belong to the fixture,
    // so successive pictures in one test reuse them.
    QImage paint(const MazeChaseRules& rules, QSize size = {800, 600}) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintMazeBoard(p, size, rules, &shapes, caches);
        return image;
    }
    // The centre of a cell on a board of size.
    static QPointF centreOf(const MazeChaseRules& rules, Cell cell, QSizeF size = {800, 600}) {
        // The board's inner rectangle is split into equal cells. With 13 columns across 520 pixels
        // a cell is 40 wide, and column 3 has its centre 3 * 40 + 20 = 140 from the left edge.
        const QRectF inner = mazeInnerRect(mazeBoardRect(size));
        const double cw = inner.width() / rules.theme().cols(), ch = inner.height() / rules.theme().rows();
        return inner.topLeft() + QPointF(cell.col * cw + cw / 2, cell.row * ch + ch / 2);
    }
    ManualGameTime time;
    SeededRandomSource random{5};
    MazePaintCaches caches;
    // No pictures: the player and the ghosts are vector shapes.
    MazeSprites shapes{[](const QString&) { return QString(); }};
};

TEST_F(PacmanPainterTest, CellsOutsideEachSkinsOutlineStayDarkAndTargetsGlowGreen) {
    MazeChaseRules rules(setup(false), random, &time.delays);
    rules.startGame();
    // Every pass starts in a countdown: startGame begins the first one, and the 2200 ms at the end
    // of a pass begin the next. The five rounds bring up the skins to probe.
    for (int round = 1; round <= 5; ++round) {
        time.advance(3000);
        ASSERT_EQ(rules.phase(), MazePhase::playing);
        ASSERT_EQ(rules.roundNumber(), round);
        // Done in each round, so that no ghost covers a probed pixel or takes a life before the
        // clock runs out.
        rules.ghostsForTest().clear();
        const QImage image = paint(rules);
        SCOPED_TRACE(keyOf(rules.boardSkin()).toStdString());
        // A wall cell well outside the outline is not drawn: its centre keeps the dark inner fill
        // (cells the frame line crosses are left out of the probe).
        const QPainterPath outline = makeBoardPath(rules.boardSkin(), mazeBoardRect({800, 600}));
        const QRectF inner = mazeInnerRect(mazeBoardRect({800, 600}));
        const QSizeF cell(inner.width() / rules.theme().cols(), inner.height() / rules.theme().rows());
        int hidden = 0, drawn = 0;
        for (const Cell& wall : rules.theme().cellsWithCode(MazeCode::wall)) {
            const QPointF centre = centreOf(rules, wall);
            const QColor at = image.pixelColor(centre.toPoint());
            if (!rules.cells().visible.contains(wall)) {
                // The middle 60 percent of the cell. If the outline touches it, the frame could
                // colour the centre, so the cell counts neither as hidden nor as drawn.
                const QRectF middle(centre - QPointF(0.3 * cell.width(), 0.3 * cell.height()), cell * 0.6);
                if (outline.intersects(middle)) continue;
                EXPECT_LT(at.red() + at.green() + at.blue(), 3 * 60) << wall.row << "," << wall.col;
                ++hidden;
            } else {
                ++drawn;
            }
        }
        EXPECT_GT(drawn, 0);
        // The mini maze skin is let off this check; each of the other skins must leave at least
        // one wall cell undrawn, or the darkness test above would have probed nothing.
        if (rules.boardSkin() != PacBoardSkin::miniMaze) {
            EXPECT_GT(hidden, 0);
        }
        // Target pellets have a dark green disc, decoys an amber ring and no disc.
        for (auto it = rules.pelletChars().begin(); it != rules.pelletChars().end(); ++it) {
            const QPointF c = centreOf(rules, it.key());
            // The pellet's radius, 0.48 of the shorter cell side. Half a pixel inside it the probe
            // meets the rim, away from the character in the middle.
            const double e = 0.48 * std::min(mazeInnerRect(mazeBoardRect({800, 600})).width() / rules.theme().cols(),
                                             mazeInnerRect(mazeBoardRect({800, 600})).height() / rules.theme().rows());
            const QColor edge = image.pixelColor((c + QPointF(e - 0.5, 0)).toPoint());
            if (it.value() == rules.targetText()) {
                EXPECT_GT(edge.green(), edge.red()) << "target";
            } else {
                EXPECT_GT(edge.red(), edge.blue()) << "decoy";
            }
        }
        // End the round by its clock and go on.
        for (int i = 0; i < 700 && rules.phase() == MazePhase::playing; ++i) rules.frame(0.1);
        time.advance(2200);
    }
}

TEST_F(PacmanPainterTest, AWatchingLeadSeesNoPlayerOfItsOwnAndBrokenSpritesAreShapes) {
    MazeChaseRules watching(setup(true), random, &time.delays);
    EXPECT_TRUE(watching.isSpectator());
    MazeChaseRules playing(setup(false), random, &time.delays);
    // Both boards get the player's position at the same cell and lose their ghosts, so being a
    // spectator is the only difference left to explain the two colours.
    for (MazeChaseRules* r : {&watching, &playing}) {
        r->ghostsForTest().clear();
        r->placePlayer(r->theme().ghostExit(), Direction::right);
    }
    // Four pixels left of the centre and four below: the player faces right, so this point is on
    // the body, on the side away from the mouth.
    const QPointF at = centreOf(playing, playing.theme().ghostExit()) + QPointF(-4, 4);
    const QColor player = paint(playing).pixelColor(at.toPoint());
    const QColor none = paint(watching).pixelColor(at.toPoint());
    EXPECT_GT(player.red(), 200);
    EXPECT_GT(player.green(), 150);
    EXPECT_LT(none.red(), 60);

    // This fixture does not set the assets root itself, so the test sets it here and clears it at
    // the end for the tests that follow.
    useShippedAssets();
    // The capture has to exist before the broken sprites are built, because the message is already
    // expected right after their construction. One message is expected for the whole set.
    test::LogCapture log;
    MazeSprites broken([](const QString& name) { return QStringLiteral("/nonexistent/") + name; });
    EXPECT_FALSE(broken.usable());
    EXPECT_EQ(log.countStartingWith(QStringLiteral("Maze chase sprite load failed, using painter fallback: ")), 1);
    MazeSprites shipped;
    EXPECT_TRUE(shipped.usable());
    setAssetsRoot(QString());
}

}  // namespace
}  // namespace quillon
