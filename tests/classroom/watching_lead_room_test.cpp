// A room whose lead only watches ("I join game" off), through the room game
// pages on the project's relay on 127.0.0.1: in each game the lead's view
// follows the round, while the same tap, drag or key that plays on a
// pupil's device does nothing on the lead's, no note or score of the lead
// reaches the room, and the standings hold the pupils only.

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/character_finder/character_finder_control.h"
#include "app/custom_code/games/egg_catch/egg_catch_flame_game.h"
#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/stroke_order_race/stroke_order_race_control.h"
#include "app/custom_code/games/treasure_island/treasure_island_control.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/games/stroke_race_characters.h"
#include "tests/support/arcade_driver.h"

namespace quillon::test {
namespace {

// Fixture for the rooms below: one relay, a lead and two pupils, all on the manual clocks of the
// base fixture. Tests act on the lead's and Ann's controls; Bo's device serves as the listener
// that shows what really went through the room.
class WatchingLeadRoomTest : public ClassroomTest {
protected:
    bool leadJoins() const override { return false; }
    void SetUp() override {
        ClassroomTest::SetUp();
        // The used characters are static state of the bird rules, so they outlive a test; clearing
        // them keeps one test's picks out of the next.
        BirdGameRules::usedCharacters().clear();
        env.context.appState = &LWAppState::instance();
    }
    // The base tears down first, so the app state that the context points to is reset last.
    void TearDown() override {
        ClassroomTest::TearDown();
        LWAppState::resetForTests();
    }
    // Opens the game on every device, runs the page's 3-2-1 and waits until
    // `started` holds for the lead's and Ann's controls.
    template <class Control, class Started>
    std::pair<Control*, Control*> start(const char* id, Started started) {
        // Returns a pair of nulls when a page holds another kind of game layer or the round does
        // not start in time. Tests therefore assert both pointers before they use either.
        const QString game = QString::fromLatin1(id);
        startGame(game);
        openPage(leadWindow, lead, GameRole::lead, game);
        openPage(annWindow, ann, GameRole::student, game);
        openPage(boWindow, bo, GameRole::student, game);
        auto* teacher = qobject_cast<Control*>(pageOn(leadWindow)->gameLayer());
        auto* pupil = qobject_cast<Control*>(pageOn(annWindow)->gameLayer());
        if (!teacher || !pupil) return {nullptr, nullptr};
        // Every device has its own clock to move through the countdown, Bo's included, although
        // the wait below looks at the lead and Ann alone.
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        if (!waitUntil([&] { return started(teacher) && started(pupil); })) return {nullptr, nullptr};
        return {teacher, pupil};
    }
    // The room's notes sent from the lead's device, as Bo's device received them.
    int notesFromTheLead() const {
        int n = 0;
        for (const Json& e : bo.events) {
            const std::optional<RoomGameFrame> frame = readRoomGameFrame(e);
            // The whole conjunction is the condition of the ?:, so an event that is no room game
            // frame, another event name or a pupil's note adds 0.
            n += frame && frame->event == "shared_progress" && frame->fromHost ? 1 : 0;
        }
        return n;
    }
    // Ann's own play reached the room (her note seen on Bo's device) and the
    // lead's none; the standings list the pupils only.
    void expectOnlyThePupilsPlayed() {
        // Waiting for a note first gives the zero below its meaning: notes do travel to Bo by
        // then. The wait accepts any sender, and the count after it rules out the lead. A failed
        // ASSERT leaves this helper but not the calling test, so call it last.
        ASSERT_TRUE(waitUntil([&] { return bo.lastEvent("classroom_game_event", "shared_progress").has_value(); }));
        GameWindow::settle();
        EXPECT_EQ(notesFromTheLead(), 0);
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            EXPECT_FALSE(p.isLead) << p.nickname.toStdString();
    }
};

TEST_F(WatchingLeadRoomTest, CharacterFinderTheLeadsTapsFindNothing) {
    auto [teacher, annFinder] = start<CharacterFinderControl>(
        "character_finder", [](CharacterFinderControl* c) { return c->rules().hasStarted(); });
    ASSERT_TRUE(teacher && annFinder);
    EXPECT_TRUE(teacher->watching());
    EXPECT_FALSE(annFinder->watching());
    // The word is copied from the lead's board and tapped at the same cells on Ann's, which works
    // because both devices show the same board.
    const PlacedWord word = teacher->rules().board().placed.first();
    // Taps the word's first cell and its neighbour along the word. A vertical word starting at row
    // 2, column 3 gets taps at (2, 3) and (3, 3); a horizontal one at (2, 3) and (2, 4).
    const auto spell = [&word](CharacterFinderControl* c) {
        c->tapCell(word.startRow, word.startCol);
        c->tapCell(word.horizontal ? word.startRow : word.startRow + 1,
                   word.horizontal ? word.startCol + 1 : word.startCol);
    };
    spell(teacher);
    EXPECT_TRUE(teacher->rules().found().isEmpty()) << "a watching lead finds nothing";
    spell(annFinder);
    EXPECT_EQ(annFinder->rules().found().size(), 1);
    expectOnlyThePupilsPlayed();
}

TEST_F(WatchingLeadRoomTest, TreasureIslandTheLeadsGoOpensNoQuestion) {
    auto [teacher, annMap] = start<TreasureIslandControl>(
        "treasure_island", [](TreasureIslandControl* c) { return c->rules().countsForRoom(); });
    ASSERT_TRUE(teacher && annMap);
    EXPECT_TRUE(teacher->watching());
    teacher->tapGo();
    EXPECT_EQ(teacher->sheet(), nullptr);
    annMap->tapGo();
    EXPECT_NE(annMap->sheet(), nullptr);
    // Ann has opened a question but answered nothing, so this test checks the standings and the
    // lead's notes directly rather than wait for a pupil's note.
    for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
        EXPECT_FALSE(p.isLead);
    EXPECT_EQ(notesFromTheLead(), 0);
}

TEST_F(WatchingLeadRoomTest, StrokeOrderTheLeadsTapsDrawNoStroke) {
    // The lesson has to be in place before the pages open, since the race takes its characters
    // from it.
    putLesson(shippedCharacters(QStringLiteral("大十人山口")));
    env.context.appState = &LWAppState::instance();
    auto [teacher, annRace] = start<StrokeOrderRaceControl>(
        "stroke_order", [](StrokeOrderRaceControl* c) { return !c->waitingForRound() && c->rules().hasCharacter(); });
    ASSERT_TRUE(teacher && annRace);
    EXPECT_TRUE(teacher->watching());
    // The tap names the stroke that is due, the very one that takes Ann from 0 to 1 below, so a
    // wrong stroke cannot be why the lead stays at 0.
    teacher->tapStroke(teacher->rules().currentStroke());
    EXPECT_EQ(teacher->rules().currentStroke(), 0);
    annRace->tapStroke(annRace->rules().currentStroke());
    EXPECT_EQ(annRace->rules().currentStroke(), 1);
    // Ann draws her whole character: her note reaches the room; the lead sends none.
    for (int i = 0; i < 40 && !annRace->rules().characterDone(); ++i) {
        env.time.advance(StrokeOrderRace::kRightFeedbackMs);
        annRace->tapStroke(annRace->rules().currentStroke());
    }
    ASSERT_TRUE(annRace->rules().characterDone());
    env.time.advance(StrokeOrderRace::kRightFeedbackMs);
    expectOnlyThePupilsPlayed();
}

TEST_F(WatchingLeadRoomTest, EggCatchTheLeadHasNoBasketAndItsKeysMoveNothing) {
    auto [teacher, annEggs] =
        start<EggCatchGameControl>("egg_catch", [](EggCatchGameControl* c) { return c->roundStarted(); });
    ASSERT_TRUE(teacher && annEggs);
    EXPECT_TRUE(teacher->watching());
    EXPECT_FALSE(teacher->engine()->basketShown());
    EXPECT_TRUE(annEggs->engine()->basketShown());
    ArcadeKey left;
    left.key = Qt::Key_Left;
    // One key event goes to both controls, so the differing results come from the lead's watching
    // and not from the input.
    EXPECT_EQ(teacher->keyInput(left), KeyResult::ignored);
    EXPECT_EQ(annEggs->keyInput(left), KeyResult::handled);
    // Calls the catch handler directly, so Ann's note does not depend on where an egg falls or
    // where her basket stands.
    annEggs->onCatch(true, 0);
    expectOnlyThePupilsPlayed();
}

TEST_F(WatchingLeadRoomTest, BirdNestTheLeadsDragDropsNoEgg) {
    auto [teacher, annBird] =
        start<BirdGameControl>("bird_nest", [](BirdGameControl* c) { return !c->rules().isWaiting(); });
    ASSERT_TRUE(teacher && annBird);
    EXPECT_TRUE(teacher->watching());
    EXPECT_TRUE(teacher->layout().pause.isEmpty()) << "a watching lead holds up nobody's clock";
    // Start and target come from the given control's own layout and its own correct nest, so the
    // drag fits that device's window.
    const auto dragToTheRightNest = [this](BirdGameControl* c) {
        ArcadeDriver driver(*c, env.time);
        driver.mouseDrag(c->layout().egg.center(), c->nestBox(c->rules().correctNestIndex()).center(), 6);
    };
    // Read before Ann's drop, because the banner must name the character she solved and the round
    // may have moved on by the time it arrives.
    const QString first = teacher->rules().currentZi()->zi();
    dragToTheRightNest(teacher);
    EXPECT_EQ(teacher->rules().score(), 0);
    // Still open for everyone: the lead's drag neither scored nor closed the round, which leaves
    // the egg for Ann.
    EXPECT_FALSE(teacher->rules().takenByPeer());
    dragToTheRightNest(annBird);
    EXPECT_EQ(annBird->rules().score(), 1);
    // The banner reaches the lead through the relay, hence the wait. It shows that a watching view
    // still follows the pupils' play.
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().peerBanner().has_value(); }));
    EXPECT_EQ(*teacher->rules().peerBanner(), QStringLiteral("✓ Ann → ") + first);
    expectOnlyThePupilsPlayed();
}

