// Bubble pop in a room: the lead ("Ms Chen", who plays) and two pupils on the
// project's relay on 127.0.0.1, each on its own room game page, all on one
// manual game time: the same board everywhere, finds shared with their
// colours, a find already made showing only the toast, a pupil's own round
// counting for nobody, and the round stop freezing the boards. And, on a
// scripted room, a lead who only watches and a control made after its
// round began.

#include "app/custom_code/games/bubble_pop/bubble_pop_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/room/scripted_room_session.h"

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// Plays bubble rounds through BubblePopControl and checks its rules, first on three devices over
// the relay, then on a ScriptedRoomSession where the test supplies the other side's messages.
// Relay tests begin with startRound, which opens the pages, runs their timers and waits until the
// boards have started. Finds go in through findWord; what other devices see arrives later and is
// awaited with waitUntil, while pops and toasts run on the manual env.time. The string lists built
// here let two boards be compared by content and order in one assertion.
QStringList charactersOf(const BubblePopRules& rules) {
    QStringList out;
    for (const Bubble& b : rules.bubbles()) out << b.character;
    return out;
}

QStringList targetsOf(const BubblePopRules& rules) {
    QStringList out;
    for (const CiData& t : rules.targets()) out << t.ci;
    return out;
}

// Taps the two unpopped bubbles that spell the word.
bool findWord(BubblePopControl* c, const CiData& word) {
    // -1 means not found yet. Bubbles are matched by character, not by source word. With bubbles
    // 车, 火 and the word 火车, second becomes 0 and first becomes 1, so bubble 1 is tapped before
    // bubble 0. In a word of two equal characters the else-if gives each its own bubble.
    int first = -1, second = -1;
    const QList<Bubble>& b = c->rules().bubbles();
    for (int i = 0; i < b.size(); ++i) {
        if (b[i].popped) continue;
        if (first < 0 && b[i].character == word.ci.mid(0, 1)) first = i;
        else if (second < 0 && b[i].character == word.ci.mid(1, 1)) second = i;
    }
    // Nothing is tapped unless both characters are there, so a false result leaves the board as it
    // was.
    if (first < 0 || second < 0) return false;
    c->tapBubble(first);
    c->tapBubble(second);
    return true;
}

class BubblePopRoomTest : public ClassroomTest {
protected:
    void SetUp() override {
        ClassroomTest::SetUp();
        env.context.appState = &LWAppState::instance();
    }
    static BubblePopControl* bubblesOn(GameWindow& window) {
        // Gives null when the window has no page or its layer is another game's control;
        // startRound asserts on that before it uses a board.
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<BubblePopControl*>(page->gameLayer()) : nullptr;
    }
    // Returns void because the ASSERT_ macros leave the function they stand in with a bare return.
    void startRound() {
        startGame(QStringLiteral("bubble_pop"));
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("bubble_pop"));
        // The order lead, Ann, Bo is fixed: the tests take their boards by index 0, 1 and 2.
        boards = {bubblesOn(leadWindow), bubblesOn(annWindow), bubblesOn(boWindow)};
        for (BubblePopControl* c : boards) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->waitingForRound());
            EXPECT_FALSE(c->watching()) << "the lead plays";
        }
        // Each device's timers are moved by themselves, apart from env.time, so all three need the
        // 3000. The boards do not start within this call: the lead's round still has to cross the
        // relay, hence the wait.
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (BubblePopControl* c : boards)
                if (!c->rules().hasStarted()) return false;
            return true;
        }));
    }
    std::vector<BubblePopControl*> boards;
};

