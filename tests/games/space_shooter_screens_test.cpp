// The space shooter's screens around its field: the setup screen (its
// defaults, each option's own field, the difficulty rows, the forms by
// window size, the start), the play screen (the screen each phase shows,
// the badges, the cue and its chips, the landscape phone's compact switch,
// a room's monitor texts and role pill, the waiting screen), leaving (solo
// before, during and after a mission; in a room the room page decides), and
// the tuning panel (slider drags, presets, the pending line, the restart,
// the setting switched off under it, never in a room).

#include "app/app_state/lw_app_state.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/arcade/sprite_cache.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "app/loomwork/nav/leave_check.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/pages/card/game/game_hub/hub_launch_table.h"
#include "tests/games/game_env.h"
#include "tests/room/scripted_room_session.h"
#include "tests/support/arcade_driver.h"
#include "tests/support/test_helpers.h"

#include <QPainter>
#include <QStandardPaths>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using Screen = SpaceShooterControl::Screen;
using test::ArcadeDriver;
using test::GameEnv;
using test::GameWindow;
using test::ScriptedRoomSession;

// Returns the first leave question under the window that is still open, or null. An answered
// dialog can stay among the window's children until it is deleted, so finished ones are skipped.
// The tests rely on the null result to prove that no question was asked.
GameExitDialog* exitDialog(QWidget* window) {
    for (GameExitDialog* d : window->findChildren<GameExitDialog*>())
        if (!d->isFinished()) return d;
    return nullptr;
}

// Shared ground for the screen tests: one game environment, a scripted room and a manual timer
// source. solo() and member() build controls from it, and the tests drive them through their
// rules, their layout rectangles or real clicks.
class SpaceShooterScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The app state is one object for the whole test program, so whatever an earlier test left
        // in it has to go before the context points to it.
        LWAppState::resetForTests();
        env.context.appState = &LWAppState::instance();
    }
    void TearDown() override {
        GameWindow::settle();
        // The tuning tests switch this setting on in the shared app state, so it is switched off
        // after each test. This runs before the fixture's members are destroyed, so a control held
        // by the tuning fixture's window still exists here.
        LWAppState::instance().setDevGameAdjustModeEnabled(false);
    }
    // A control on its own (its window is itself), of the given size.
    std::unique_ptr<SpaceShooterControl> solo(QSize size) {
        SpaceShooterControl::Args args;
        args.size = size;
        args.suppressSoloDialog = true;
        return std::make_unique<SpaceShooterControl>(args, env.context);
    }
    // A room member's control on a scripted room.
    std::unique_ptr<SpaceShooterControl> member(QSize size, bool lead, bool player) {
        // The room holds Ann and Bo. A playing member is Bo, whether lead or pupil, and a watching
        // lead has no name at all. The room's state is set before the round controller is built on
        // the session.
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}));
        const std::optional<QString> name = player ? std::optional<QString>(QStringLiteral("Bo")) : std::nullopt;
        // Each call replaces the round controller of the call before. A control from an earlier
        // call keeps a plain pointer to the old one, so a test must destroy that control before it
        // calls member() again.
        rounds = std::make_unique<RoundController>(lead, name, session, 1, timers);
        SpaceShooterControl::Args args;
        args.size = size;
        args.isLead = lead;
        args.hasPlayer = player;
        args.nickname = name;
        args.suppressSoloDialog = true;
        args.hostRunsCountdown = true;
        args.roundController = rounds.get();
        return std::make_unique<SpaceShooterControl>(args, env.context);
    }
    void sendRound() {
        SeededRandomSource random(2);
        // The round comes from a separate rules object that plays the lead's part, not from the
        // control under test. The fixed seed 2 makes the same round on each run, in character mode
        // at the easy level.
        SpaceShooterRules lead(random);
        lead.configure(QStringLiteral("character"), QStringLiteral("easy"), {}, {});
        Json round = lead.buildRoundPayload({});
        round["round_index"] = 0;
        // The session hands the round on as a message from the lead, so a control gets it the way
        // a room member would. This is what takes a member's control off the waiting screen.
        session.fromLead("round_data", round);
    }

    GameEnv env;
    ScriptedRoomSession session;
    ManualTimerSource timers;
    // Declared after the session and the timers it was built on, so it is destroyed before them.
    // Keep this order.
    std::unique_ptr<RoundController> rounds;
};

// ---------------------------------------------------------------- setup

