// The space shooter in a room: the lead ("Ms Chen", who plays) and two
// pupils on the project's relay on 127.0.0.1, each on its own room game
// page, all on one manual game time: the lead's round on every device, the
// ships seen on the others' fields and dropped after 3 s of silence, a
// pupil out of lives leaving the others flying, a cleared pupil ending the
// round, room scores equal to the gains (a mini-boss's 120 whole), and a
// pupil's own round ignored. And, on a scripted room, a lead who only
// watches.

#include "app/custom_code/games/room/round_controller.h"
#include "app/custom_code/games/space_shooter/space_shooter_control.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/room/scripted_room_session.h"
#include "tests/support/arcade_driver.h"
#include "tests/games/space_shooter_targets.h"

#include <algorithm>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

QStringList labelsOf(const SpaceShooterRules& rules) {
    QStringList out;
    for (const TargetOrb& t : rules.targets()) out << t.label + QString::number(t.spawnAt, 'f', 3);
    return out;
}

class SpaceShooterRoomTest : public ClassroomTest {
protected:
    static SpaceShooterControl* shooterOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<SpaceShooterControl*>(page->gameLayer()) : nullptr;
    }
    void startRound() {
        const Json config{{"mode", "character"}, {"difficulty", "hard"}, {"answerRule", "shoot_wrong"}, {"theme", "deep"}};
        startGame(QStringLiteral("space_shooter"), config);
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("space_shooter"));
        ships = {shooterOn(leadWindow), shooterOn(annWindow), shooterOn(boWindow)};
        for (SpaceShooterControl* c : ships) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->waitingForRound());
            EXPECT_FALSE(c->watching()) << "the lead plays";
        }
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (SpaceShooterControl* c : ships)
                if (c->rules().phase() != ShooterPhase::playing) return false;
            return true;
        }));
    }
    // A bolt at rest on a target put where nothing else is.
    static void hit(SpaceShooterControl* c, TargetOrb target) {
        target.spawned = true;
        c->rules().targetsInPlay().insert(c->rules().targetsInPlay().begin(), target);
        c->rules().boltsInPlay().push_back(ShotBolt{target.x, target.y, 0, 0, 0, false});
    }
    qint64 roomScore(const QString& who) {
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == who) return p.score;
        return -1;
    }
    std::vector<SpaceShooterControl*> ships;
};