TEST_F(WatchingLeadRoomTest, PinyinBuilderTheLeadsPickersChooseNothing) {
    auto [teacher, annBuilder] = start<BirdGameControl>(
        "pinyin_builder", [](BirdGameControl* c) { return !c->rules().isWaiting() && c->rules().currentZi(); });
    ASSERT_TRUE(teacher && annBuilder);
    EXPECT_TRUE(teacher->watching());
    // Clicks the first initial among the picker buttons and stops. With no such button it clicks
    // nothing, which Ann's expectation below would reveal.
    const auto tapFirstInitial = [this](BirdGameControl* c) {
        const BirdGameControl::PinyinLayout pl = c->pinyinLayout();
        for (const BirdGameControl::PickerButton& b : pl.buttons) {
            if (b.kind != BirdGameControl::PickerButton::Kind::initial) continue;
            ArcadeDriver driver(*c, env.time);
            // Button boxes are relative to the picker view, so its corner is added: a centre at
            // (30, 20) in a view at (100, 400) is clicked at (130, 420).
            driver.click(b.box.center() + pl.pickerView.topLeft());
            return;
        }
    };
    tapFirstInitial(teacher);
    EXPECT_FALSE(teacher->rules().selectedInitial().has_value());
    tapFirstInitial(annBuilder);
    EXPECT_TRUE(annBuilder->rules().selectedInitial().has_value());
    // Choosing an initial does not complete a syllable, so no pupil's note is awaited here.
    EXPECT_EQ(notesFromTheLead(), 0);
}

}  // namespace
}  // namespace quillon::test