TEST_F(SpaceShooterScreensTest, TheSetupScreenOpensOnTheDefaultsAndEachOptionSetsOnlyItsField) {
    GameWindow window{{590, 600}};
    auto* control = qobject_cast<SpaceShooterControl*>(buildSoloGame(QStringLiteral("space_shooter"), env.context));
    ASSERT_NE(control, nullptr);
    window.open(control);
    ArcadeDriver driver(*control->view(), env.time);
    ASSERT_EQ(control->screen(), Screen::setup);
    const SpaceShooterRules& r = control->rules();
    // Reads the four choices afresh on each call, in a fixed order: 0 mode, 1 difficulty, 2 answer
    // rule, 3 theme. The number in each case below is an index into this list.
    auto choices = [&r] { return QStringList{r.mode(), r.difficulty(), r.answerRule(), r.theme()}; };
    EXPECT_EQ(choices(), (QStringList{"character", "very_easy", "shoot_correct", "nebula"}));

    // Each case pairs an option with the index and value it must set. The option is a function of
    // the layout and not a stored rectangle, because scrolling moves it. The last value chosen for
    // each index is what the started mission must have: pinyin, medium, shoot_wrong and deep.
    const std::vector<std::pair<std::function<QRectF(const SpaceShooterControl::Layout&)>, std::pair<int, const char*>>>
        cases{
            {[](const auto& l) { return l.modeTiles[2]; }, {0, "ci"}},
            {[](const auto& l) { return l.modeTiles[1]; }, {0, "pinyin"}},
            {[](const auto& l) { return l.difficultyCards[2]; }, {1, "medium"}},
            {[](const auto& l) { return l.answerChips[1]; }, {2, "shoot_wrong"}},
            {[](const auto& l) { return l.themeChips[2]; }, {3, "aurora"}},
            {[](const auto& l) { return l.themeChips[1]; }, {3, "deep"}},
            {[](const auto& l) { return l.themeChips[1]; }, {3, "deep"}},  // the selected one again
        };
    for (const auto& [option, expected] : cases) {
        SCOPED_TRACE(expected.second);
        const QStringList before = choices();
        QRectF at = option(control->layout());
        // Scrolled into sight first when it lies below the scroll window.
        const QRectF view = control->layout().scrolls[SpaceShooterControl::setupMain].viewport;
        // One turn of the wheel per pass, until the option ends at least 2 px above the viewport's
        // lower edge. The loop only scrolls down and only looks at the lower edge, so the cases
        // run roughly from the top of the form to its end. A new case should keep to that order.
        while (at.bottom() > view.bottom() - 2) {
            QWheelEvent wheel(view.center(), control->mapToGlobal(view.center()), {}, {0, -120}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(control, &wheel);
            const QRectF next = option(control->layout());
            // The wheel no longer moved the option, so the form is at its end. Without this stop
            // the loop would never finish for an option that cannot rise far enough.
            if (next == at) break;
            at = next;
        }
        driver.click(at.center());
        // The expected list is the earlier one with a single entry replaced. Comparing all four
        // entries also catches an option that changes a neighbour's field.
        QStringList after = before;
        after[expected.first] = QString::fromLatin1(expected.second);
        EXPECT_EQ(choices(), after);
    }
    EXPECT_EQ(control->screen(), Screen::setup) << "choosing starts nothing";
    driver.click(control->layout().start.center());
    EXPECT_EQ(r.phase(), ShooterPhase::playing);
    EXPECT_EQ(control->screen(), Screen::standard);
    EXPECT_EQ(r.mode(), QStringLiteral("pinyin"));
    EXPECT_EQ(r.answerRule(), QStringLiteral("shoot_wrong"));
    EXPECT_EQ(r.theme(), QStringLiteral("deep"));
    // 36 targets from the row plus one mini-boss make 37, so the size of the target list is not
    // always the row's target count.
    EXPECT_EQ(int(r.targets().size()), 36 + 1) << "the medium row's targets and its mini-boss";
    EXPECT_TRUE(control->view()->hasFocus()) << "the keys reach the game";
}

TEST_F(SpaceShooterScreensTest, PickingADifficultyLoadsItsRowAndTheStartUsesIt) {
    auto control = solo({700, 900});
    // The level goes from hard to very_easy and back to hard, so the values must both fall and
    // rise again: 42, 10 and 42 targets, 3, 7 and 3 lives. A row that only partly replaced the one
    // before would show up here or at the start.
    control->chooseDifficulty(QStringLiteral("hard"));
    EXPECT_EQ(control->rules().tuning().targetCount, 42);
    EXPECT_EQ(control->rules().tuning().initialLives, 3);
    EXPECT_EQ(control->rules().tuning().roundSeconds, 64);
    control->chooseDifficulty(QStringLiteral("very_easy"));
    EXPECT_EQ(control->rules().tuning().targetCount, 10);
    EXPECT_EQ(control->rules().tuning().initialLives, 7);
    EXPECT_EQ(control->rules().tuning().roundSeconds, 76);
    control->chooseDifficulty(QStringLiteral("hard"));
    control->startSoloGame();
    // The mission must carry the row's own numbers: 42 targets with no extra one on top, 3 lives
    // and 64 seconds still to run.
    EXPECT_EQ(control->rules().targets().size(), 42u);
    EXPECT_EQ(control->rules().lives(), 3);
    EXPECT_DOUBLE_EQ(control->rules().timeLeft(), 64);
}

TEST_F(SpaceShooterScreensTest, TheSetupFormFollowsTheWindowAndNothingOverlaps) {
    // The form has two independent marks: landscape or portrait, and compact or not.
    struct Case {
        QSize size;
        bool landscape, compact;
    };
    // In these cases the windows wider than tall take the landscape form, and of those the ones
    // 500 px high or less are compact. The portrait windows are not compact, even at 360 px wide.
    for (const Case& c : {Case{{1280, 800}, true, false}, Case{{900, 500}, true, true}, Case{{700, 900}, false, false},
                          Case{{844, 390}, true, true}, Case{{560, 900}, false, false}, Case{{480, 300}, true, true},
                          Case{{360, 640}, false, false}}) {
        SCOPED_TRACE(c.size.width());
        auto control = solo(c.size);
        const SpaceShooterControl::Layout& l = control->layout();
        EXPECT_EQ(l.screen, Screen::setup);
        EXPECT_EQ(l.setupLandscape, c.landscape);
        EXPECT_EQ(l.compact, c.compact);
        const QRectF screen(QPointF(), QSizeF(c.size));
        EXPECT_TRUE(screen.contains(l.start));
        // Only the portrait form is held to this. In landscape the condition is false whatever the
        // rectangles are, so the start button may share space with the scroll viewport there.
        EXPECT_FALSE(l.start.intersects(l.scrolls[SpaceShooterControl::setupMain].viewport) && !c.landscape);
        // Mode tiles are stacked downwards and may touch but not overlap. Writing i + 1 < size()
        // instead of i < size() - 1 matters because the size is unsigned: for an empty list the
        // subtraction would wrap round to a huge number.
        for (size_t i = 0; i + 1 < l.modeTiles.size(); ++i) EXPECT_LE(l.modeTiles[i].bottom(), l.modeTiles[i + 1].top());
        for (size_t i = 0; i + 1 < l.difficultyCards.size(); ++i)
            EXPECT_LE(l.difficultyCards[i].right(), l.difficultyCards[i + 1].left());
        EXPECT_GT(l.difficultyCards[3].width(), 40);
    }
}

TEST_F(SpaceShooterScreensTest, TheSetupArtIsThePictureWhenItReadsAndTheRocketOtherwise) {
    auto control = solo({700, 900});
    // Whether the build ships the picture or not, the screen paints; a failed read keeps the rocket.
    QImage image(control->size(), QImage::Format_ARGB32_Premultiplied);
    // The picture is never filled or looked at; it only gives the screen something to paint on.
    // Painting twice also runs the screen once the first paint has settled whether the art could
    // be read.
    QPainter p(&image);
    control->paintScreen(p);
    control->paintScreen(p);
    p.end();
    // A fresh cache tells whether this build can read the picture, and the control must have come
    // to the same answer. The test therefore holds with the picture and without it.
    SpriteCache shipped;
    EXPECT_EQ(control->setupArtLoaded(),
              shipped.has(QStringLiteral("assets/images/game_ui/space_shooter/icon_space_shooter.png")));
}

// ---------------------------------------------------------------- the play screen

TEST_F(SpaceShooterScreensTest, EachPhaseShowsItsScreen) {
    auto soloControl = solo({1280, 800});
    EXPECT_EQ(soloControl->screen(), Screen::setup);
    soloControl->startSoloGame();
    EXPECT_EQ(soloControl->screen(), Screen::standard);
    // The mission is ended directly through the rules. An ended solo mission must not fall back to
    // the setup screen.
    soloControl->rules().finish(true);
    EXPECT_EQ(soloControl->screen(), Screen::standard) << "the veil over the field";

    auto pupil = member({844, 390}, false, true);
    EXPECT_EQ(pupil->screen(), Screen::waiting);
    // The waiting screen has no field, so its rectangle is empty until a round arrives.
    EXPECT_TRUE(pupil->layout().field.isEmpty());
    sendRound();
    EXPECT_EQ(pupil->screen(), Screen::landscapePhone);
    // The stop signal is raised on the round controller itself, without a message through the
    // session.
    emit rounds->onRoundStop();
    EXPECT_EQ(pupil->screen(), Screen::landscapePhone) << "the stopped round stays on the field";

    // The same started mission at four sizes: of these only 844 by 390 gives the landscape phone
    // screen, while the tall 700 by 900 window shares the standard screen with the wide ones.
    for (const auto& [size, screen] : {std::pair{QSize(1280, 800), Screen::standard}, std::pair{QSize(700, 900), Screen::standard},
                                       std::pair{QSize(844, 390), Screen::landscapePhone}, std::pair{QSize(1600, 1000), Screen::standard}}) {
        auto c = solo(size);
        c->startSoloGame();
        EXPECT_EQ(c->screen(), screen) << size.width();
    }
}

TEST_F(SpaceShooterScreensTest, BadgesCueAndChipsShowTheStateAndChangeOnlyWithIt) {
    auto control = solo({1280, 800});
    control->startSoloGame();
    SpaceShooterRules& r = control->rules();
    // The control's own round is taken as a payload and applied again with another length, which
    // sets the clock to an exact value without running frames.
    Json round = r.buildRoundPayload({});
    // 79.01 must show as 80s: the badge rounds up, where rounding to the nearest second would give
    // 79s. Time that is left is thus never shown as less than it is, and 0s appears only when
    // nothing is left.
    round["roundSeconds"] = 79.01;
    r.applyRoundPayload(round);
    EXPECT_EQ(control->timeText(), QStringLiteral("80s"));
    round["roundSeconds"] = 0;
    r.applyRoundPayload(round);
    EXPECT_EQ(control->timeText(), QStringLiteral("0s"));
    EXPECT_EQ(control->livesText(), QString::number(r.lives()));
    EXPECT_EQ(control->scoreText(), QStringLiteral("0"));

    EXPECT_EQ(control->cueHeading(), QStringLiteral("Shoot This (right answer)"));
    EXPECT_EQ(control->chipTexts(), QStringList{QStringLiteral("Wave 1/3")});
    // The Pierce time is stored although no chip shows it under shoot_correct. The same 4.8
    // seconds turn up below as soon as the rule is shoot_wrong, so the rule hides the chip and
    // does not clear the value.
    r.setPierce(4.8);
    EXPECT_EQ(control->chipTexts(), QStringList{QStringLiteral("Wave 1/3")}) << "no Pierce under shoot_correct";
    // The second value is the shield and the fourth the drone. 0.04 seconds round to 0.0s in the
    // text, yet the chip is still there: it depends on the time itself, not on the rounded text.
    r.setEffects(0, 5.2, 0, 0.04, 0);
    EXPECT_EQ(control->chipTexts(), (QStringList{"Wave 1/3", "Shield 5.2s", "Drone 0.0s"}));

    // The answer rule is changed in the middle of the mission, and both the heading and the chips
    // must follow at once. Chips keep a fixed order, with Pierce between the wave and the shield.
    control->chooseAnswerRule(QStringLiteral("shoot_wrong"));
    EXPECT_EQ(control->cueHeading(), QStringLiteral("Avoid This (right answer)"));
    EXPECT_EQ(control->cueHeading(true), QStringLiteral("Avoid This"));
    EXPECT_EQ(control->chipTexts(), (QStringList{"Wave 1/3", "Pierce 4.8s", "Shield 5.2s", "Drone 0.0s"}));
    // With the times back at zero only the wave chip is left, so the expired effects must not stay
    // behind as 0.0s.
    r.setEffects(0, 0, 0, 0, 0);
    r.setPierce(0);
    EXPECT_EQ(control->chipTexts(), QStringList{QStringLiteral("Wave 1/3")});
}

TEST_F(SpaceShooterScreensTest, OnlyTheFieldAndThePartsWhoseTextChangedRepaintOnAFrame) {
    for (const QSize size : {QSize(1280, 800), QSize(844, 390)}) {
        SCOPED_TRACE(size.width());
        auto control = solo(size);
        control->startSoloGame();
        const SpaceShooterControl::Layout& l = control->layout();
        const QRegion field(l.field.toAlignedRect());
        // The first call only brings the remembered texts up to date, and its result is dropped.
        // From then on a call returns the field plus the parts that changed since the call before.
        control->frameRegion(control->size());
        EXPECT_EQ(control->frameRegion(control->size()), field) << "a frame where only the field moves";
        SpaceShooterRules& r = control->rules();
        struct Case {
            std::function<void()> change;
            QRectF part;
        };
        // Each case holds a change and the part that shows it. The part's rectangle is copied when
        // the table is built, before any of the changes has run.
        const Case cases[] = {
            {[&r] { r.setLives(r.lives() - 1); }, l.livesBadge},
            {[&r] { r.setEffects(0, 3, 0, 0, 0); }, l.chips},
            {[&r] { r.setAimAngle(30); }, l.rail},
        };
        for (const Case& c : cases) {
            c.change();
            const QRegion region = control->frameRegion(control->size());
            // The middle of the changed part must be in the region and the middle of the score
            // badge must not. This would catch a frame that simply repaints the whole window.
            EXPECT_TRUE(region.contains(c.part.center().toPoint()));
            EXPECT_FALSE(region.contains(l.scoreBadge.center().toPoint())) << "the score stayed";
            // Asking again without a change gives the bare field, so the first call has taken note
            // of the new text. If it had not, the part would be repainted on every frame.
            EXPECT_EQ(control->frameRegion(control->size()), field) << "repainted once";
        }
    }
}

TEST_F(SpaceShooterScreensTest, ANarrowPortraitPutsTheCueUnderTheBadges) {
    for (const QSize size : {QSize(360, 640), QSize(560, 900), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        auto control = solo(size);
        control->startSoloGame();
        const SpaceShooterControl::Layout& l = control->layout();
        // Even in the 360 px window the cue keeps at least 220 px and stays clear of the lives
        // badge.
        EXPECT_GE(l.cueBox.width(), 220);
        EXPECT_FALSE(l.cueBox.intersects(l.livesBadge));
        EXPECT_LE(l.livesBadge.right(), size.width());
        // From top to bottom the order is cue, field, bottom panel. Edges may touch, but the field
        // must still keep more than 200 px of height.
        EXPECT_LE(l.cueBox.bottom(), l.field.top());
        EXPECT_LE(l.field.bottom(), l.bottomPanel.top());
        EXPECT_GT(l.field.height(), 200);
    }
}

TEST_F(SpaceShooterScreensTest, TheLandscapePhoneTurnsCompactBelow390AndKeepsItsPartsApart) {
    // 389 and 390 sit on either side of the limit: exactly 390 is not yet compact. 320 and 420
    // check that the form holds further away from it.
    for (const auto& [height, compact] : {std::pair{389, true}, std::pair{390, false}, std::pair{420, false}, std::pair{320, true}}) {
        SCOPED_TRACE(height);
        auto control = solo({844, height});
        control->startSoloGame();
        const SpaceShooterControl::Layout& l = control->layout();
        EXPECT_EQ(l.screen, Screen::landscapePhone);
        EXPECT_EQ(l.compact, compact);
        EXPECT_EQ(l.movePad.width(), compact ? 88 : 108);
        // The parts form three columns. The left one has the badges above its scroll area, the
        // field is in the middle, and the right one runs downwards through prompt, chips, rail,
        // fire button and aim pad. Each comparison checks one pair of neighbours.
        EXPECT_LE(l.livesBadge.bottom(), l.scrolls[SpaceShooterControl::leftScroll].viewport.top());
        EXPECT_LE(l.scoreBadge.right(), l.field.left());
        EXPECT_LE(l.field.right(), l.prompt.left());
        EXPECT_LE(l.prompt.bottom(), l.chips.top());
        EXPECT_LE(l.chips.bottom(), l.rail.top());
        EXPECT_LE(l.rail.bottom(), l.fireButton.top());
        EXPECT_LE(l.fireButton.bottom(), l.aimPad.top());
        EXPECT_GT(l.field.width(), 300);
    }
}

TEST_F(SpaceShooterScreensTest, ARoomShowsTheWaitingScreenThenTheMonitorTextsAndRolePills) {
    auto watching = member({1280, 800}, true, false);
    EXPECT_EQ(watching->screen(), Screen::waiting);
    sendRound();
    EXPECT_EQ(watching->screen(), Screen::standard);
    EXPECT_EQ(watching->instructionTitle(), QStringLiteral("Monitor"));
    EXPECT_EQ(watching->instructionBody(), QStringLiteral("Students are playing; host does not join."));
    EXPECT_EQ(watching->rolePill(), QStringLiteral("Teacher Monitor"));
    // The control goes before the next member() call replaces the round controller it points to.
    // The same holds for the resets below.
    watching.reset();

    auto pupil = member({844, 390}, false, true);
    sendRound();
    EXPECT_EQ(pupil->instructionTitle(), QStringLiteral("Move / Aim / Fire"));
    EXPECT_EQ(pupil->rolePill(), QStringLiteral("Player"));
    EXPECT_FALSE(pupil->layout().movePad.isEmpty());
    pupil.reset();

    // A lead who also plays gets the plain Teacher pill; Teacher Monitor is kept for a lead
    // without a player.
    auto lead = member({844, 390}, true, true);
    sendRound();
    EXPECT_EQ(lead->rolePill(), QStringLiteral("Teacher"));
    lead.reset();

    auto monitor = member({844, 390}, true, false);
    sendRound();
    EXPECT_TRUE(monitor->layout().movePad.isEmpty()) << "no pads for a watching lead";
    EXPECT_TRUE(monitor->layout().fireButton.isEmpty());

    auto soloControl = solo({1280, 800});
    EXPECT_TRUE(soloControl->rolePill().isEmpty());
}

// ---------------------------------------------------------------- leaving

TEST_F(SpaceShooterScreensTest, SoloLeavingAsksOnlyDuringAMission) {
    GameWindow window{{590, 600}};
    auto* control = qobject_cast<SpaceShooterControl*>(buildSoloGame(QStringLiteral("space_shooter"), env.context));
    window.open(control);
    ArcadeDriver driver(*control->view(), env.time);
    // The depth with the game open. A completed leave is one less, and opening the next game
    // brings it back to this value, so the number serves for the whole test.
    const int depth = window.navigator->depth();

    // Before the mission: the back arrow leaves at once.
    driver.click(control->layout().back.center());
    // The leave is waited for, because it need not be complete when the click returns.
    ASSERT_TRUE(test::waitUntil([&] { return window.navigator->depth() == depth - 1; }));

    control = qobject_cast<SpaceShooterControl*>(buildSoloGame(QStringLiteral("space_shooter"), env.context));
    window.open(control, false);
    ArcadeDriver during(*control->view(), env.time);
    control->startSoloGame();
    during.click(control->layout().back.center());
    GameExitDialog* dialog = exitDialog(&window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->content().title, QStringLiteral("Quit Mission?"));
    // The mission stands still under the question: it cannot end there and pay.
    const double before = control->rules().elapsed();
    // The clock moves on while the question is open. The elapsed time must be exactly the same
    // afterwards, as not one frame may count.
    env.time.advance(120000);
    EXPECT_EQ(control->rules().elapsed(), before);
    EXPECT_EQ(control->rules().phase(), ShooterPhase::playing);
    test::clickAt(dialog, dialog->currentLayout().stayButton.center());
    GameWindow::settle();
    EXPECT_EQ(window.navigator->depth(), depth);
    env.time.advance(160);
    EXPECT_GT(control->rules().elapsed(), before) << "and goes on when the pupil stays";

    // The system's back action closes the question: staying.
    during.click(control->layout().back.center());
    // The dialog is looked up again after each click, since every question is a new dialog and the
    // answered one may still be a child of the window.
    dialog = exitDialog(&window);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    GameWindow::settle();
    EXPECT_EQ(window.navigator->depth(), depth);
    EXPECT_EQ(control->rules().phase(), ShooterPhase::playing);

    during.click(control->layout().back.center());
    dialog = exitDialog(&window);
    ASSERT_NE(dialog, nullptr);
    test::clickAt(dialog, dialog->currentLayout().confirmButton.center());
    ASSERT_TRUE(test::waitUntil([&] { return window.navigator->depth() == depth - 1; }));

    // After the mission: at once.
    control = qobject_cast<SpaceShooterControl*>(buildSoloGame(QStringLiteral("space_shooter"), env.context));
    window.open(control, false);
    control->startSoloGame();
    // Ended through the rules before the back arrow is pressed. From here on leaving must ask
    // nothing, just as before the start.
    control->rules().finish(false);
    ArcadeDriver after(*control->view(), env.time);
    after.click(control->layout().back.center());
    EXPECT_EQ(exitDialog(&window), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return window.navigator->depth() == depth - 1; }));
}

