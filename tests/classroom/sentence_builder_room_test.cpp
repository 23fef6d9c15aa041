// The sentence builder in a room: the lead ("Ms Chen", who plays) and two
// pupils on the project's relay on 127.0.0.1, each on its own room game page,
// all on one manual game time. And, on a scripted room, a lead who only
// watches, a round without questions, a pupil arriving mid-round and notes
// that must change nothing.

#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/sentence_builder/sentence_builder_control.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/room/scripted_room_session.h"

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// Places the shown sentence; `wrong` swaps its first two words.
void placeSentence(SentenceBuilderControl* c, bool wrong = false) {
    // A board without a current sentence gets no taps, because the pointer is dereferenced just
    // below.
    if (!c->rules().current()) return;
    // This is a copy, so the swap below leaves the question held by the rules as it was.
    QStringList words = c->rules().current()->words;
    // The sentence needs at least two words, and the first two must differ: A B C is tapped as B A
    // C, but two equal words would give the right order again.
    if (wrong) words.swapItemsAt(0, 1);
    // Each position is looked up just before its tap, so no index found before an earlier tap is
    // reused. If the pool holds a word twice, indexOf gives the first of them.
    for (const QString& w : words) c->tapPool(int(c->rules().pool().indexOf(w)));
}

// Puts three boards into one round through the relay. A test calls startRound() first, because
// othersDecided() loops over the boards it fills and would be true at once with none. Time on the
// boards is moved through env.time, while anything that crosses the relay has to be waited for.
class SentenceBuilderRoomTest : public ClassroomTest {
protected:
    // Gives null both when the window shows no room page and when the page's game layer is of
    // another type, which startRound() turns into a failure.
    static SentenceBuilderControl* builderOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<SentenceBuilderControl*>(page->gameLayer()) : nullptr;
    }
    // The order is fixed: the game is started, the pages are opened, and only then does the
    // countdown run, so that all three boards are seen waiting first. It returns void because the
    // ASSERT macros need that.
    void startRound() {
        startGame(QStringLiteral("sentence_builder"));
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("sentence_builder"));
        // Tests rely on this order: 0 is the lead, 1 is Ann and 2 is Bo.
        boards = {builderOn(leadWindow), builderOn(annWindow), builderOn(boWindow)};
        for (SentenceBuilderControl* c : boards) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->waitingForRound()) << "before the first round: the waiting screen, the lead's too";
        }
        // The devices are advanced one by one, apart from env.time, and the round starts once
        // these 3 s are over.
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        // Moving time alone does not bring the round to the boards: it travels through the relay,
        // so its arrival is polled for.
        ASSERT_TRUE(waitUntil([&] {
            for (SentenceBuilderControl* c : boards)
                if (c->waitingForRound()) return false;
            return true;
        }));
        env.time.advance(400);
    }
    // Waits until every board but `except` shows sentence `index` decided.
    bool othersDecided(int index, const SentenceBuilderControl* except) {
        // Call this before env.time moves on. A decided sentence is left after 1 s, and then the
        // index no longer matches. The board that answered is excepted because it is decided
        // without any note.
        return waitUntil([&] {
            for (SentenceBuilderControl* c : boards)
                if (c != except && (c->rules().currentIndex() != index || !c->rules().answered())) return false;
            return true;
        });
    }
    // Reads the standings as the lead's device has them. A name that is not listed gives -1, which
    // keeps "nothing arrived yet" apart from a score of 0.
    int scoreOf(const char* name) {
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == QLatin1String(name)) return p.score;
        return -1;
    }
    std::vector<SentenceBuilderControl*> boards;
};

