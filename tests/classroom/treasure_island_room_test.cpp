// The treasure island in a room: the lead ("Ms Chen", who plays) and two
// pupils on the project's relay on 127.0.0.1, each on its own room game page,
// all on manual clocks: the lead's questions everywhere, a clear pulling the
// ships behind it on (and closing an open sheet), a player ahead staying, a
// pupil out of lives playing on without ending the round, victory by
// another's last island, and no score after the round. And, on a scripted
// room: a round stop during a sail, a new round resetting the ship, a short
// or unanswerable round, and notes that must move nobody.

#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/treasure_island/island_question_sheet.h"
#include "app/custom_code/games/treasure_island/treasure_island_control.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/room/scripted_room_session.h"

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// Opens the sheet at the ship and picks the right (or a wrong) choice.
bool answerOn(TreasureIslandControl* c, bool right = true) {
    c->tapGo();
    IslandQuestionSheet* sheet = c->sheet();
    if (!sheet) return false;
    const IslandQuestion& q = sheet->question();
    int pick = int(q.choices.indexOf(q.correctAnswer));
    if (!right)
        for (int i = 0; i < q.choices.size(); ++i)
            if (q.choices[i] != q.correctAnswer) pick = i;
    sheet->tapChoice(pick);
    return true;
}

class TreasureIslandRoomTest : public ClassroomTest {
protected:
    static TreasureIslandControl* islandOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<TreasureIslandControl*>(page->gameLayer()) : nullptr;
    }
    void startRound() {
        startGame(QStringLiteral("treasure_island"));
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("treasure_island"));
        ASSERT_TRUE(waitUntil([&] { return islandOn(leadWindow) && islandOn(annWindow) && islandOn(boWindow); }));
        maps = {islandOn(leadWindow), islandOn(annWindow), islandOn(boWindow)};
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (TreasureIslandControl* c : maps)
                if (c->roundQuestions().size() != 8 || !c->rules().countsForRoom()) return false;
            return true;
        }));
    }
    // Ends the sheet's 800 ms and the sail on every device.
    void sailAll() {
        env.time.advance(800);
        GameWindow::settle();
        env.time.advance(2500);
        GameWindow::settle();
    }
    qint64 scoreOf(const char* name) {
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == QLatin1String(name)) return p.score;
        return -1;
    }
    std::vector<TreasureIslandControl*> maps;
};