TEST_F(SpaceShooterScreensTest, InARoomTheBackRequestGoesToTheRoomPage) {
    GameWindow window{{590, 600}};
    auto pupil = member({590, 600}, false, true);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("room_page"));
    int asked = 0;
    LeaveCheck::install(page, [&asked]() -> QCoro::Task<bool> {
        ++asked;
        co_return false;
    });
    // The page becomes the control's Qt parent and will delete it, so the unique_ptr has to let go
    // of it. Otherwise the control would be deleted twice.
    pupil->setParent(page);
    SpaceShooterControl* control = pupil.release();
    window.open(page);
    sendRound();
    const int depth = window.navigator->depth();
    ArcadeDriver driver(*control->view(), env.time);
    driver.click(control->layout().back.center());
    GameWindow::settle();
    EXPECT_EQ(asked, 1) << "the room page's own check decides";
    EXPECT_EQ(exitDialog(&window), nullptr) << "never the shooter's own question";
    EXPECT_EQ(window.navigator->depth(), depth);
}

// ---------------------------------------------------------------- the tuning panel

TEST(SpaceShooterTuningSliderTest, DragsGiveStepsWithinTheRangeAndExactEnds) {
    struct Case {
        TuningSlider slider;
        double x, width, expected;
    };
    // Each case gives a position, a track width and the expected value. targetCount runs from 12
    // to 80, so on 680 px one step takes 10 px: 104 gives 22.4 and becomes 22, 105 gives 22.5 and
    // becomes 23. For initialLives, 36 of 70 px gives 1 + 3.6 = 4.6 and becomes 5. Positions
    // outside the track stop at the ends, so -50 gives 0.04 and 999 gives 0.16.
    const Case cases[] = {
        {TuningSlider::hitRadius, -50, 200, 0.04},        {TuningSlider::hitRadius, 999, 200, 0.16},
        {TuningSlider::hitRadius, 100, 200, 0.1},         {TuningSlider::targetCount, 0, 680, 12},
        {TuningSlider::targetCount, 680, 680, 80},        {TuningSlider::targetCount, 104, 680, 22},
        {TuningSlider::targetCount, 105, 680, 23},        {TuningSlider::initialLives, 0, 70, 1},
        {TuningSlider::initialLives, 70, 70, 8},          {TuningSlider::initialLives, 36, 70, 5},
        {TuningSlider::roundSeconds, -1, 98, 22},         {TuningSlider::roundSeconds, 98, 98, 120},
        {TuningSlider::roundSeconds, 48.6, 98, 71},       {TuningSlider::shipVisualAngleOffsetDeg, 0, 160, -120},
        {TuningSlider::shipVisualAngleOffsetDeg, 160, 160, 40}, {TuningSlider::driftAmplitude, 60, 120, 0.003},
        {TuningSlider::hitRadius, 10, 0, 0.123},  // no width: the value stays
    };
    for (const Case& c : cases) {
        const TuningSliderSpec& spec = tuningSlider(c.slider);
        SCOPED_TRACE(spec.label);
        // 0.123 is the value the slider has before the drag. It comes back only for a track
        // without width, where no position can be worked out.
        const double v = tuningSliderValue(spec, c.x, c.width, 0.123);
        EXPECT_NEAR(v, c.expected, 1e-9);
        if (spec.whole) {
            EXPECT_EQ(v, std::round(v));
        }
        EXPECT_GE(v, c.width > 0 ? spec.min : 0);
    }
    // A fractional slider shows three decimals, a whole one none.
    EXPECT_EQ(tuningSliderLine(tuningSlider(TuningSlider::hitRadius), 0.08), QStringLiteral("hitRadius: 0.080"));
    EXPECT_EQ(tuningSliderLine(tuningSlider(TuningSlider::initialLives), 5), QStringLiteral("initialLives: 5"));
}