// The expected totals follow from who places what. Ann is right on indexes 0, 2 to 5, 6 and 7,
// which is 7 sentences at 15 points, so 105. Bo is right on index 7 alone, so 15.
TEST_F(SentenceBuilderRoomTest, EveryDevicePlaysTheLeadsSentencesAndTheRoundEndsWithTheLastPlayer) {
    startRound();
    SentenceBuilderControl *teacher = boards[0], *annBoard = boards[1], *boBoard = boards[2];
    EXPECT_FALSE(teacher->watching());
    EXPECT_EQ(teacher->totalQuestions(), 8);
    EXPECT_EQ(annBoard->rules().questions(), teacher->rules().questions()) << "the same sentences in the same order";
    EXPECT_EQ(boBoard->rules().questions(), teacher->rules().questions());

    // Ann places sentence 1: the others turn green and follow 1 s after.
    placeSentence(annBoard);
    // env.time stands still while the note travels, so the others are still on index 0 when it
    // decides the sentence for them.
    ASSERT_TRUE(othersDecided(0, annBoard));
    // A sentence decided by another player's note is shown as correct, yet it leaves the own count
    // untouched, as the next check shows.
    EXPECT_TRUE(boBoard->rules().lastCorrect());
    EXPECT_EQ(boBoard->rules().correctCount(), 0) << "another's answer earns nothing here";
    env.time.advance(1000);
    for (SentenceBuilderControl* c : boards) EXPECT_EQ(c->rules().currentIndex(), 1);

    // Everybody misses sentence 2: nobody is stuck on it.
    for (SentenceBuilderControl* c : boards) placeSentence(c, true);
    // A miss holds the sentence for 2000 ms, twice as long as a right answer. A miss sends no
    // advance, so each board leaves on its own time. Stopping at 1999 and then adding 1 pins the
    // exact moment.
    env.time.advance(1999);
    EXPECT_EQ(annBoard->rules().currentIndex(), 1);
    env.time.advance(1);
    for (SentenceBuilderControl* c : boards) EXPECT_EQ(c->rules().currentIndex(), 2);

    // Ann alone answers indexes 2 to 5 and the others are carried along, which leaves all three
    // boards on index 6 with five right answers for her.
    for (int q = 2; q < 6; ++q) {
        env.time.advance(400);
        placeSentence(annBoard);
        ASSERT_TRUE(othersDecided(q, annBoard)) << q;
        env.time.advance(1000);
    }
    // Bo misses sentence 7 and ignores Ann's advance on it: he moves on 2 s after his miss.
    placeSentence(boBoard, true);
    // Bo's miss has to come first, so that Ann's note finds his sentence already decided.
    placeSentence(annBoard);
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().answered() && teacher->rules().currentIndex() == 6; }));
    EXPECT_FALSE(boBoard->rules().lastCorrect());
    // One second after both answers Ann has served her 1000 ms, while Bo still has 1000 of his
    // 2000 ms left.
    env.time.advance(1000);
    EXPECT_EQ(annBoard->rules().currentIndex(), 7);
    EXPECT_EQ(boBoard->rules().currentIndex(), 6);
    // Ann places the last one: she and the lead finish; Bo is a sentence behind and plays on.
    placeSentence(annBoard);
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().answered() && teacher->rules().currentIndex() == 7; }));
    // Ann's advance on sentence 7 reaches Bo while he is still on sentence 6,
    // and he ignores it: a marker she sends after it comes to him after it. A
    // machine too busy to deliver it sooner would hand it to him once he is on
    // sentence 7, where it rightly moves him on.
    ann.room->sendGameEvent(QStringLiteral("marker"), Json::object());
    // The marker is sent after Ann's advance and arrives after it, so seeing it on Bo's device
    // proves that the advance was already there.
    ASSERT_TRUE(waitUntil([&] { return bo.lastEvent("classroom_game_event", "marker").has_value(); }));
    EXPECT_EQ(boBoard->rules().currentIndex(), 6);
    // This second does two things. Ann and the lead finish, 1000 ms after the right answer, and
    // Bo's 2000 ms since his miss run out, so his board goes to index 7. The check for index 6
    // therefore has to stand before it.
    env.time.advance(1000);
    EXPECT_TRUE(annBoard->over());
    EXPECT_TRUE(teacher->over());
    ASSERT_TRUE(waitUntil([&] { return scoreOf("Ann") == 7 * 15; }));
    GameWindow::settle();
    // Two of the three players are through, and the round still waits for Bo.
    EXPECT_EQ(pageOn(leadWindow)->roundController()->phase(), RoundPhase::playing)
        << "a fast finisher ends the round for nobody";
    EXPECT_FALSE(boBoard->paused());
    env.time.advance(1000);
    ASSERT_EQ(boBoard->rules().currentIndex(), 7);
    env.time.advance(400);
    placeSentence(boBoard);
    env.time.advance(1000);
    EXPECT_TRUE(boBoard->over());
    // The last report ends the round: every board stops under the veil.
    ASSERT_TRUE(waitUntil([&] {
        for (SentenceBuilderControl* c : boards)
            if (!c->paused()) return false;
        return true;
    }));
    ASSERT_TRUE(waitUntil([&] { return scoreOf("Bo") == 15; }));
    // Looked at again after Bo's score has come in, so that a second report from Ann would have
    // had time to raise her total.
    EXPECT_EQ(scoreOf("Ann"), 105) << "reported once";
}