TEST_F(TreasureIslandRoomTest, EveryDeviceAsksTheLeadsQuestionsAndClearsPullTheShipsBehindOn) {
    startRound();
    TreasureIslandControl *teacher = maps[0], *annMap = maps[1], *boMap = maps[2];
    EXPECT_EQ(annMap->roundQuestions(), teacher->roundQuestions()) << "the same questions on every device";
    EXPECT_EQ(boMap->roundQuestions(), teacher->roundQuestions());

    // Bo opens his sheet; Ann clears island 0 first: Bo's sheet closes unanswered and his ship sails on.
    boMap->tapGo();
    ASSERT_NE(boMap->sheet(), nullptr);
    EXPECT_EQ(boMap->sheet()->question(), *teacher->roundQuestions()[0]);
    ASSERT_TRUE(answerOn(annMap));
    EXPECT_EQ(annMap->sheet()->question(), *teacher->roundQuestions()[0]);
    ASSERT_TRUE(waitUntil([&] { return boMap->rules().currentIsland() == 1 && teacher->rules().currentIsland() == 1; }));
    EXPECT_EQ(boMap->sheet(), nullptr) << "a pull closes the open sheet";
    EXPECT_EQ(boMap->rules().phase(), IslandPhase::sailing);
    EXPECT_EQ(boMap->banner(), QString::fromUtf16(u"✓ Ann cleared Start Island"));
    EXPECT_EQ(teacher->banner(), boMap->banner());
    EXPECT_FALSE(annMap->banner()) << "no banner for one's own clear";
    sailAll();
    for (TreasureIslandControl* c : maps) EXPECT_EQ(c->rules().currentIsland(), 1);
    EXPECT_EQ(boMap->rules().phase(), IslandPhase::idle);
    EXPECT_EQ(boMap->rules().lives(), 3) << "the closed sheet cost nothing";
    ASSERT_TRUE(waitUntil([&] { return scoreOf("Ann") == 10; }));

    // Ann and Bo clear island 1 at the same moment: each one's note finds the other already on the way.
    ASSERT_TRUE(answerOn(annMap));
    ASSERT_TRUE(answerOn(boMap));
    ASSERT_TRUE(waitUntil([&] { return annMap->banner() && boMap->banner() && teacher->rules().currentIsland() == 2; }));
    EXPECT_EQ(annMap->banner(), QString::fromUtf16(u"✓ Bo cleared Coral Island"));
    sailAll();
    for (TreasureIslandControl* c : maps) EXPECT_EQ(c->rules().currentIsland(), 2) << "nobody ahead moves on";
    ASSERT_TRUE(waitUntil([&] { return scoreOf("Bo") == 10 && scoreOf("Ann") == 20; }));
    env.time.advance(2000);  // the banners go
    EXPECT_FALSE(boMap->banner());
    // Bo loses every life on island 2: he sees the game over, the round plays on.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(answerOn(boMap, false));
        env.time.advance(1000);
    }
    EXPECT_EQ(boMap->rules().phase(), IslandPhase::gameOver);
    EXPECT_FALSE(boMap->layout().replay.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return lead.lastEvent("classroom_game_event", "player_round_done").has_value(); }));
    GameWindow::settle();
    EXPECT_EQ(pageOn(leadWindow)->roundController()->phase(), RoundPhase::playing)
        << "a pupil out of lives ends the race for nobody";

    // Ann sails to the treasure: everybody who has not finished wins with her; the round ends.
    while (annMap->rules().currentIsland() < 7) {
        ASSERT_TRUE(answerOn(annMap));
        sailAll();
    }
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().currentIsland() == 7; }));
    sailAll();
    ASSERT_TRUE(answerOn(annMap));
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().phase() == IslandPhase::victory; }));
    EXPECT_EQ(boMap->rules().phase(), IslandPhase::gameOver) << "Bo's game had ended already";
    env.time.advance(800);
    EXPECT_EQ(annMap->rules().phase(), IslandPhase::victory);
    ASSERT_TRUE(waitUntil([&] { return pageOn(leadWindow)->roundController()->phase() != RoundPhase::playing; }));
    const qint64 annScore = scoreOf("Ann");
    EXPECT_GT(annScore, 80);

    // After the end a restart plays on the device alone: no score, nobody pulled.
    GameWindow::settle();
    QTest::mouseClick(annMap, Qt::LeftButton, {}, annMap->layout().replay.center().toPoint());
    EXPECT_EQ(annMap->rules().phase(), IslandPhase::idle);
    EXPECT_EQ(annMap->rules().currentIsland(), 0);
    EXPECT_FALSE(annMap->rules().countsForRoom());
    ASSERT_TRUE(answerOn(annMap));
    sailAll();
    ASSERT_TRUE(passedThroughRelay(ann, {&lead, &bo}));
    EXPECT_EQ(scoreOf("Ann"), annScore);
    EXPECT_EQ(boMap->rules().currentIsland(), 2);
    EXPECT_EQ(teacher->rules().phase(), IslandPhase::victory) << "nobody pulled after the round";
}

// ---- scripted rooms ----------------------------------------------------------

