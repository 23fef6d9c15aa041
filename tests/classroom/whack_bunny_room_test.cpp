// Whack-a-bunny in a room on the project's relay on 127.0.0.1: the lead ("Ms
// Chen") and two pupils ("Ann", "Bo"), all on one manual game time. Through
// the room game pages (the round controller's path): every pupil's grid
// follows the lead's holes, a pupil's correct tap moves the lead on and
// takes the bunny off the other grids at once, a stale or forged tap or a
// round a pupil sends changes nothing, the toast and the leaderboard follow,
// and the room's end finalizes each pupil, awards it once and shows its
// placement. Through the room client alone (the relay path): a watching
// lead's game on every grid, taps as relay frames with their leaderboard, and
// the same end.

#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_control.h"
#include "app/custom_code/widgets/multiplayer_completion/completion_rules.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_student_completion_screen.h"
#include "app/custom_code/widgets/multiplayer_completion/multiplayer_winner_screen.h"
#include "tests/classroom/classroom_fixture.h"

#include <QPushButton>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

bool sameHoles(const WhackBunnyRules& lead, const WhackBunnyRules& pupil) {
    for (int i = 0; i < Whack::kHoles; ++i) {
        const WhackHole& a = lead.holes()[size_t(i)];
        const WhackHole& b = pupil.studentHoles()[size_t(i)];
        if (a.isActive != b.isActive || (a.isActive && a.top != b.top)) return false;
        if ((lead.currentCorrectHole() == i) != (b.isActive && b.isCorrect)) return false;
    }
    return lead.promptMain() == pupil.promptMain();
}

bool listed(const WhackBunnyRules& rules, const char* name, qint64 score) {
    for (const WhackLeaderEntry& e : rules.leaderboard())
        if (e.nickname == QString::fromUtf8(name) && e.score == score) return true;
    return false;
}

class WhackBunnyRoomTest : public ClassroomTest {
protected:
    static WhackBunnyControl* whackOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<WhackBunnyControl*>(page->gameLayer()) : nullptr;
    }
    // Steps the game time frame by frame (and the network in between) until cond holds. The game
    // time is the budget: the wall-clock limit only catches a hang, so a loaded machine that paints
    // the three windows slowly still gets every frame of it.
    bool playUntil(const std::function<bool()>& cond, int mostMs = 15000) {
        int spent = 0;
        waitUntil(
            [&] {
                for (int k = 0; k < 12 && !cond() && spent < mostMs; ++k) {
                    env.time.advance(16);
                    spent += 16;
                    QCoreApplication::processEvents();
                }
                return cond() || spent >= mostMs;
            },
            180000);
        // What the network still carries of the last frames.
        return cond() || waitUntil(cond, 2000);
    }
    WhackBunnyControl* relayControl(GameWindow& window, RoomDevice& device, bool isLead, bool player,
                                    const char* nickname) {
        WhackBunnyControl::Args a;
        a.session = device.room.get();
        a.isLead = isLead;
        a.hasPlayer = player;
        a.nickname = QString::fromUtf8(nickname);
        a.roomCode = code;
        a.hostedByRoom = true;
        auto* c = new WhackBunnyControl(a, env.context);
        window.open(c);
        return c;
    }
    int correctHole(const WhackBunnyRules& lead) {
        EXPECT_TRUE(playUntil([&] { return lead.currentCorrectHole().has_value(); }));
        return lead.currentCorrectHole().value_or(-1);
    }
};