// ---- scripted rooms ----------------------------------------------------------

struct SentenceScriptedRoom {
    // The room's state is set before the controller is made on that session. With leadPlays false
    // the lead is in the room without being one of its players.
    SentenceScriptedRoom(bool lead, std::optional<QString> nickname, bool leadPlays = true) {
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}, leadPlays));
        rounds = std::make_unique<RoundController>(lead, std::move(nickname), session, 1, timers);
    }
    SentenceBuilderControl* open(GameWindow& window, const GameContext& game, bool lead, bool player,
                                 std::optional<QString> nickname) {
        SentenceBuilderControl::Args args;
        args.isLead = lead;
        args.hasPlayer = player;
        args.nickname = std::move(nickname);
        // The control gets a plain pointer, so the room has to outlive it. The tests declare the
        // room before the window for that reason, and the window is then destroyed first.
        args.roundController = rounds.get();
        // With the countdown left to the host, the control does not end it by itself: a lead's
        // test calls onCountdownDone().
        args.hostRunsCountdown = true;
        auto* c = new SentenceBuilderControl(std::move(args), game);
        window.open(c);
        return c;
    }
    // Builds the valid note for leaving a sentence: advance(0) carries currentQ 0 and nextQ 1.
    static Json advance(int current) {
        return Json{{"action", "sentence_advance"}, {"payload", Json{{"currentQ", current}, {"nextQ", current + 1}}}};
    }
    // Members are destroyed in reverse order, so rounds goes before the session and the timers it
    // was built on.
    ScriptedRoomSession session;
    ManualTimerSource timers;
    std::unique_ptr<RoundController> rounds;
};

// The index is always 0 here, so a test that needs a later round overwrites it.
Json sentenceRoundOf(const QList<SentenceQuestion>& questions) {
    Json round = SentenceBuilderQuestions::roundPayload(questions);
    round["round_index"] = 0;
    return round;
}