struct IslandScriptedRoom {
    explicit IslandScriptedRoom(bool lead = false, std::optional<QString> nickname = QStringLiteral("Bo")) {
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}));
        rounds = std::make_unique<RoundController>(lead, nickname, session, 1, timers);
        name = nickname;
    }
    TreasureIslandControl* open(GameWindow& window, const GameContext& game) {
        TreasureIslandControl::Args args;
        args.nickname = name;
        args.roundController = rounds.get();
        auto* c = new TreasureIslandControl(std::move(args), game);
        window.open(c);
        return c;
    }
    void cleared(const std::string& from, const Json& island) {
        Json payload = Json::object();
        if (!island.is_null()) payload["island"] = island;
        session.fromPupil(from, "shared_progress", Json{{"action", "island_cleared"}, {"payload", payload}});
        GameWindow::settle();
    }
    ScriptedRoomSession session;
    ManualTimerSource timers;
    std::unique_ptr<RoundController> rounds;
    std::optional<QString> name;
};

Json roundOf(const QList<IslandQuestion>& questions) {
    Json round = TreasureIslandQuestions::roundPayload(questions);
    round["round_index"] = 0;
    return round;
}

QList<IslandQuestion> someQuestions(int n) {
    SeededRandomSource random(3);
    TreasureIslandQuestions q(random);
    QList<IslandQuestion> out;
    for (int i = 0; i < n; ++i) out.append(q.generate(TreasureIslandRules::islands()[size_t(i)].type));
    return out;
}

TEST(TreasureIslandScriptedRoom, TheLeadBuildsEightQuestionsAndAppliesThemOnlyFromTheRelay) {
    GameEnv env;
    IslandScriptedRoom room(true, QStringLiteral("Ms Chen"));
    GameWindow window({1280, 800});
    TreasureIslandControl* c = room.open(window, env.context);
    room.rounds->onCountdownDone();
    const auto sent = room.session.sentEvents(QStringLiteral("round_data"));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].data["questions"].size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sent[0].data["questions"][i]["type"], int(TreasureIslandRules::islands()[size_t(i)].type));
    EXPECT_TRUE(c->roundQuestions().isEmpty()) << "the lead's own round arrives through the relay";
    room.session.echoSent();
    GameWindow::settle();
    EXPECT_EQ(c->roundQuestions().size(), 8);
}

TEST(TreasureIslandScriptedRoom, ARoundStopDuringASailEndsTheGameAndANewRoundPutsTheShipBack) {
    GameEnv env;
    IslandScriptedRoom room;
    GameWindow window({1280, 800});
    TreasureIslandControl* c = room.open(window, env.context);
    // Before the first round the map plays with the device's own questions.
    EXPECT_FALSE(c->rules().countsForRoom());
    room.session.fromLead("round_data", roundOf(someQuestions(5)));
    GameWindow::settle();
    ASSERT_EQ(c->roundQuestions().size(), 5);
    room.cleared("Ann", 4);
    ASSERT_EQ(c->rules().currentIsland(), 5);
    env.time.advance(2500);
    // A payload of five questions: island 5 asks one of the device's own (a wordMatch question).
    c->tapGo();
    ASSERT_NE(c->sheet(), nullptr);
    EXPECT_EQ(c->sheet()->question().type, IslandQuestionType::wordMatch);
    c->sheet()->tapChoice(int(c->sheet()->question().choices.indexOf(c->sheet()->question().correctAnswer)));
    env.time.advance(800);
    ASSERT_EQ(c->rules().phase(), IslandPhase::sailing);
    emit room.rounds->onRoundStop();
    EXPECT_EQ(c->rules().phase(), IslandPhase::gameOver);
    env.time.advance(2500);
    EXPECT_EQ(c->rules().phase(), IslandPhase::gameOver) << "the sail's end keeps the overlay";
    room.cleared("Ann", 7);
    EXPECT_EQ(c->rules().phase(), IslandPhase::gameOver) << "nothing moves a finished game";

    // A new round: the overlay goes, the ship is back on island 0 with 3 lives.
    Json next = roundOf(someQuestions(8));
    next["round_index"] = 1;
    room.session.fromLead("round_data", next);
    GameWindow::settle();
    EXPECT_EQ(c->rules().phase(), IslandPhase::idle);
    EXPECT_EQ(c->rules().currentIsland(), 0);
    EXPECT_EQ(c->rules().lives(), 3);
    EXPECT_TRUE(c->rules().countsForRoom());
    // A new round closes a sheet left open.
    c->tapGo();
    ASSERT_NE(c->sheet(), nullptr);
    next["round_index"] = 2;
    room.session.fromLead("round_data", next);
    GameWindow::settle();
    EXPECT_EQ(c->sheet(), nullptr);
    // A victory is never replaced by a round stop.
    room.cleared("Ann", 7);
    EXPECT_EQ(c->rules().phase(), IslandPhase::victory);
    emit room.rounds->onRoundStop();
    EXPECT_EQ(c->rules().phase(), IslandPhase::victory);
}

