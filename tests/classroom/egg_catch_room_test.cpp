// Egg catch in a room: the lead ("Ms Chen", who plays) and two pupils on the
// project's relay on 127.0.0.1, each on its own room game page, all on one
// manual game time: the same rounds everywhere, a right egg moving everyone
// on with only the catcher scoring, a wrong egg's report, a pupil out of
// lives playing no more while the others go on, the end reported once and
// the round stop's overlays.

#include "app/custom_code/games/egg_catch/egg_catch_game_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/classroom/classroom_fixture.h"

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

class EggCatchRoomTest : public ClassroomTest {
protected:
    static EggCatchGameControl* eggOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<EggCatchGameControl*>(page->gameLayer()) : nullptr;
    }
    void startRound() {
        startGame(QStringLiteral("egg_catch"));
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("egg_catch"));
        eggs = {eggOn(leadWindow), eggOn(annWindow), eggOn(boWindow)};
        for (EggCatchGameControl* c : eggs) {
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->screen(), EggCatchGameControl::Screen::waiting);
        }
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (EggCatchGameControl* c : eggs)
                if (!c->roundStarted()) return false;
            return true;
        }));
        // Every basket between two lanes: only the test's catches count.
        for (EggCatchGameControl* c : eggs) {
            ASSERT_TRUE(c->engine()->hasLayout());
            c->engine()->setBasketXForTest(c->engine()->size().width() / 3);
        }
    }
    bool allAt(int round, std::initializer_list<EggCatchGameControl*> controls) {
        return waitUntil([&] {
            for (EggCatchGameControl* c : controls)
                if (c->rules().roundIndex() != round || c->rules().awaitingNext()) return false;
            return true;
        });
    }
    qint64 roomScore(const char* name) {
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == QLatin1String(name)) return p.score;
        return 0;
    }
    std::vector<EggCatchGameControl*> eggs;
};

TEST_F(EggCatchRoomTest, EveryoneGetsTheSameRoundsAndARightEggMovesAllOn) {
    startRound();
    EggCatchGameControl *teacher = eggs[0], *annEggs = eggs[1], *boEggs = eggs[2];
    EXPECT_EQ(teacher->rules().roomQuestions().size(), 8) << "no lesson: the eight built-in characters";
    EXPECT_EQ(annEggs->rules().roomQuestions(), teacher->rules().roomQuestions());
    EXPECT_EQ(boEggs->rules().roomQuestions(), teacher->rules().roomQuestions());
    EXPECT_EQ(annEggs->rules().target()->zi(), teacher->rules().target()->zi());
    EXPECT_EQ(boEggs->rules().lives(), 3);
    env.time.advance(400);
    EXPECT_EQ(annEggs->engine()->eggs().size(), 3u);

    // Ann catches the right egg: she scores, the others lock and move on 1800 ms after her note.
    annEggs->onCatch(true, 0);
    EXPECT_EQ(annEggs->rules().roundIndex(), 1);
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().awaitingNext() && boEggs->rules().awaitingNext(); }));
    EXPECT_EQ(boEggs->rules().roundIndex(), 0);
    teacher->onCatch(true, 0);
    EXPECT_EQ(teacher->rules().score(), 0) << "a locked round counts no catch";
    env.time.advance(1800);
    ASSERT_TRUE(allAt(1, {teacher, annEggs, boEggs}));
    EXPECT_EQ(boEggs->rules().target()->zi(), annEggs->rules().target()->zi());
    EXPECT_EQ(boEggs->rules().score(), 0) << "only the catcher scores";
    ASSERT_TRUE(waitUntil([&] { return roomScore("Ann") == annEggs->rules().score(); }));

    // Bo's wrong egg: a life and -3 in the room, his own score unchanged; nobody else moves.
    env.time.advance(500);
    boEggs->onCatch(false, 0);
    EXPECT_EQ(boEggs->rules().lives(), 2);
    ASSERT_TRUE(waitUntil([&] { return roomScore("Bo") == -3; }));
    // What each pupil's header shows is what the room counts of it.
    EXPECT_EQ(boEggs->shownScore(), -3);
    EXPECT_EQ(annEggs->shownScore(), roomScore("Ann"));
    EXPECT_EQ(teacher->shownScore(), roomScore("Ms Chen"));
    EXPECT_FALSE(annEggs->rules().awaitingNext()) << "another's retry changes nothing";
    env.time.advance(1800);
    EXPECT_EQ(boEggs->rules().roundIndex(), 1) << "the same question again";
    EXPECT_EQ(boEggs->rules().target()->zi(), annEggs->rules().target()->zi());

    // Notes about another round, another character or of the wrong kinds move nobody.
    RoundController* annRounds = pageOn(annWindow)->roundController();
    const std::string zi = annEggs->rules().target()->zi().toStdString();
    annRounds->broadcastProgress(QStringLiteral("egg_round_advance"), Json{{"round", 0}, {"nextRound", 1}, {"zi", zi}});
    annRounds->broadcastProgress(QStringLiteral("egg_round_advance"), Json{{"round", 1}, {"nextRound", 2}, {"zi", "龙"}});
    annRounds->broadcastProgress(QStringLiteral("egg_round_advance"), Json{{"round", "1"}, {"nextRound", 2}});
    annRounds->broadcastProgress(QStringLiteral("egg_round_advance"), Json{{"round", 1}, {"nextRound", 2}, {"zi", 5}});
    annRounds->broadcastProgress(QStringLiteral("egg_round_advance"), Json{{"round", 1}, {"nextRound", 9}, {"zi", zi}});
    ASSERT_TRUE(waitUntil([&] { return boEggs->rules().awaitingNext() && teacher->rules().awaitingNext(); }));
    env.time.advance(1800);
    ASSERT_TRUE(allAt(2, {teacher, boEggs})) << "one ahead at most";
}