TEST(SentenceBuilderScriptedRoom, AWatchingLeadBuildsTheRoundAndFollowsThePlayers) {
    GameEnv env;
    SentenceScriptedRoom room(true, std::nullopt, false);
    GameWindow window({700, 900});
    SentenceBuilderControl* c = room.open(window, env.context, true, false, std::nullopt);
    EXPECT_TRUE(c->watching());
    EXPECT_TRUE(c->waitingForRound());
    room.rounds->onCountdownDone();
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("round_data")).size(), 1u);
    const Json sent = room.session.sentEvents(QStringLiteral("round_data"))[0].data;
    EXPECT_EQ(sent["questions"].size(), 8u);
    EXPECT_TRUE(c->waitingForRound()) << "the lead's own round arrives through the relay";
    // Hands the sent events back as the relay would, and only this starts the lead's own board.
    room.session.echoSent();
    ASSERT_EQ(c->rules().questionCount(), 8);
    EXPECT_EQ(SentenceBuilderQuestions::roundPayload(c->rules().questions())["questions"], sent["questions"]);
    // No tap, hint or pause.
    placeSentence(c);
    c->showHint();
    c->togglePause();
    EXPECT_FALSE(c->rules().answered());
    EXPECT_EQ(c->rules().hintsUsed(), 0);
    EXPECT_FALSE(c->paused());
    // It follows the fastest players to the end, then reports like any device.
    for (int q = 0; q < 8; ++q) {
        // Ann and Bo take turns, which shows that a note from either pupil moves the lead. The
        // last one, advance(7), names 8 as the next sentence, one past the end, and so finishes
        // the board.
        room.session.fromPupil(q % 2 ? "Bo" : "Ann", "shared_progress", SentenceScriptedRoom::advance(q));
        EXPECT_TRUE(c->rules().lastCorrect()) << q;
        env.time.advance(1000);
    }
    EXPECT_TRUE(c->over());
    EXPECT_TRUE(room.session.scores.empty()) << "a score of 0 is not sent";
    EXPECT_TRUE(room.session.sentEvents(QStringLiteral("round_end")).empty()) << "the players have not finished";
    room.session.fromPupil("Ann", "player_round_done", Json{{"nickname", "Ann"}, {"round_index", 0}, {"cleared", true}});
    EXPECT_TRUE(room.session.sentEvents(QStringLiteral("round_end")).empty());
    // Ann and Bo are the only players, since this lead does not play, so the second report
    // completes the round.
    room.session.fromPupil("Bo", "player_round_done", Json{{"nickname", "Bo"}, {"round_index", 0}, {"cleared", true}});
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("round_end")).size(), 1u);
    EXPECT_TRUE(c->paused()) << "the round's stop shows the veil";
}

TEST(SentenceBuilderScriptedRoom, NotesOfTheWrongKindAndRoundsFromAPupilChangeNothing) {
    GameEnv env;
    SentenceScriptedRoom room(false, QStringLiteral("Bo"));
    GameWindow window({700, 900});
    SentenceBuilderControl* c = room.open(window, env.context, false, true, QStringLiteral("Bo"));
    room.session.fromPupil("Ann", "round_data", sentenceRoundOf(SentenceBuilderQuestions::fallbackSentences().mid(0, 3)));
    EXPECT_TRUE(c->waitingForRound()) << "only the lead's rounds count";
    // Four sentences from another place in the list than Ann's three, so the comparison below
    // cannot pass with her round.
    const QList<SentenceQuestion> sent = SentenceBuilderQuestions::fallbackSentences().mid(2, 4);
    room.session.fromLead("round_data", sentenceRoundOf(sent));
    ASSERT_EQ(c->rules().questions(), sent);
    // The note that would count here is a sentence_advance with the numbers 0 and 1. These have a
    // text for a number, a missing currentQ, a negative one, a sentence the board is not on, a
    // next sentence that does not follow, another action, and a payload that is no object.
    for (const Json& note : {Json{{"action", "sentence_advance"}, {"payload", Json{{"currentQ", "0"}, {"nextQ", 1}}}},
                             Json{{"action", "sentence_advance"}, {"payload", Json{{"nextQ", 1}}}},
                             Json{{"action", "sentence_advance"}, {"payload", Json{{"currentQ", -1}, {"nextQ", 0}}}},
                             Json{{"action", "sentence_advance"}, {"payload", Json{{"currentQ", 1}, {"nextQ", 2}}}},
                             Json{{"action", "sentence_advance"}, {"payload", Json{{"currentQ", 0}, {"nextQ", 5}}}},
                             Json{{"action", "other"}, {"payload", Json{{"currentQ", 0}, {"nextQ", 1}}}},
                             Json{{"action", "sentence_advance"}, {"payload", "0"}}})
        room.session.fromPupil("Ann", "shared_progress", note);
    // Its own note comes back from the relay under its own name.
    room.session.fromPupil("Bo", "shared_progress", SentenceScriptedRoom::advance(0));
    EXPECT_FALSE(c->rules().answered());
    // 2000 ms covers both delays, so a note that had been accepted would have moved the board by
    // now.
    env.time.advance(2000);
    EXPECT_EQ(c->rules().currentIndex(), 0);

    // A right answer sends the advance; the score goes once, at the end.
    placeSentence(c);
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("shared_progress")).size(), 1u);
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("shared_progress"))[0].data["payload"],
              (Json{{"currentQ", 0}, {"nextQ", 1}}));
    // Ann's advance on the sentence Bo already decided does not move him twice.
    room.session.fromPupil("Ann", "shared_progress", SentenceScriptedRoom::advance(0));
    env.time.advance(1000);
    EXPECT_EQ(c->rules().currentIndex(), 1);
    room.session.fromPupil("Ann", "shared_progress", SentenceScriptedRoom::advance(0));
    EXPECT_FALSE(c->rules().answered()) << "a sentence it has left";
    // Index 2 is missed and 1 and 3 are right. With index 0 that makes three right answers, 3 * 15
    // = 45, sent as one score at the end.
    for (int q = 1; q < 4; ++q) {
        placeSentence(c, q == 2);
        env.time.advance(2000);
    }
    ASSERT_TRUE(c->over());
    EXPECT_EQ(room.session.scores, (std::vector<qint64>{45}));
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("player_round_done")).size(), 1u);
    room.session.fromLead("round_end", Json{{"round_index", 0}});
    EXPECT_TRUE(c->paused());
    // The veil can be lifted after the stop, but the finished board still takes no words: the
    // count stays at the three notes of indexes 0, 1 and 3.
    c->togglePause();
    EXPECT_FALSE(c->paused());
    placeSentence(c);
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("shared_progress")).size(), 3u) << "locked until the next round";

    // The next round allows a new report.
    Json next = sentenceRoundOf(sent.mid(0, 3));
    next["round_index"] = 1;
    room.session.fromLead("round_data", next);
    EXPECT_EQ(c->rules().currentIndex(), 0);
    EXPECT_FALSE(c->paused());
    EXPECT_EQ(c->totalQuestions(), 3);
    for (int q = 0; q < 3; ++q) {
        placeSentence(c);
        env.time.advance(1000);
    }
    EXPECT_EQ(room.session.scores, (std::vector<qint64>{45, 45}));
}

