// The word crossword in a room: the lead ("Ms Chen", who plays) and two
// pupils on the project's relay on 127.0.0.1, each on its own room game
// page: one board everywhere, a right pick filling it on every screen (the
// own note changing nothing), a wrong pick at 0 still costing the room 20,
// and the shared board ending the round for all. And, on a scripted room, a
// lead who only watches, a round without puzzles ended only by the stop,
// and a pupil arriving mid-round.

#include "app/custom_code/games/ci_crossword/ci_crossword_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/room/scripted_room_session.h"

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// Plays crossword rounds through CiCrosswordControl and checks the puzzles, tile pool and scores
// in its rules, first on three devices over the relay, then on scripted rooms where the test
// supplies the other side's messages. Right picks go in through fillNext and travel as
// shared_progress notes that fill the same word elsewhere. A player's next pick depends on what is
// already filled on their own board, so the relay tests wait for the solved flag before going on.
// Boards are compared as word/answer strings in puzzle order, because the missing character must
// agree as well as the word.
QStringList boardOf(const CiCrosswordRules& rules) {
    QStringList out;
    for (const CiPuzzle& p : rules.puzzles()) out << p.word.ci + QStringLiteral("/") + p.answer;
    return out;
}

// Picks the answer of the board's first unsolved word on the control.
bool fillNext(CiCrosswordControl* c) {
    // The rules move the selection on when a word is solved, by this player or another, so
    // repeated calls walk through the board. Negative means no word is selected, and nothing is
    // tapped.
    const int selected = c->rules().selected();
    if (selected < 0) return false;
    // Tiles are tapped by position, so the answer is looked up in the pool: with a pool of 学, 生
    // and the answer 生 the tile is 1. If a character occurs twice, the first one is used.
    const int tile = int(c->rules().pool().indexOf(c->rules().puzzles().at(selected).answer));
    if (tile < 0) return false;
    c->tapTile(tile);
    return true;
}

class CiCrosswordRoomTest : public ClassroomTest {
protected:
    void SetUp() override {
        ClassroomTest::SetUp();
        env.context.appState = &LWAppState::instance();
    }
    static CiCrosswordControl* boardOn(GameWindow& window) {
        // Null if the window has no page or shows another game; startRound stops on it.
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<CiCrosswordControl*>(page->gameLayer()) : nullptr;
    }
    void startRound() {
        // The room knows this game as "crossword", and the pages must be opened with the same key.
        startGame(QStringLiteral("crossword"));
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("crossword"));
        // Kept as lead, Ann, Bo, which the test relies on when it takes boards by index.
        boards = {boardOn(leadWindow), boardOn(annWindow), boardOn(boWindow)};
        for (CiCrosswordControl* c : boards) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->waitingForRound());
            EXPECT_FALSE(c->watching()) << "the lead plays";
        }
        // This runs each device's own timers. The lead's round then travels over the relay, so the
        // boards start some time after this line and have to be waited for.
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (CiCrosswordControl* c : boards)
                if (!c->rules().hasStarted()) return false;
            return true;
        }));
    }
    qint64 leaderboardScore(const char* name) {
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == QLatin1String(name)) return p.score;
        // -1 keeps a player who is not listed yet apart from one whose score is 0.
        return -1;
    }
    std::vector<CiCrosswordControl*> boards;
};

