// Flappy gates in a room: the lead ("Ms Chen", who plays) and two pupils on
// the project's relay on 127.0.0.1, each on its own room game page, all on
// one manual frame clock: the lead's round on every device, the birds'
// heights travelling every fifth step within their range, own echoes
// ignored, a crashed pupil reporting nothing and fading from the others'
// fields after 2 s, a pupil's time up reported once and ending the round for
// all, and a lead whose bird crashed still ending the round when its clock
// runs out. And, on a scripted room, a lead who only watches.

#include "app/custom_code/games/flappy_bird/flappy_bird_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/room/scripted_room_session.h"

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

class FlappyGatesRoomTest : public ClassroomTest {
protected:
    static FlappyBirdControl* birdOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<FlappyBirdControl*>(page->gameLayer()) : nullptr;
    }
    void startRound() {
        startGame(QStringLiteral("flappy_bird"), Json{{"mode", "character"}, {"difficulty", "hard"}, {"theme", "forest"}});
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("flappy_bird"));
        birds = {birdOn(leadWindow), birdOn(annWindow), birdOn(boWindow)};
        for (FlappyBirdControl* c : birds) {
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->screen(), FlappyBirdControl::Screen::waiting);
            EXPECT_FALSE(c->watching()) << "the lead plays";
        }
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (FlappyBirdControl* c : birds)
                if (c->rules().phase() != FlappyPhase::playing) return false;
            return true;
        }));
        for (FlappyBirdControl* c : birds) c->rules().pipesInPlay().clear();
    }
    // Frames of the shared clock with every bird still flying held in mid-air.
    void fly(int ms) {
        for (int t = 0; t < ms; t += 16) {
            for (FlappyBirdControl* c : birds)
                if (c->rules().birdFlies() && c != crashing) c->rules().placeBird(0.46, 0);
            env.time.advance(16);
            // The relay's frames come in as play goes on.
            if (t % 80 == 0) QCoreApplication::processEvents();
        }
        GameWindow::settle();
    }
    int framesFrom(const RoomDevice& device, const char* event, const char* from) const {
        int n = 0;
        for (const Json& e : device.events)
            n += e.value("event", "") == event && e.value("from", "") == from ? 1 : 0;
        return n;
    }
    std::vector<FlappyBirdControl*> birds;
    FlappyBirdControl* crashing = nullptr;
};

TEST_F(FlappyGatesRoomTest, EveryoneFliesTheLeadsRoundSeesTheOthersAndThePupilsTimeUpEndsIt) {
    startRound();
    FlappyBirdControl *teacher = birds[0], *annBird = birds[1], *boBird = birds[2];
    EXPECT_EQ(pageOn(leadWindow)->roundController()->roundEndRule(), RoundEndRule::firstReport());
    for (FlappyBirdControl* c : birds) {
        EXPECT_EQ(c->rules().difficulty(), QStringLiteral("hard"));
        EXPECT_EQ(c->rules().theme(), QStringLiteral("forest"));
        EXPECT_EQ(c->rules().blastCharges(), 0);
    }

    // Heights travel every fifth step; each device sees the two others, not itself.
    fly(800);
    ASSERT_TRUE(waitUntil([&] {
        for (FlappyBirdControl* c : birds)
            if (c->rules().peers().size() != 2) return false;
        return true;
    }));
    EXPECT_EQ(annBird->rules().peers().keys(), (QList<QString>{QStringLiteral("Bo"), QStringLiteral("Ms Chen")}));
    EXPECT_NEAR(annBird->rules().peers().value(QStringLiteral("Bo")), 0.46, 1e-3);
    ASSERT_TRUE(waitUntil([&] { return framesFrom(ann, "flappy_pos", "Bo") >= 9; }));
    EXPECT_LE(framesFrom(ann, "flappy_pos", "Bo"), 11) << "one every 0.08 s of play";
    for (const Json& e : ann.events)
        if (e.value("event", "") == "flappy_pos") {
            EXPECT_GE(e["data"]["y"].get<double>(), 0.04);
            EXPECT_LE(e["data"]["y"].get<double>(), 0.84);
        }

    // Bo crashes: nothing is reported, the others fly on, and his bird fades 2 s later.
    crashing = boBird;
    boBird->rules().placeBird(0.87, 1);
    fly(32);
    ASSERT_TRUE(boBird->rules().finished());
    EXPECT_FALSE(boBird->rules().cleared());
    fly(400);
    EXPECT_TRUE(pageOn(leadWindow)->roundController()->reportedPlayers().isEmpty());
    EXPECT_EQ(pageOn(leadWindow)->roundController()->phase(), RoundPhase::playing);
    fly(2200);
    ASSERT_TRUE(waitUntil([&] { return !annBird->rules().peers().contains(QStringLiteral("Bo")); }));
    EXPECT_FALSE(teacher->rules().peers().contains(QStringLiteral("Bo")));
    EXPECT_TRUE(annBird->rules().peers().contains(QStringLiteral("Ms Chen")));

    // Ann's time runs out: reported once, and the round stops for the whole room.
    annBird->rules().setRemainingSeconds(0.1);
    fly(160);
    ASSERT_TRUE(annBird->rules().finished());
    EXPECT_TRUE(annBird->rules().cleared());
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().finished(); }));
    EXPECT_EQ(teacher->rules().phase(), FlappyPhase::gameOver);
    EXPECT_FALSE(teacher->play().loopRunning());
    EXPECT_TRUE(teacher->rules().peers().isEmpty());
    fly(200);
    EXPECT_EQ(framesFrom(lead, "player_round_done", "Ann"), 1);
}

