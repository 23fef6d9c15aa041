// Bird nest in a room: the lead ("Ms Chen", who plays too) and two pupils on
// the project's relay on 127.0.0.1, each on its own room game page, all on
// one manual game time. And, on a scripted room, a control made after its
// round began.

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/room/scripted_room_session.h"

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

QStringList roundZis(const QList<ZiDataStruct>& list) {
    QStringList out;
    for (const ZiDataStruct& z : list) out << z.zi();
    return out;
}

class BirdNestRoomTest : public ClassroomTest {
protected:
    void SetUp() override {
        ClassroomTest::SetUp();
        BirdGameRules::usedCharacters().clear();
        env.context.appState = &LWAppState::instance();
    }
    static BirdGameControl* birdOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<BirdGameControl*>(page->gameLayer()) : nullptr;
    }
    void open(GameWindow& window, RoomDevice& device, GameRole role) {
        openPage(window, device, role, QStringLiteral("bird_nest"));
    }
    void startRound() {
        startGame(QStringLiteral("bird_nest"));
        open(leadWindow, lead, GameRole::lead);
        open(annWindow, ann, GameRole::student);
        open(boWindow, bo, GameRole::student);
        birds = {birdOn(leadWindow), birdOn(annWindow), birdOn(boWindow)};
        for (BirdGameControl* c : birds) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->rules().isWaiting());
        }
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (BirdGameControl* c : birds)
                if (c->rules().isWaiting()) return false;
            return true;
        }));
    }
    bool allOn(const QString& zi) {
        return waitUntil([&] {
            for (BirdGameControl* c : birds)
                if (!c->rules().currentZi() || c->rules().currentZi()->zi() != zi) return false;
            return true;
        });
    }
    std::vector<BirdGameControl*> birds;
};

TEST_F(BirdNestRoomTest, EveryoneRacesThroughTheWholeRoundAndTheFirstRightDropScoresForItsPlayerOnly) {
    ASSERT_NO_FATAL_FAILURE(startRound());
    BirdGameControl *teacher = birds[0], *annBird = birds[1], *boBird = birds[2];
    const QList<ZiDataStruct> round = annBird->rules().allCharacters();
    EXPECT_EQ(round.size(), 8) << "the whole shuffled list, the lead's first character included";
    const QStringList order = roundZis(round);
    EXPECT_EQ(QSet<QString>(order.begin(), order.end()).size(), 8);
    EXPECT_EQ(roundZis(boBird->rules().allCharacters()), order);
    EXPECT_EQ(roundZis(teacher->rules().allCharacters()), order);
    EXPECT_EQ(annBird->rules().nestOptions(), boBird->rules().nestOptions()) << "the lead's nests on every device";
    EXPECT_TRUE(annBird->layout().restart.isEmpty()) << "no game of its own in a room";
    EXPECT_FALSE(teacher->layout().back.isEmpty());
    EXPECT_TRUE(annBird->layout().back.isEmpty());

    // Bo drops wrong, Ann right: only Ann scores; everyone is on the second character 1.2 s later.
    boBird->rules()._onDragToNest((boBird->rules().correctNestIndex() + 1) % 3);
    annBird->rules()._onDragToNest(annBird->rules().correctNestIndex());
    ASSERT_TRUE(waitUntil([&] { return boBird->rules().takenByPeer() && teacher->rules().peerBanner(); }));
    EXPECT_EQ(boBird->rules().peerBanner(), QStringLiteral("✓ Ann → ") + order.at(0));
    boBird->rules()._onDragToNest(boBird->rules().correctNestIndex());
    EXPECT_EQ(boBird->rules().score(), 0) << "a character another player took scores no more";
    env.time.advance(1250);
    ASSERT_TRUE(allOn(order.at(1)));
    EXPECT_EQ(annBird->rules().score(), 1);
    EXPECT_EQ(boBird->rules().mistakes(), 1);

    // The lead's and Bo's own notes come back to them without moving them twice.
    for (int i = 1; i < 8; ++i) {
        BirdGameControl* first = i % 2 ? boBird : teacher;
        first->rules()._onDragToNest(first->rules().correctNestIndex());
        // Every other device has the note before the game time moves on: one
        // that got it later would start its follow-up after the step.
        ASSERT_TRUE(waitUntil([&] {
            for (BirdGameControl* c : birds)
                if (c != first && !c->rules().takenByPeer()) return false;
            return true;
        })) << i;
        env.time.advance(1250);
        if (i < 7) {
            ASSERT_TRUE(allOn(order.at(i + 1))) << i;
        }
    }
    // The last drop leaves nothing to answer: every device completes, and each whole score reaches the room once.
    ASSERT_TRUE(waitUntil([&] {
        for (BirdGameControl* c : birds)
            if (!c->rules().gameCompleted()) return false;
        return true;
    }));
    RoundController* rounds = pageOn(leadWindow)->roundController();
    ASSERT_TRUE(waitUntil([&] {
        qint64 a = -1, b = -1, t = -1;
        for (const PlayerScore& p : rounds->leaderboard.value()) {
            if (p.nickname == QLatin1String("Ann")) a = p.score;
            if (p.nickname == QLatin1String("Bo")) b = p.score;
            if (p.nickname == QLatin1String("Ms Chen")) t = p.score;
        }
        return a == 1 && b == 4 && t == 3;
    }));
    EXPECT_NE(rounds->phase(), RoundPhase::playing);
    // A drop after the end is ignored.
    annBird->rules()._onDragToNest(annBird->rules().correctNestIndex());
    EXPECT_EQ(annBird->rules().score(), 1);
}