TEST_F(CiCrosswordRoomTest, OneBoardEverywhereFilledTogetherToTheRoundsEnd) {
    startRound();
    CiCrosswordControl *teacher = boards[0], *annBoard = boards[1], *boBoard = boards[2];
    ASSERT_EQ(teacher->rules().puzzles().size(), 4) << "a lesson without words: the room fallback words";
    for (CiCrosswordControl* c : {annBoard, boBoard}) {
        EXPECT_EQ(boardOf(c->rules()), boardOf(teacher->rules()));
        // The pool's order matters too, since a pick names a tile by its position.
        EXPECT_EQ(c->rules().pool(), teacher->rules().pool());
    }

    // Ann fills the first word: it fills on every screen; her own note changes nothing more.
    ASSERT_TRUE(fillNext(annBoard));
    EXPECT_EQ(annBoard->rules().score(), 100);
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().puzzles()[0].solved && boBoard->rules().puzzles()[0].solved; }));
    EXPECT_EQ(boBoard->rules().score(), 0) << "another player's fill scores nothing here";
    // Ann's fill moved Bo's selection from word 0 to word 1, so his next pick is for the second
    // word.
    EXPECT_EQ(boBoard->rules().selected(), 1);
    // Gives Ann's own note time to come back from the relay. If it counted as another pick, she
    // would have 2 right picks and 200 points.
    GameWindow::settle();
    EXPECT_EQ(annBoard->rules().rightPicks(), 1);
    EXPECT_EQ(annBoard->rules().score(), 100);
    ASSERT_TRUE(waitUntil([&] { return leaderboardScore("Ann") == 100; }));

    // Bo picks wrong at 0: a mistake here, 20 off in the room.
    const QString answer = boBoard->rules().puzzles()[1].answer;
    // Takes the first tile, or the last one when the first is the answer, so the pick is wrong as
    // long as the two ends of the pool differ.
    const int wrong = int(boBoard->rules().pool().indexOf(boBoard->rules().pool().first() == answer
                                                              ? boBoard->rules().pool().last()
                                                              : boBoard->rules().pool().first()));
    boBoard->tapTile(wrong);
    EXPECT_EQ(boBoard->rules().mistakes(), 1);
    // The board's own score stops at 0 instead of going to -20.
    EXPECT_EQ(boBoard->rules().score(), 0);

    // Bo, the lead and Ann fill the rest: every board is full and the round ends.
    ASSERT_TRUE(fillNext(boBoard));
    // Without this wait the lead's board could still have word 1 selected, and its pick would
    // repeat Bo's word instead of filling word 2. The wait before Ann's last pick, for word 3, is
    // there for the same reason.
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().puzzles()[1].solved && annBoard->rules().puzzles()[1].solved; }));
    ASSERT_TRUE(fillNext(teacher));
    ASSERT_TRUE(waitUntil([&] { return annBoard->rules().puzzles()[2].solved; }));
    ASSERT_TRUE(fillNext(annBoard));
    ASSERT_TRUE(waitUntil([&] {
        for (CiCrosswordControl* c : boards)
            if (!c->rules().boardFull() || !c->rules().isFinished()) return false;
        return true;
    }));
    // Waited for separately: the boards finish by themselves, and the lead's controller reaches
    // roundEnd through the report.
    ASSERT_TRUE(waitUntil([&] { return pageOn(leadWindow)->roundController()->phase() == RoundPhase::roundEnd; }));
    EXPECT_EQ(pageOn(leadWindow)->roundController()->roundEndRule(), RoundEndRule::firstReport());
}

// ---- scripted rooms ----------------------------------------------------------

struct CrosswordRoomScript {
    CrosswordRoomScript(bool lead, std::optional<QString> nickname, bool leadPlays) {
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}, leadPlays));
        rounds = std::make_unique<RoundController>(lead, std::move(nickname), session, 1, timers);
    }
    ScriptedRoomSession session;
    ManualTimerSource timers;
    // Made after the session has its state, and declared last so that it goes before the session
    // and timers it was given.
    std::unique_ptr<RoundController> rounds;
};