// Adds a window with a solo mission whose tuning panel is switched on and unfolded. The driver
// works on the control's view, so it is declared after the window and destroyed before it.
class SpaceShooterTuningPanelTest : public SpaceShooterScreensTest {
protected:
    void open() {
        // The setting comes first and the mission is started before the panel is looked for. After
        // that the toggle is clicked, then the arrow that unfolds the sliders.
        LWAppState::instance().setDevGameAdjustModeEnabled(true);
        control = qobject_cast<SpaceShooterControl*>(buildSoloGame(QStringLiteral("space_shooter"), env.context));
        window.open(control);
        driver = std::make_unique<ArcadeDriver>(*control->view(), env.time);
        control->startSoloGame();
        ASSERT_TRUE(control->tuningPanelShown());
        driver->click(shown([this] { return control->layout().tuning.toggle; }).center());
        ASSERT_TRUE(control->rules().adjustMode());
        driver->click(shown([this] { return control->layout().tuning.arrow; }).center());
        ASSERT_TRUE(control->adjustPanelExpanded());
    }
    // Scrolls the bottom panel until r (read afresh) lies within it, then gives it back.
    QRectF shown(const std::function<QRectF()>& r) {
        const QRectF panel = control->layout().bottomPanel;
        // r is a function because each turn of the wheel moves the rectangle. The limit of 60 ends
        // the loop for a part that never fits: one taller than the panel would otherwise be
        // scrolled up and down for ever.
        for (int i = 0; i < 60 && (r().bottom() > panel.bottom() || r().top() < panel.top()); ++i) {
            const double dy = r().bottom() > panel.bottom() ? -120 : 120;
            QWheelEvent wheel(panel.center(), control->mapToGlobal(panel.center()), {}, {0, int(dy)}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(control, &wheel);
        }
        return r();
    }
    QRectF track(TuningSlider s) {
        // The tracks in the layout have the same order as tuningSliders(), so the index found
        // there serves for both. The loop has no end check: s must be one of the listed sliders.
        size_t i = 0;
        while (tuningSliders()[i].id != s) ++i;
        return shown([this, i] { return control->layout().tuning.sliderTracks[i]; });
    }
    // A window as large as the offscreen screen: the standard layout.
    GameWindow window{{600, 600}};
    SpaceShooterControl* control = nullptr;
    std::unique_ptr<ArcadeDriver> driver;
};

TEST_F(SpaceShooterTuningPanelTest, SlidersDragWithThePrimaryButtonAndASecondaryPressSetsOnce) {
    open();
    QRectF t = track(TuningSlider::targetCount);
    // One pixel in from the left end still rounds to the minimum of 12, as long as a pixel is
    // worth less than half a target.
    driver->mouseDown(QPointF(t.left() + 1, t.center().y()));
    EXPECT_EQ(control->rules().tuning().targetCount, 12);
    driver->mouseMove(QPointF(t.right() + 40, t.center().y()));
    EXPECT_EQ(control->rules().tuning().targetCount, 80) << "past the end: exactly the maximum";
    driver->mouseUp(QPointF(t.right() + 40, t.center().y()));
    EXPECT_TRUE(control->rules().tuningDirty());
    EXPECT_FALSE(control->layout().tuning.pending.isEmpty()) << "Changes pending";

    // Looked up again, because bringing another slider into sight can scroll the panel and make
    // older rectangles wrong.
    t = track(TuningSlider::hitRadius);
    driver->mouseDown(QPointF(t.center().x(), t.center().y()), Qt::RightButton);
    const double set = control->rules().tuning().hitRadius;
    // A pointer position rarely hits the exact middle value, hence the tolerance; the range from
    // 0.04 to 0.16 has its middle at 0.1.
    EXPECT_NEAR(set, 0.1, 0.002) << "the press sets the value";
    driver->mouseMove(QPointF(t.left() + 2, t.center().y()));
    EXPECT_EQ(control->rules().tuning().hitRadius, set) << "moving with the secondary button changes nothing";
    driver->mouseUp(QPointF(t.left() + 2, t.center().y()), Qt::RightButton);

    // The round length acts on the Time badge from the next frame.
    t = track(TuningSlider::roundSeconds);
    driver->mouseDown(QPointF(t.left(), t.center().y()));
    driver->mouseUp(QPointF(t.left(), t.center().y()));
    EXPECT_EQ(control->rules().tuning().roundSeconds, 22) << "never below the generator's 22 s";
    driver->frames(1);
    EXPECT_EQ(control->timeText(), QStringLiteral("22s"));

    // The restart clears the pending line.
    control->restartWithCurrentTuning();
    EXPECT_FALSE(control->rules().tuningDirty());
    EXPECT_TRUE(control->layout().tuning.pending.isEmpty());
    // The new mission has the 80 targets dragged above, so a restart uses the tuning as it stands
    // and does not reload the difficulty's row.
    EXPECT_EQ(control->rules().targets().size(), 80u);
}

TEST_F(SpaceShooterTuningPanelTest, PresetsMoveTheGameplaySlidersAndShipSlidersNeverMarkAChange) {
    open();
    QRectF ship = track(TuningSlider::shipCenterX);
    driver->click(QPointF(ship.right() - 1, ship.center().y()));
    EXPECT_DOUBLE_EQ(control->rules().tuningValue(TuningSlider::shipCenterX), 0.75);
    EXPECT_DOUBLE_EQ(control->rules().ship().x(), 0.75) << "the ship moves at once";
    // A ship slider acts at once and leaves nothing waiting for a restart, so it must not raise
    // the pending line.
    EXPECT_FALSE(control->rules().tuningDirty());
    EXPECT_TRUE(control->layout().tuning.pending.isEmpty());
    EXPECT_TRUE(control->tuningStatusLine().startsWith(QStringLiteral("X: 0.75  Y: 0.89  Offset: -43.0°  •  Difficulty: ")));

    const QRectF hard = shown([this] { return control->layout().tuning.presets[3]; });
    driver->click(hard.center());
    EXPECT_EQ(control->rules().difficulty(), QStringLiteral("hard"));
    // The expected values are read from the difficulty's row and not written out, so these
    // comparisons follow a change to the row. The 42 targets at the end of this test are a literal
    // and would have to be changed by hand.
    const ShooterTuning row = SpaceShooterRules::tuningFor(QStringLiteral("hard"));
    const ShooterTuning& now = control->rules().tuning();
    EXPECT_EQ(now.targetCount, row.targetCount);
    EXPECT_EQ(now.initialLives, row.initialLives);
    EXPECT_EQ(now.roundSeconds, row.roundSeconds);
    EXPECT_EQ(now.baseFallSpeed, row.baseFallSpeed);
    EXPECT_EQ(now.targetSpawnInterval, row.targetSpawnInterval);
    EXPECT_EQ(now.speedVariance, row.speedVariance);
    EXPECT_EQ(now.driftAmplitude, row.driftAmplitude);
    EXPECT_EQ(now.shotSpeed, row.shotSpeed);
    EXPECT_EQ(now.hitRadius, row.hitRadius);
    // A preset counts as a change just as a slider drag does, so it waits for a new mission in the
    // same way.
    EXPECT_TRUE(control->rules().tuningDirty());
    EXPECT_FALSE(control->layout().tuning.pending.isEmpty());

    // Leaving the tuning mode clears the change and starts a mission with the preset.
    const QRectF toggle = shown([this] { return control->layout().tuning.toggle; });
    driver->click(toggle.center());
    EXPECT_FALSE(control->rules().adjustMode());
    EXPECT_FALSE(control->rules().tuningDirty());
    EXPECT_EQ(control->rules().targets().size(), 42u);
}

TEST_F(SpaceShooterTuningPanelTest, TheSettingSwitchedOffEndsTheModeAfterTheFrameAndThePanelGoes) {
    open();
    LWAppState::instance().setDevGameAdjustModeEnabled(false);
    // The mode ends only after a frame has run, so the frame comes first and the settling lets the
    // rest take effect. Checking straight after the switch would be too early.
    driver->frames(1);
    GameWindow::settle();
    EXPECT_FALSE(control->rules().adjustMode());
    EXPECT_FALSE(control->rules().aimActive());
    EXPECT_FALSE(control->tuningPanelShown());
    EXPECT_TRUE(control->layout().tuning.panel.isEmpty());
    EXPECT_EQ(control->rules().phase(), ShooterPhase::playing) << "the mission goes on";
}

TEST_F(SpaceShooterScreensTest, TheTuningPanelIsNeverShownInARoom) {
    // The setting is on, so only the room can be the reason why the panel is missing.
    LWAppState::instance().setDevGameAdjustModeEnabled(true);
    // A playing lead, a pupil and a watching lead, as the rule holds for each role.
    for (const auto& [lead, player] : {std::pair{true, true}, std::pair{false, true}, std::pair{true, false}}) {
        auto c = member({1280, 800}, lead, player);
        sendRound();
        EXPECT_FALSE(c->tuningPanelShown());
        EXPECT_TRUE(c->layout().tuning.panel.isEmpty());
        // The mode is also asked for directly, past the hidden panel, and must still be refused.
        c->toggleAdjustMode(true);
        EXPECT_FALSE(c->rules().adjustMode());
        // First the control, then the round controller it points to.
        c.reset();
        rounds.reset();
    }
}

}  // namespace
}  // namespace quillon