TEST_F(SpaceShooterRoomTest, EveryDeviceFliesTheLeadsRoundAndSeesTheOthersShips) {
    startRound();
    SpaceShooterControl *teacher = ships[0], *annShip = ships[1], *boShip = ships[2];
    EXPECT_EQ(teacher->rules().difficulty(), QStringLiteral("hard"));
    EXPECT_EQ(teacher->rules().theme(), QStringLiteral("deep"));
    EXPECT_EQ(teacher->rules().targets().size(), 43u) << "42 and the mini-boss";
    for (SpaceShooterControl* c : {annShip, boShip}) EXPECT_EQ(labelsOf(c->rules()), labelsOf(teacher->rules()));
    EXPECT_EQ(pageOn(leadWindow)->roundController()->roundEndRule(),
              RoundEndRule::allReported(true, std::chrono::milliseconds(64000)));

    // A pupil's own round is ignored by everybody.
    const QStringList before = labelsOf(boShip->rules());
    ann.room->sendGameEvent(QStringLiteral("round_data"),
                            Json{{"round_index", 0}, {"targets", Json::array({Json{{"label", "假"}}})}});
    ann.room->sendGameEvent(QStringLiteral("marker"), Json::object());
    ASSERT_TRUE(waitUntil([&] { return bo.lastEvent("classroom_game_event", "marker").has_value(); }));
    GameWindow::settle();
    EXPECT_EQ(labelsOf(boShip->rules()), before);

    // Ships travel every 8 frames; each device sees the two others.
    env.time.advance(300);
    ASSERT_TRUE(waitUntil([&] {
        return annShip->rules().remoteShips().size() == 2 && boShip->rules().remoteShips().size() == 2 &&
               teacher->rules().remoteShips().size() == 2;
    }));
    EXPECT_TRUE(annShip->rules().remoteShips().contains(QStringLiteral("Ms Chen")));
    EXPECT_TRUE(annShip->rules().remoteShips().contains(QStringLiteral("Bo")));
    EXPECT_FALSE(annShip->rules().remoteShips().contains(QStringLiteral("Ann")));

    // Ann's gains reach the room whole, the mini-boss's 120 included; her penalty does not.
    hit(annShip, orb(0.5, 0.6, QStringLiteral("BOSS"), true, true, true, 1));
    env.time.advance(16);
    hit(annShip, orb(0.3, 0.6, QStringLiteral("大"), true));
    env.time.advance(16);
    hit(annShip, orb(0.7, 0.6, QStringLiteral("小"), false));
    env.time.advance(16);
    EXPECT_EQ(annShip->rules().score(), 120 + 20 - 20);
    ASSERT_TRUE(waitUntil([&] { return roomScore(QStringLiteral("Ann")) == 140; }));

    // Bo runs out of lives: only he is done; his ship leaves the others' fields 3 s later.
    boShip->rules().setLives(1);
    const QPointF at = boShip->rules().ship();
    hit(boShip, orb(at.x(), at.y(), QStringLiteral("撞"), true));
    boShip->rules().boltsInPlay().clear();
    env.time.advance(16);
    ASSERT_TRUE(boShip->rules().ended());
    EXPECT_FALSE(boShip->rules().cleared());
    ASSERT_TRUE(waitUntil([&] { return pageOn(leadWindow)->roundController()->reportedPlayers().contains(QStringLiteral("Bo")); }));
    EXPECT_EQ(pageOn(leadWindow)->roundController()->phase(), RoundPhase::playing);
    env.time.advance(3200);
    ASSERT_TRUE(waitUntil([&] { return !annShip->rules().remoteShips().contains(QStringLiteral("Bo")); }));
    EXPECT_TRUE(annShip->rules().remoteShips().contains(QStringLiteral("Ms Chen")));
    EXPECT_EQ(annShip->rules().phase(), ShooterPhase::playing) << "the others fly on";
    EXPECT_EQ(teacher->rules().phase(), ShooterPhase::playing);

    // Ann clears her field (after 8 s): the round ends for the whole room.
    for (TargetOrb& t : annShip->rules().targetsInPlay())
        if (t.isWrong) t.gone = true;
    env.time.advance(5000);
    ASSERT_TRUE(annShip->rules().ended());
    EXPECT_TRUE(annShip->rules().cleared());
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().ended(); }));
    EXPECT_EQ(teacher->rules().phase(), ShooterPhase::gameOver);
    EXPECT_TRUE(teacher->rules().remoteShips().isEmpty());
    EXPECT_FALSE(teacher->loopRunning());
    EXPECT_EQ(roomScore(QStringLiteral("Ann")), 140);
}

// ---- scripted rooms ----------------------------------------------------------

TEST(SpaceShooterScriptedRoom, AWatchingLeadGeneratesSeesShipsAndNeverLoses) {
    GameEnv env;
    ScriptedRoomSession session;
    session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}, false));
    ManualTimerSource timers;
    RoundController rounds(true, std::nullopt, session, 1, timers);
    GameWindow window;
    SpaceShooterControl::Args args;
    args.isLead = true;
    args.hasPlayer = false;
    args.roundController = &rounds;
    args.hostRunsCountdown = true;
    auto* control = new SpaceShooterControl(args, env.context);
    window.open(control);
    EXPECT_TRUE(control->watching());
    EXPECT_TRUE(control->waitingForRound());
    rounds.onCountdownDone();
    ASSERT_EQ(session.sentEvents(QStringLiteral("round_data")).size(), 1u);
    EXPECT_TRUE(control->waitingForRound()) << "the lead starts when its round comes back";
    session.echoSent();
    ASSERT_EQ(control->rules().phase(), ShooterPhase::playing);
    EXPECT_EQ(control->rules().difficulty(), QStringLiteral("very_easy")) << "the game's defaults";

    session.fromPupil("Ann", "space_ship_pos", Json{{"x", 0.4}, {"y", 0.8}, {"angle", 12}});
    session.fromPupil("Bo", "space_ship_pos", Json{{"x", "far"}, {"y", 0.8}});
    EXPECT_EQ(control->rules().remoteShips().size(), 1);
    test::ArcadeDriver driver(*control->view(), env.time);
    driver.keyDown(Qt::Key_Space);
    EXPECT_TRUE(control->rules().bolts().empty()) << "no ship, no shots";
    env.time.advance(20000);
    EXPECT_EQ(control->rules().lives(), 7);
    EXPECT_TRUE(session.sentEvents(QStringLiteral("space_ship_pos")).empty());
    EXPECT_TRUE(session.scores.empty());
}

}  // namespace
}  // namespace quillon::test