TEST_F(BubblePopRoomTest, EveryDevicePlaysTheLeadsBoardAndEveryFindPopsEverywhere) {
    startRound();
    BubblePopControl *teacher = boards[0], *annBoard = boards[1], *boBoard = boards[2];
    EXPECT_EQ(targetsOf(teacher->rules()).size(), 8) << "a lesson without words: the built-in ones";
    for (BubblePopControl* c : {annBoard, boBoard}) {
        EXPECT_EQ(targetsOf(c->rules()), targetsOf(teacher->rules()));
        EXPECT_EQ(charactersOf(c->rules()), charactersOf(teacher->rules())) << "the same characters in the same order";
    }

    // Ann finds a word: it pops at once on every other device, blue there, with the toast.
    const CiData word = annBoard->rules().targets()[0];
    ASSERT_TRUE(findWord(annBoard, word));
    // The find is sent at once, while the two bubbles are still popping on Ann's board; the others
    // mark it before her pop has ended.
    EXPECT_TRUE(annBoard->popping());
    ASSERT_TRUE(waitUntil([&] {
        return boBoard->rules().foundByOther(word.ci) && teacher->rules().foundByOther(word.ci);
    }));
    EXPECT_EQ(boBoard->toast(), QStringLiteral("✓ Ann → ") + word.ci);
    for (const Bubble& b : boBoard->rules().bubbles())
        if (b.sourceWord == word.ci) {
            EXPECT_TRUE(b.popped);
        }
    // 520 on the manual clock is enough to end the pop, so Ann's own list can be checked now.
    env.time.advance(520);
    EXPECT_FALSE(annBoard->rules().foundByOther(word.ci)) << "green on Ann's own board";
    EXPECT_EQ(annBoard->rules().found(), QStringList{word.ci});
    ASSERT_TRUE(waitUntil([&] {
        // Until Ann is on the lead's leaderboard with exactly 100, the points for one find, this
        // gives false and the wait goes on.
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == QLatin1String("Ann")) return p.score == 100;
        return false;
    }));

    // The lead finds one too; Bo taps a wrong pair, which the room never hears of.
    ASSERT_TRUE(findWord(teacher, teacher->rules().targets()[1]));
    // found() counts a player's own finds and other players' together: Ann has her own word and
    // the lead's, Bo has two that others made, so both lists reach 2.
    ASSERT_TRUE(waitUntil([&] { return annBoard->rules().found().size() == 2 && boBoard->rules().found().size() == 2; }));
    EXPECT_EQ(annBoard->toast(), QStringLiteral("✓ Ms Chen → ") + teacher->rules().targets()[1].ci);

    // A find already made here shows only the toast.
    env.time.advance(1600);
    // The old toast must be gone first, or the wait for a toast below would be met by it and prove
    // nothing about the repeated note.
    EXPECT_FALSE(boBoard->toast());
    // Sent straight through Ann's controller, past her board, because her board would not let her
    // find the same word twice.
    pageOn(annWindow)->roundController()->broadcastProgress(QStringLiteral("found_pair"), Json{{"ci", word.ci.toStdString()}});
    // Notes of the wrong kind are ignored; a word not on the board changes nothing.
    pageOn(annWindow)->roundController()->broadcastProgress(QStringLiteral("found_pair"), Json{{"ci", 5}});
    ASSERT_TRUE(waitUntil([&] { return boBoard->toast().has_value(); }));
    // The toast appears even for a word the board lacks, which gives the test something to wait
    // for before it checks that the count is still 2.
    pageOn(annWindow)->roundController()->broadcastProgress(QStringLiteral("found_pair"), Json{{"ci", "火车"}});
    ASSERT_TRUE(waitUntil([&] { return boBoard->toast() == QStringLiteral("✓ Ann → 火车"); }));
    EXPECT_EQ(boBoard->rules().found().size(), 2);

    // The lead ends the round: every board freezes where it is.
    const int left = annBoard->rules().secondsLeft();
    pageOn(leadWindow)->roundController()->reportRoundComplete(false);
    ASSERT_TRUE(waitUntil([&] { return annBoard->rules().isOver() && boBoard->rules().isOver(); }));
    // Both the device timers and env.time are moved, so a clock still running on either would have
    // shown fewer seconds left.
    for (RoomDevice* d : {&ann, &bo}) d->advance(2000);
    env.time.advance(2000);
    EXPECT_EQ(annBoard->rules().secondsLeft(), left);
    // The result is ignored on purpose: what matters is that the count stays at 2. The 600 that
    // follows is longer than a pop, so a find still under way would have landed by the check.
    findWord(boBoard, boBoard->rules().targets()[2]);
    env.time.advance(600);
    EXPECT_EQ(boBoard->rules().found().size(), 2) << "a frozen board takes no finds";
}

TEST_F(BubblePopRoomTest, ThePlayersFindingEveryWordEndTheRoundAndAPupilsOwnRoundCountsForNobody) {
    startRound();
    BubblePopControl *teacher = boards[0], *annBoard = boards[1], *boBoard = boards[2];
    const QStringList before = charactersOf(annBoard->rules());
    // A pupil's own "round" is not acted on: only the lead's rounds start boards.
    ann.room->sendGameEvent(QStringLiteral("round_data"),
                            Json{{"round_index", 0}, {"targetCi", Json::array({Json{{"ci", "火车"}}})}});
    // A round that is ignored leaves nothing to wait for. The marker goes out after it from the
    // same device, so once Bo has the marker the round has had its chance to arrive, and settle
    // lets pending work run before the checks.
    ann.room->sendGameEvent(QStringLiteral("marker"), Json::object());
    ASSERT_TRUE(waitUntil([&] { return bo.lastEvent("classroom_game_event", "marker").has_value(); }));
    GameWindow::settle();
    // The characters came from Ann's board, which startRound gave the same layout as Bo's.
    EXPECT_EQ(charactersOf(boBoard->rules()), before);
    EXPECT_EQ(boBoard->rules().targets().size(), 8);

    // Ann and Bo share the words between them; the last find ends every board together.
    const QList<CiData> targets = annBoard->rules().targets();
    for (int i = 0; i < targets.size(); ++i) {
        BubblePopControl* who = i % 2 ? boBoard : annBoard;
        // A player's turn needs the earlier find to have crossed the relay and any pop of their
        // own to be over. At i = 3 Bo waits until his list holds three finds: Ann's words 0 and 2
        // and his own word 1.
        ASSERT_TRUE(waitUntil([&] { return !who->popping() && who->rules().found().size() == i; })) << i;
        ASSERT_TRUE(findWord(who, targets[i])) << i;
        env.time.advance(520);
    }
    ASSERT_TRUE(waitUntil([&] {
        return teacher->rules().isOver() && annBoard->rules().isOver() && boBoard->rules().isOver();
    }));
    EXPECT_TRUE(annBoard->rules().allFound());
    ASSERT_TRUE(waitUntil([&] { return pageOn(leadWindow)->roundController()->phase() == RoundPhase::roundEnd; }));
    EXPECT_EQ(pageOn(annWindow)->roundController()->roundEndRule(), RoundEndRule::firstReport());
}