TEST(CiCrosswordScriptedRoom, AWatchingLeadsBoardFillsFromThePlayersAndReportsWhenFull) {
    GameEnv env;
    CrosswordRoomScript room(true, std::nullopt, false);
    GameWindow window;
    // Without the page's countdown the control starts the round itself after its first frame.
    auto* control = new CiCrosswordControl(QSizeF(900, 700), true, false, room.rounds.get(), true, false, env.context);
    window.open(control);
    EXPECT_TRUE(control->watching());
    // The start follows the first frame, so the event loop has to run before the round is sent.
    ASSERT_TRUE(waitUntil([&] { return room.session.sentEvents(QStringLiteral("round_data")).size() == 1u; }));
    // The lead's board also starts from the round that comes back, not from sending it.
    room.session.echoSent();
    ASSERT_TRUE(control->rules().hasStarted());
    ASSERT_EQ(control->rules().puzzles().size(), 4);

    // Blank 2 differs from the selected word 0, so a selection that got through would show. The
    // sum of mistakes and right picks catches the tile tap whether its character was right or
    // wrong.
    control->tapBlank(2);
    control->tapTile(0);
    EXPECT_EQ(control->rules().selected(), 0) << "a watching lead cannot select";
    EXPECT_EQ(control->rules().mistakes() + control->rules().rightPicks(), 0) << "nor pick";
    // Four notes for four puzzles, from Ann and Bo in turn; the script delivers each within the
    // call, so the board is full straight after the loop.
    for (int i = 0; i < 4; ++i)
        room.session.fromPupil(i % 2 ? "Bo" : "Ann", "shared_progress",
                               Json{{"action", "crossword_fill"},
                                    {"payload", CiCrosswordRules::fillNote(i, control->rules().puzzles()[i].answer)}});
    EXPECT_TRUE(control->rules().boardFull());
    EXPECT_TRUE(control->rules().isFinished());
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("round_end")).size(), 1u) << "the lead's report ends the round";
    EXPECT_TRUE(room.session.scores.empty());
}

TEST(CiCrosswordScriptedRoom, ARoundWithoutPuzzlesEndsOnlyByTheStop) {
    GameEnv env;
    CrosswordRoomScript room(false, QStringLiteral("Bo"), true);
    GameWindow window;
    auto* control = new CiCrosswordControl(QSizeF(800, 600), false, true, room.rounds.get(), true, true, env.context);
    window.open(control);
    room.rounds->onCountdownDone();
    // The payload has a pool but no puzzles. The board still starts, with nothing to fill.
    room.session.fromLead("round_data", Json{{"round_index", 0}, {"pool", {"学", "生"}}});
    ASSERT_TRUE(control->rules().hasStarted());
    EXPECT_TRUE(control->rules().puzzles().isEmpty());
    control->tapTile(0);
    // With no puzzles, "all solved" would hold from the start. Neither the tap nor the passing
    // time may turn that into a finished round or a report.
    env.time.advance(5000);
    EXPECT_FALSE(control->rules().isFinished());
    EXPECT_TRUE(room.session.sentEvents(QStringLiteral("player_round_done")).empty());
    room.session.fromLead("round_end", Json{{"round_index", 0}});
    EXPECT_TRUE(control->rules().isFinished());
    EXPECT_TRUE(room.session.sentEvents(QStringLiteral("player_round_done")).empty()) << "a stop reports nothing";
}

TEST(CiCrosswordScriptedRoom, APupilArrivingMidRoundTakesTheRoundUnderWay) {
    GameEnv env;
    CrosswordRoomScript room(false, QStringLiteral("Bo"), true);
    // The countdown ends and the round arrives before the control exists, so the controller must
    // hand the round over later.
    room.rounds->onCountdownDone();
    // The fixed seed makes the same board on each run. This rules object stands in for the lead's
    // device and builds a real payload from empty word lists.
    SeededRandomSource random(3);
    CiCrosswordRules lead(random);
    Json round = lead.roundPayload({}, {});
    // Added by hand, since no lead's controller is sending this round.
    round["round_index"] = 0;
    room.session.fromLead("round_data", round);
    GameWindow window;
    auto* control = new CiCrosswordControl(QSizeF(800, 600), false, true, room.rounds.get(), true, true, env.context);
    EXPECT_TRUE(control->waitingForRound());
    window.open(control);
    ASSERT_TRUE(control->rules().hasStarted());
    // The payload is applied to the lead's rules as well, so both sides read their board from the
    // same data and can be compared.
    lead.applyRound(round);
    EXPECT_EQ(boardOf(control->rules()), boardOf(lead));
    ASSERT_TRUE(fillNext(control));
    EXPECT_EQ(room.session.scores, std::vector<qint64>{100});
    const auto notes = room.session.sentEvents(QStringLiteral("shared_progress"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].data["action"], "crossword_fill");
    // The note names the puzzle by index and carries the answer, here for puzzle 0, the first
    // unsolved word.
    EXPECT_EQ(notes[0].data["payload"], CiCrosswordRules::fillNote(0, lead.puzzles()[0].answer));
}

}  // namespace
}  // namespace quillon::test