TEST_F(EggCatchRoomTest, APupilOutOfLivesIsDoneWhileTheOthersPlayAndTheWinnerEndsTheRound) {
    startRound();
    EggCatchGameControl *teacher = eggs[0], *annEggs = eggs[1], *boEggs = eggs[2];
    RoundController* leadRounds = pageOn(leadWindow)->roundController();
    for (int i = 0; i < 3; ++i) {
        env.time.advance(500);
        boEggs->onCatch(false, 0);
        env.time.advance(1800);
    }
    EXPECT_TRUE(boEggs->rules().isGameOver());
    EXPECT_EQ(boEggs->screen(), EggCatchGameControl::Screen::gameOver);
    EXPECT_TRUE(boEggs->layout().tryAgain.isEmpty()) << "no Try Again in a room";
    EXPECT_TRUE(boEggs->completionReported());
    ASSERT_TRUE(waitUntil([&] { return leadRounds->reportedPlayers().contains(QStringLiteral("Bo")); }));
    EXPECT_EQ(leadRounds->phase(), RoundPhase::playing) << "out of lives only marks Bo done";
    EXPECT_FALSE(annEggs->rules().ended());

    // Ann catches every round's right egg; the lead follows her notes.
    for (int round = 0; round < 8; ++round) {
        env.time.advance(500);
        annEggs->onCatch(true, 0);
        ASSERT_TRUE(waitUntil([&] { return teacher->rules().awaitingNext(); })) << round;
        env.time.advance(1800);
        if (round < 7) {
            ASSERT_TRUE(allAt(round + 1, {teacher, annEggs})) << round;
        }
    }
    EXPECT_TRUE(annEggs->rules().isComplete());
    EXPECT_TRUE(annEggs->completionReported());
    ASSERT_TRUE(waitUntil([&] { return leadRounds->phase() != RoundPhase::playing; }));
    // The round stop: complete with lives left, game over without.
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().ended() && boEggs->rules().ended(); }));
    EXPECT_EQ(teacher->screen(), EggCatchGameControl::Screen::complete);
    EXPECT_EQ(boEggs->screen(), EggCatchGameControl::Screen::gameOver);
    env.time.advance(3000);
    EXPECT_TRUE(annEggs->completionReported());
}

}  // namespace
}  // namespace quillon::test