// ---- scripted rooms ----------------------------------------------------------

struct BubbleRoomScript {
    BubbleRoomScript(bool lead, std::optional<QString> nickname, bool leadPlays) {
        // The room's state is set before the controller is made, so the controller starts with Ann
        // and Bo already in the room.
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}, leadPlays));
        rounds = std::make_unique<RoundController>(lead, std::move(nickname), session, 1, timers);
    }
    ScriptedRoomSession session;
    ManualTimerSource timers;
    // Declared last so that it is destroyed first, while the session and timers it was given still
    // exist.
    std::unique_ptr<RoundController> rounds;
};

TEST(BubblePopScriptedRoom, AWatchingLeadDealsSeesTheFindsCannotSelectAndEndsWhenAllAreFound) {
    GameEnv env;
    BubbleRoomScript room(true, std::nullopt, false);
    GameWindow window;
    auto* control = new BubblePopControl(QSize(900, 700), true, false, std::nullopt, room.rounds.get(), env.context);
    window.open(control);
    EXPECT_TRUE(control->watching());
    // There is no page here to run the countdown, so the test reports its end itself. The lead's
    // controller then sends the round, which the script holds until echoSent.
    room.rounds->onCountdownDone();
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("round_data")).size(), 1u);
    EXPECT_FALSE(control->rules().hasStarted()) << "the lead starts when its round comes back";
    room.session.echoSent();
    ASSERT_TRUE(control->rules().hasStarted());
    // Eight words of two characters make 16 bubbles.
    ASSERT_EQ(control->rules().bubbles().size(), 16);

    // Tried both as a mouse click and as a direct call, since the two enter the control at
    // different points.
    clickAt(control, control->bubbleCentre(0));
    control->tapBubble(1);
    EXPECT_FALSE(control->rules().selected()) << "a watching lead cannot select";
    const QList<CiData> targets = control->rules().targets();
    for (int i = 0; i < targets.size(); ++i)
        room.session.fromPupil(i % 2 ? "Bo" : "Ann", "shared_progress",
                               Json{{"action", "found_pair"}, {"payload", Json{{"ci", targets[i].ci.toStdString()}}}});
    // No waiting and no game time are needed: the script delivers each note within the call, and
    // other players' finds end the board without a pop to sit through.
    EXPECT_TRUE(control->rules().allFound());
    EXPECT_TRUE(control->rules().isOver());
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("round_end")).size(), 1u) << "the lead's report ends the round";
    EXPECT_TRUE(room.session.scores.empty());
}

TEST(BubblePopScriptedRoom, AControlMadeMidRoundTakesTheRoundAndReadsAPayloadWithoutBubbles) {
    GameEnv env;
    BubbleRoomScript room(false, QStringLiteral("Bo"), true);
    // The round reaches the controller before a control exists, so the controller has to keep it
    // for the one made below.
    room.session.fromLead("round_data", Json{{"round_index", 0},
                                             {"targetCi", Json::array({Json{{"ci", "火车"}, {"pinyin", "huǒ chē"}},
                                                                       Json{{"ci", "火车"}}})}});
    GameWindow window;
    auto* control = new BubblePopControl(QSize(800, 600), false, true, QStringLiteral("Bo"), room.rounds.get(),
                                         env.context);
    // Building the control does not take the round; opening it in the window does.
    EXPECT_TRUE(control->waitingForRound());
    window.open(control);
    ASSERT_TRUE(control->rules().hasStarted());
    EXPECT_EQ(control->rules().targets().size(), 1) << "a repeated word once";
    ASSERT_EQ(control->rules().bubbles().size(), 2);
    QStringList syllables{control->rules().bubbles()[0].pinyin, control->rules().bubbles()[1].pinyin};
    // The order of the bubbles is not fixed, so the syllables are sorted before they are compared.
    syllables.sort();
    EXPECT_EQ(syllables, (QStringList{QStringLiteral("chē"), QStringLiteral("huǒ")})) << "bubbles made from the targets";
    ASSERT_TRUE(findWord(control, control->rules().targets()[0]));
    // The score and the note go out at the find itself; the end of the round is reported only
    // after the pop, 520 later.
    EXPECT_EQ(room.session.scores, std::vector<qint64>{100});
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("shared_progress")).size(), 1u);
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("shared_progress"))[0].data["payload"], (Json{{"ci", "火车"}}));
    EXPECT_FALSE(control->toast()) << "its own note is not another player's";
    env.time.advance(520);
    EXPECT_TRUE(control->rules().isOver());
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("player_round_done")).size(), 1u);
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("player_round_done"))[0].data["cleared"], true);
}

}  // namespace
}  // namespace quillon::test