TEST_F(WhackBunnyRoomTest, ThroughTheRoomPagesTheLeadsGameDrivesEveryGridAndTheEndShowsEachPupilItsPlace) {
    annWindow.resize(560, 900);
    boWindow.resize(1600, 1000);
    startGame(QStringLiteral("whack_bunny"), Json{{"mode", "character"}, {"difficulty", "medium"}});
    openPage(leadWindow, lead, GameRole::lead, QStringLiteral("whack_bunny"));
    openPage(annWindow, ann, GameRole::student, QStringLiteral("whack_bunny"));
    openPage(boWindow, bo, GameRole::student, QStringLiteral("whack_bunny"));
    WhackBunnyControl *teacher = whackOn(leadWindow), *annGame = whackOn(annWindow), *boGame = whackOn(boWindow);
    ASSERT_TRUE(teacher && annGame && boGame);
    for (WhackBunnyControl* c : {teacher, annGame, boGame}) {
        EXPECT_TRUE(c->roundPath());
        EXPECT_EQ(c->rules().difficulty(), WhackDifficulty::medium);
    }
    EXPECT_EQ(annGame->screen(), WhackBunnyControl::Screen::pupilGame);
    for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
    const WhackBunnyRules &t = teacher->rules(), &a = annGame->rules(), &b = boGame->rules();

    // The lead's first prompt reaches both grids 80 ms after it rose.
    const int h = correctHole(t);
    ASSERT_GE(h, 0);
    ASSERT_TRUE(playUntil([&] { return sameHoles(t, a) && sameHoles(t, b); }));
    EXPECT_EQ(a.studentRoundIndex(), t.promptCount());

    // A round a pupil sends changes no grid.
    const int forgedAt = b.studentRoundIndex() + 40;
    WhackRound forged;
    forged.roundIndex = forgedAt;
    pageOn(boWindow)->roundController()->emitEvent(QStringLiteral("bunny_round"), writeWhackRound(forged));
    // A stale tap (last round's index) from Bo moves nothing either.
    pageOn(boWindow)->roundController()->emitEvent(
        QStringLiteral("bunny_tap"), writeWhackTap(WhackTap{QStringLiteral("Bo"), true, t.promptCount() - 1, h}));
    ann.room->sendGameEvent(QStringLiteral("marker"), Json::object());
    ASSERT_TRUE(waitUntil([&] { return lead.lastEvent("classroom_game_event", "marker").has_value(); }));
    GameWindow::settle();
    EXPECT_NE(a.studentRoundIndex(), forgedAt);
    EXPECT_EQ(t.currentCorrectHole(), h);

    // Ann taps it: the feedback, her report, the lead moves on, Bo's bunny goes at once.
    const WhackBunnyControl::Layout l = annGame->layout();
    clickAt(annGame->view(), l.grid.cells[size_t(h)].center());
    EXPECT_TRUE(a.feedbackVisible() && a.feedbackCorrect());
    ASSERT_TRUE(waitUntil([&] { return t.currentCorrectHole() != h; }));
    ASSERT_TRUE(waitUntil([&] { return !b.studentHoles()[size_t(h)].isActive; }));
    EXPECT_TRUE(b.otherScoredVisible());
    EXPECT_EQ(b.otherScoredText(), QString::fromUtf8("✨ Ann +10"));
    EXPECT_EQ(t.otherScoredText(), QString::fromUtf8("✨ Ann +10"));
    // The leaderboard from the room's states.
    ASSERT_TRUE(waitUntil([&] { return listed(b, "Ann", 10) && listed(t, "Ann", 10); }));
    // Ann's own score and combo are what the room counts of her, not the lead's game's.
    ASSERT_TRUE(waitUntil([&] { return listed(a, "Ann", 10); }));
    EXPECT_EQ(a.shownScore(), 10);
    EXPECT_EQ(a.shownCombo(), 1);
    EXPECT_EQ(b.shownScore(), 0);

    // Ann takes the next prompt too, Bo the one after: 20 and 10 points.
    for (WhackBunnyControl* tapper : {annGame, boGame}) {
        const int next = correctHole(t);
        ASSERT_TRUE(playUntil([&] { return sameHoles(t, tapper->rules()); }));
        tapper->rules().tapHoleStudent(next);
        ASSERT_TRUE(waitUntil([&] { return t.currentCorrectHole() != next; }));
    }
    EXPECT_EQ(a.studentPoints(), 20);
    EXPECT_EQ(b.studentPoints(), 10);
    ASSERT_TRUE(waitUntil([&] { return listed(a, "Ann", 20) && listed(a, "Bo", 10) && listed(b, "Bo", 10); }));
    EXPECT_EQ(a.shownScore(), 20);
    EXPECT_EQ(a.shownCombo(), 2);
    EXPECT_EQ(b.shownScore(), 10);
    EXPECT_EQ(b.shownCombo(), 1);

    // The lead's end reports the round; the room ends the game; 400 ms later every pupil sees its place.
    const int xp = env.progress->totalXP();
    teacher->rules().endGame();
    lead.advance(3000);
    ASSERT_TRUE(waitUntil([&] { return a.finalizing() && b.finalizing(); }));
    EXPECT_EQ(annGame->screen(), WhackBunnyControl::Screen::finalizing);
    EXPECT_TRUE(a.pupilAwarded() && b.pupilAwarded());
    EXPECT_EQ(annGame->resultScreen(), nullptr);
    ann.advance(400);
    bo.advance(400);
    ASSERT_TRUE(waitUntil([&] { return annGame->resultScreen() != nullptr && boGame->resultScreen() != nullptr; }));
    ASSERT_TRUE(annGame->reward().has_value() && boGame->reward().has_value());
    EXPECT_GT(env.progress->totalXP(), xp);
    auto* winner = qobject_cast<MultiplayerWinnerScreen*>(annWindow.navigator->top()->page);
    ASSERT_NE(winner, nullptr);
    EXPECT_EQ(winner->chips(), winnerRewardChips(annGame->reward()->xp, annGame->reward()->coins, 3))
        << "the reward the award recorded";
    auto* placed = qobject_cast<MultiplayerStudentCompletionScreen*>(boWindow.navigator->top()->page);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->placementText(), QStringLiteral("You placed 2nd of 3"));
    EXPECT_EQ(placed->encouragementText(), QString::fromUtf8("Good try! Practice makes perfect! 📚"))
        << "a room of three has no top three to praise";
    EXPECT_EQ(pageOn(leadWindow)->gameLayer(), teacher) << "the lead stays on its page";
    winner->continueButton()->click();
    GameWindow::settle();
    EXPECT_EQ(whackOn(annWindow), annGame);
}