TEST_F(FlappyGatesRoomTest, ALeadWhoseBirdCrashedStillEndsTheRoundWhenItsClockRunsOut) {
    startRound();
    FlappyBirdControl* teacher = birds[0];
    // Everybody crashes, the lead first: no pupil will ever report.
    for (FlappyBirdControl* c : birds) c->rules().placeBird(0.87, 1);
    env.time.advance(32);
    GameWindow::settle();
    EXPECT_TRUE(teacher->rules().birdOut());
    EXPECT_FALSE(teacher->rules().finished()) << "its clock runs on";
    EXPECT_TRUE(teacher->play().loopRunning());
    EXPECT_TRUE(birds[1]->rules().finished());
    EXPECT_TRUE(birds[2]->rules().finished());
    const int sentBefore = framesFrom(ann, "flappy_pos", "Ms Chen");
    teacher->rules().setRemainingSeconds(0.5);
    env.time.advance(400);
    GameWindow::settle();
    EXPECT_EQ(framesFrom(ann, "flappy_pos", "Ms Chen"), sentBefore) << "no positions once out";
    env.time.advance(200);
    ASSERT_TRUE(teacher->rules().finished());
    ASSERT_TRUE(waitUntil([&] { return pageOn(leadWindow)->roundController()->roundEndSent(); }));
    ASSERT_TRUE(waitUntil([&] { return ann.lastEvent("classroom_game_event", "round_end").has_value(); }));
}

// ---- a scripted room -----------------------------------------------------------

TEST(FlappyGatesScriptedRoom, AWatchingLeadHasNoBirdAndSeesFiveColumnsOfPupils) {
    GameEnv env;
    ScriptedRoomSession session;
    session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}, false));
    ManualTimerSource timers;
    RoundController rounds(true, std::nullopt, session, 1, timers);
    GameWindow window;
    FlappyBirdControl::Args args;
    args.isLead = true;
    args.hasPlayer = false;
    args.suppressCompletion = args.skipCountdown = true;
    args.roundController = &rounds;
    auto* control = new FlappyBirdControl(args, env.context);
    window.open(control);
    EXPECT_TRUE(control->watching());
    EXPECT_EQ(control->screen(), FlappyBirdControl::Screen::waiting);
    rounds.onCountdownDone();
    ASSERT_EQ(session.sentEvents(QStringLiteral("round_data")).size(), 1u);
    session.echoSent();
    ASSERT_EQ(control->rules().phase(), FlappyPhase::playing);
    EXPECT_EQ(control->rules().difficulty(), QStringLiteral("easy")) << "the control's own default";
    EXPECT_EQ(control->scoreValue(), QStringLiteral("Monitor"));
    EXPECT_EQ(control->scoreCaption(), QStringLiteral("Host"));
    EXPECT_EQ(control->instructionTitle(), QStringLiteral("Monitor"));
    EXPECT_EQ(control->roleTag(), QStringLiteral("Teacher Monitor"));
    EXPECT_TRUE(control->layout().blast.isEmpty()) << "no blast button";

    for (const char* pupil : {"Ann", "Bo", "Cy", "Dee", "Eve"}) session.fromPupil(pupil, "flappy_pos", Json{{"y", 0.5}});
    session.fromPupil("Fay", "flappy_pos", Json{{"y", "high"}});
    EXPECT_EQ(control->rules().peers().size(), 5);
    control->flap();
    EXPECT_DOUBLE_EQ(control->rules().birdVelocity(), 0) << "no bird to flap";
    env.time.advance(61000);
    EXPECT_TRUE(control->rules().finished());
    EXPECT_TRUE(control->rules().cleared());
    EXPECT_TRUE(session.sentEvents(QStringLiteral("flappy_pos")).empty());
    EXPECT_TRUE(session.scores.empty());
    EXPECT_TRUE(rounds.roundEndSent()) << "the watching lead's clock ends the round";
}

}  // namespace
}  // namespace quillon::test