TEST(SentenceBuilderScriptedRoom, ARoundWithoutQuestionsShowsTheNoDataScreenAndHoldsUpNobody) {
    GameEnv env;
    SentenceScriptedRoom room(false, QStringLiteral("Bo"));
    GameWindow window({700, 900});
    SentenceBuilderControl* c = room.open(window, env.context, false, true, QStringLiteral("Bo"));
    // Neither entry is a usable question: one is a number, and the other has a text where the list
    // of words belongs.
    room.session.fromLead("round_data", Json{{"round_index", 0}, {"questions", Json::array({5, Json{{"words", "x"}}})}});
    EXPECT_FALSE(c->waitingForRound());
    EXPECT_TRUE(c->noData());
    EXPECT_FALSE(c->layout().goBack.isNull());
    // The device reports itself done at once, so the round does not wait for a player who has
    // nothing to play.
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("player_round_done")).size(), 1u);
    EXPECT_TRUE(room.session.scores.empty());
}

TEST(SentenceBuilderScriptedRoom, APupilArrivingMidRoundPlaysTheRoundAfterItsFirstFrame) {
    GameEnv env;
    SentenceScriptedRoom room(false, QStringLiteral("Bo"));
    const QList<SentenceQuestion> sent = SentenceBuilderQuestions::fallbackSentences().mid(0, 5);
    // The round reaches the controller before any control exists, so the control has to take it
    // over from there later.
    room.session.fromLead("round_data", sentenceRoundOf(sent));
    GameWindow window({1280, 800});
    SentenceBuilderControl::Args args;
    args.hasPlayer = true;
    args.nickname = QStringLiteral("Bo");
    args.roundController = room.rounds.get();
    args.hostRunsCountdown = true;
    // Built by hand instead of through open(), because the waiting state is checked between making
    // the control and showing it.
    auto* c = new SentenceBuilderControl(std::move(args), env.context);
    EXPECT_TRUE(c->waitingForRound());
    window.open(c);
    ASSERT_EQ(c->rules().questions(), sent);
    EXPECT_EQ(c->totalQuestions(), 5);
    EXPECT_EQ(c->rules().currentIndex(), 0);
}

}  // namespace
}  // namespace quillon::test