TEST(TreasureIslandScriptedRoom, NotesWithoutAWholeIslandMoveNobodyAndUnanswerableQuestionsAreReplaced) {
    GameEnv env;
    IslandScriptedRoom room;
    GameWindow window({1280, 800});
    TreasureIslandControl* c = room.open(window, env.context);
    QList<IslandQuestion> questions = someQuestions(8);
    questions[0].choices.clear();                            // nobody could answer it
    questions[1].correctAnswer = QStringLiteral("nowhere");  // nor this one
    room.session.fromLead("round_data", roundOf(questions));
    GameWindow::settle();
    ASSERT_EQ(c->roundQuestions().size(), 8);
    EXPECT_FALSE(c->roundQuestions()[0]);
    EXPECT_FALSE(c->roundQuestions()[1]);
    c->tapGo();
    ASSERT_NE(c->sheet(), nullptr);
    EXPECT_TRUE(TreasureIslandQuestions::answerable(c->sheet()->question())) << "the device's own question";
    EXPECT_EQ(c->sheet()->question().type, IslandQuestionType::pinyinChoice);
    c->sheet()->close();
    GameWindow::settle();

    // A round from a pupil is not the lead's: it changes nothing.
    Json fake = roundOf(someQuestions(2));
    room.session.fromPupil("Ann", "round_data", fake);
    EXPECT_EQ(c->roundQuestions().size(), 8);

    for (const Json& bad : {Json(nullptr), Json("3"), Json(2.5), Json(-1), Json(8), Json(1e300)}) {
        room.cleared("Ann", bad);
        EXPECT_EQ(c->rules().currentIsland(), 0) << bad.dump();
        EXPECT_EQ(c->rules().phase(), IslandPhase::idle) << bad.dump();
        EXPECT_FALSE(c->banner()) << bad.dump();
    }
    // Bo's own note (the relay's echo) moves nobody either; a sender's name is shown as plain text.
    room.cleared("Bo", 3);
    EXPECT_EQ(c->rules().currentIsland(), 0);
    room.cleared("<b>Ann</b>", 2);
    EXPECT_EQ(c->rules().currentIsland(), 3);
    EXPECT_EQ(c->banner(), QString::fromUtf16(u"✓ <b>Ann</b> cleared Palm Island"));
    env.time.advance(2000);
    EXPECT_FALSE(c->banner());
    // The round's question at the island, asked again on a retry.
    env.time.advance(500);
    ASSERT_TRUE(answerOn(c, false));
    const IslandQuestion asked = c->sheet()->question();
    EXPECT_EQ(asked, *c->roundQuestions()[3]);
    env.time.advance(1000);
    c->tapGo();
    ASSERT_NE(c->sheet(), nullptr);
    EXPECT_EQ(c->sheet()->question(), asked);
    // Nothing of a wrong answer goes to the room; a right one sends 10 points and the island.
    c->sheet()->tapChoice(int(asked.choices.indexOf(asked.correctAnswer)));
    ASSERT_EQ(room.session.scores, (std::vector<qint64>{10}));
    const auto notes = room.session.sentEvents(QStringLiteral("shared_progress"));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].data["payload"], (Json{{"island", 3}}));
}

}  // namespace
}  // namespace quillon::test