TEST_F(WhackBunnyRoomTest, PlayAgainBeforeAPupilsResultIsDueLeavesNoResultOverTheNewGame) {
    startGame(QStringLiteral("whack_bunny"));
    MultiplayerGamePage* leadPage = openPage(leadWindow, lead, GameRole::lead, QStringLiteral("whack_bunny"));
    MultiplayerGamePage* annPage = openPage(annWindow, ann, GameRole::student, QStringLiteral("whack_bunny"));
    openPage(boWindow, bo, GameRole::student, QStringLiteral("whack_bunny"));
    WhackBunnyControl *teacher = whackOn(leadWindow), *annGame = whackOn(annWindow);
    ASSERT_TRUE(teacher && annGame);
    for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
    const WhackBunnyRules &t = teacher->rules(), &a = annGame->rules();
    const int h = correctHole(t);
    ASSERT_TRUE(playUntil([&] { return sameHoles(t, a); }));
    annGame->rules().tapHoleStudent(h);
    ASSERT_TRUE(waitUntil([&] { return listed(a, "Ann", 10); }));

    // The room ends the game and the lead plays again at once, before Ann's result is due.
    const int xp = env.progress->totalXP();
    teacher->rules().endGame();
    lead.advance(3000);
    ASSERT_TRUE(waitUntil([&] { return a.finalizing() && annGame->rules().pupilAwarded(); }));
    leadPage->playAgain();
    ASSERT_TRUE(waitUntil([&] { return countEvents(ann, "game_started") == 2; }));
    ann.advance(400);
    ASSERT_TRUE(waitUntil([&] { return annGame->reward().has_value(); }));
    GameWindow::settle();
    EXPECT_GT(env.progress->totalXP(), xp) << "the game Ann played is still paid";
    EXPECT_EQ(annGame->resultScreen(), nullptr);
    ASSERT_EQ(pageOn(annWindow), annPage) << "the new game is in front";
    EXPECT_TRUE(annPage->countdownShowing());
}