TEST_F(BirdNestRoomTest, ALateJoinerStartsTheHeldRound) {
    startGame(QStringLiteral("bird_nest"));
    open(leadWindow, lead, GameRole::lead);
    open(annWindow, ann, GameRole::student);
    lead.advance(3000);
    ann.advance(3000);
    BirdGameControl* annBird = birdOn(annWindow);
    ASSERT_TRUE(waitUntil([&] { return !annBird->rules().isWaiting(); }));
    // Bo comes in after the round began: his page finds the lead's round in the room's state.
    open(boWindow, bo, GameRole::student);
    BirdGameControl* boBird = birdOn(boWindow);
    ASSERT_NE(boBird, nullptr);
    bo.advance(3000);
    ASSERT_TRUE(waitUntil([&] { return !boBird->rules().isWaiting(); }));
    EXPECT_EQ(roundZis(boBird->rules().allCharacters()), roundZis(annBird->rules().allCharacters()));
    EXPECT_EQ(boBird->rules().currentZi()->zi(), annBird->rules().currentZi()->zi());
}

// ---- a scripted room ----------------------------------------------------------

TEST(BirdNestScriptedRoom, AControlMadeMidRoundJoinsAfterItsFirstFrameAndAnEmptyRoundEndsWithNoScore) {
    GameEnv env;
    BirdGameRules::usedCharacters().clear();
    ScriptedRoomSession session;
    session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}, false));
    ManualTimerSource timers;
    RoundController rounds(false, QStringLiteral("Bo"), session, 1, timers);
    QList<BirdRoundEntry> entries;
    for (const ZiDataStruct& z : BirdGameRules::fallbackCharacters().mid(0, 2))
        entries.append({z, {QStringLiteral("ma1"), z.pinyin(), QStringLiteral("ge4")}, 1});
    session.fromLead("round_data", birdRoundPayload(entries));
    GameWindow window;
    BirdGameControl::Args args;
    args.size = QSize(800, 600);
    args.isLead = false;
    args.nickname = QStringLiteral("Bo");
    args.roundController = &rounds;
    auto* control = new BirdGameControl(args, env.context);
    EXPECT_TRUE(control->rules().isWaiting());
    window.open(control);
    ASSERT_FALSE(control->rules().isWaiting());
    EXPECT_EQ(control->rules().currentZi()->zi(), QStringLiteral("中"));

    // Bo's own note comes back from the controller and is not taken for another player's.
    control->rules()._onDragToNest(1);
    EXPECT_FALSE(control->rules().peerBanner());
    ASSERT_EQ(session.sentEvents(QStringLiteral("shared_progress")).size(), 1u);
    env.time.advance(1200);
    control->rules()._onDragToNest(1);
    env.time.advance(1200);
    EXPECT_TRUE(control->rules().gameCompleted());
    EXPECT_EQ(session.scores, std::vector<qint64>{2}) << "the whole score once";
    EXPECT_EQ(session.sentEvents(QStringLiteral("player_round_done")).size(), 1u);

    // The next round is empty: it completes at once, reporting the round but no score.
    Json empty = birdRoundPayload({});
    empty["round_index"] = 1;
    session.fromLead("round_data", empty);
    EXPECT_TRUE(control->rules().gameCompleted());
    EXPECT_EQ(session.scores, std::vector<qint64>{2});
}

}  // namespace
}  // namespace quillon::test