TEST_F(WhackBunnyRoomTest, OnTheRelayPathAWatchingLeadsGameReachesEveryGridAndTapsComeBackAsFrames) {
    startGame(QStringLiteral("whack_bunny"));
    WhackBunnyControl* teacher = relayControl(leadWindow, lead, true, false, "Ms Chen");
    WhackBunnyControl* annGame = relayControl(annWindow, ann, false, true, "Ann");
    WhackBunnyControl* boGame = relayControl(boWindow, bo, false, true, "Bo");
    const WhackBunnyRules &t = teacher->rules(), &a = annGame->rules(), &b = boGame->rules();
    EXPECT_FALSE(teacher->roundPath());
    EXPECT_TRUE(teacher->watching());
    ASSERT_TRUE(waitUntil([&] { return t.running(); })) << "the lead starts after its first frame";
    EXPECT_TRUE(teacher->layout().scoreBadge.isEmpty()) << "the monitoring note in place of score and combo";

    const int h = correctHole(t);
    ASSERT_TRUE(playUntil([&] { return sameHoles(t, a) && sameHoles(t, b); }));
    // The watching lead's taps count for nothing.
    teacher->rules().tapHole(h);
    EXPECT_EQ(t.hits(), 0);

    // Ann's correct tap: her points, the toast and the frame's leaderboard everywhere; the lead's game goes on.
    annGame->rules().tapHoleStudent(h);
    ASSERT_TRUE(waitUntil([&] { return b.otherScoredVisible() && listed(b, "Ann", 10) && listed(t, "Ann", 10); }));
    EXPECT_EQ(b.otherScoredText(), QString::fromUtf8("✨ Ann +10"));
    EXPECT_EQ(t.currentCorrectHole(), h) << "the relay path moves the lead on by its own taps and timeouts only";
    // A round sent by a pupil: the relay refuses it, no grid changes.
    WhackRound forged;
    forged.roundIndex = 77;
    bo.room->broadcastBunnyRound(writeWhackRound(forged));
    ann.room->sendGameEvent(QStringLiteral("marker"), Json::object());
    ASSERT_TRUE(waitUntil([&] { return lead.lastEvent("classroom_game_event", "marker").has_value(); }));
    GameWindow::settle();
    EXPECT_NE(a.studentRoundIndex(), 77);

    // The lead's bunny hides untapped; it costs the watching lead no life, and the grids follow.
    ASSERT_TRUE(playUntil([&] { return t.currentCorrectHole() != h; }));
    EXPECT_EQ(t.lives(), 3);
    ASSERT_TRUE(playUntil([&] { return sameHoles(t, b); }));

    // The end: the relay's "game_ended" finalizes each pupil, awards it once and shows its place.
    teacher->rules().endGame();
    ASSERT_TRUE(waitUntil([&] { return annGame->resultScreen() != nullptr && boGame->resultScreen() != nullptr; }));
    EXPECT_EQ(annGame->screen(), WhackBunnyControl::Screen::finalizing);
    EXPECT_EQ(a.studentPoints(), 10);
    EXPECT_EQ(b.studentPoints(), 0);
    EXPECT_TRUE(b.pupilAwarded());
    // The watching lead's game is saved by nobody: it earns nothing.
    env.time.advance(Whack::kSaveDelayMs + 100);
    GameWindow::settle();
    EXPECT_FALSE(teacher->reward().has_value());
    EXPECT_EQ(teacher->rules().shownScore(), 0);
}

}  // namespace
}  // namespace quillon::test
