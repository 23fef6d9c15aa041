// The maze chase in a room: the lead ("Ms Chen", who plays) and two pupils
// on the project's relay on 127.0.0.1, at different window sizes, all on one
// manual game time; and, on a scripted room, a playing lead's last life and
// a control made while its round runs.

#include "app/custom_code/games/pacman/pacman_game_control.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/classroom/classroom_fixture.h"
#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/loomwork/nav/leave_check.h"
#include "tests/room/scripted_room_session.h"

#include <QVBoxLayout>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// Eats the cell from a walkable neighbour, one player step.
void eat(MazeChaseRules& r, Cell target) {
    // The loop looks for a cell that lies one step behind the target: moving by d from it lands on
    // the target. The first walkable one is taken. If none is walkable, the function returns
    // without eating, so the caller's score or phase check is what notices.
    for (Direction d : kDirections) {
        const Cell from{target.row - rowStepOf(d), target.col - columnStepOf(d)};
        if (!r.isWalkable(from)) continue;
        r.placePlayer(from, d);
        double left = playerStepSeconds(r.difficulty());
        // The step time is played in slices of at most 0.1 s, and the last slice gets 1e-6 s extra
        // so that rounding cannot leave the player just short of the step. A step of 0.25 s would
        // run as 0.1, 0.1 and 0.050001. The 1e-9 keeps a remainder that is 0.1 but for rounding
        // from being split again.
        while (left > 0.1 + 1e-9) {
            r.frame(0.1);
            left -= 0.1;
        }
        r.frame(left + 1e-6);
        return;
    }
}

// Returns a copy of the keys, so the caller can eat the cells one after another while the rules'
// own collections change.
QList<Cell> targetsOf(const MazeChaseRules& r) {
    QList<Cell> out;
    for (auto it = r.pelletChars().begin(); it != r.pelletChars().end(); ++it)
        if (it.value() == r.targetText() && !r.eatenPellets().contains(it.key())) out.append(it.key());
    return out;
}

// Takes the lives by real collisions: the first ghost is put on the player's cell and the
// collision check is run, until no life is left. It needs at least one ghost; with none it returns
// early and the lives stay as they are.
void loseEveryLife(MazeChaseRules& r, ManualGameTime& time) {
    while (r.lives() > 0) {
        std::vector<MazeGhost>& ghosts = r.ghostsForTest();
        if (ghosts.empty()) return;
        // Mode and cell are set again on each pass, because game time runs between two hits and
        // the ghost or the player may have moved on.
        ghosts[0].mode = GhostMode::roaming;
        ghosts[0].row = r.pac().row;
        ghosts[0].col = r.pac().col;
        r.checkGhostCollision();
        // Time passes only between two hits, not after the last one, so the caller sees the state
        // right at the final loss. The time is the shared one, so other controls on it move on as
        // well.
        if (r.lives() > 0) time.advance(950);
    }
}

// A snapshot by value in ghost order, so that two devices, or one device before and after an
// event, can be compared. Mode and fright are left out of the comparison.
std::vector<Cell> ghostCells(const MazeChaseRules& r) {
    std::vector<Cell> out;
    for (const MazeGhost& g : r.ghosts()) out.push_back(g.cell());
    return out;
}

// The tests call startRound() first; it fills games in the order lead, Ann, Bo, and the tests
// index it by that order.
class PacmanRoomTest : public ClassroomTest {
protected:
    // Null when the window has no room game page or the page shows another game; startRound()
    // turns that into a failure.
    static PacManGameControl* pacmanOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<PacManGameControl*>(page->gameLayer()) : nullptr;
    }
    // Reads the leaderboard as the lead's device sees it, so a score found here has gone through
    // the room. -1 means that the player has no entry, which keeps it apart from a score of 0. The
    // lead's page must be open.
    qint64 roomScore(const QString& nickname) {
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value())
            if (p.nickname == nickname) return p.score;
        return -1;
    }
    void startRound() {
        // The sizes are set before the pages open, so each control meets its own window size, one
        // tall and one wide, before the round is dealt.
        annWindow.resize(560, 900);
        boWindow.resize(1600, 1000);
        startGame(QStringLiteral("pacman"));
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("pacman"));
        games = {pacmanOn(leadWindow), pacmanOn(annWindow), pacmanOn(boWindow)};
        for (PacManGameControl* c : games) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->inRoom());
            EXPECT_EQ(c->rules().phase(), MazePhase::mpWaiting);
        }
        // Each device counts down on timers of its own, so all three have to be advanced. The
        // round then travels over the relay in real time, which is why the phase is waited for and
        // not checked at once.
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        ASSERT_TRUE(waitUntil([&] {
            for (PacManGameControl* c : games)
                if (c->rules().phase() != MazePhase::playing) return false;
            return true;
        }));
    }
    std::vector<PacManGameControl*> games;
};

TEST_F(PacmanRoomTest, EveryDevicePlaysTheLeadsRoundAndGhostsAndOneLastLifeLeavesTheOthersPlaying) {
    startRound();
    MazeChaseRules &teacher = games[0]->rules(), &annRules = games[1]->rules(), &boRules = games[2]->rules();
    // The same round everywhere, whatever the window: labels, target, cells.
    for (MazeChaseRules* r : {&annRules, &boRules}) {
        // Ann and Bo are both compared with the lead's rules, which also makes them equal to each
        // other.
        EXPECT_EQ(r->pelletChars(), teacher.pelletChars());
        EXPECT_EQ(r->targetText(), teacher.targetText());
        EXPECT_EQ(r->cells().walkable, teacher.cells().walkable);
        EXPECT_EQ(r->targetsTotal(), 3);
    }
    // Each device shares its cell at the start, under the name the relay stamps.
    ASSERT_TRUE(waitUntil([&] {
        return teacher.otherPlayers().count(QStringLiteral("Ann")) && teacher.otherPlayers().count(QStringLiteral("Bo")) &&
               annRules.otherPlayers().count(QStringLiteral("Ms Chen"));
    }));
    EXPECT_EQ(annRules.otherPlayers().count(QStringLiteral("Ann")), 0u) << "not her own";

    // The lead's ghosts: every third ghost step (easy: 2.2 s) reaches the pupils.
    for (MazeChaseRules* r : {&teacher, &annRules, &boRules}) r->placePlayer(r->cells().start, Direction::left);
    // 6700 ms goes just past 6.6 s, three times 2.2 s. The manual time then stands still while the
    // frames travel, so the pupils' ghosts can catch up with the lead's.
    env.time.advance(6700);
    ASSERT_TRUE(waitUntil([&] { return ghostCells(annRules) == ghostCells(teacher) && ghostCells(boRules) == ghostCells(teacher); }));

    // A pupil's forged ghosts and a position claiming the lead's name change nothing of the sort.
    RoundController* boRounds = pageOn(boWindow)->roundController();
    // No game time passes between this snapshot and the comparison below, so a difference could
    // only come from a frame that was taken in.
    const std::vector<Cell> before = ghostCells(annRules);
    Json forged = Json::object();
    forged["ghosts"] = Json::array({Json{{"row", 1}, {"col", 1}, {"mode", "roaming"}, {"fright", 0.0}, {"ci", 0}}});
    boRounds->emitEvent(QStringLiteral("pacman_ghosts"), forged);
    boRounds->emitEvent(QStringLiteral("pacman_pos"), Json{{"nickname", "Ms Chen"}, {"row", 1}, {"col", 1}});
    // The position is sent after the forged ghosts, and the relay keeps the order of a member's
    // frames. Once the position shows on Ann's device, the ghosts have been dealt with too. It
    // turns up under "Bo", although the payload names the lead.
    ASSERT_TRUE(waitUntil([&] {
        const auto bo = annRules.otherPlayers().find(QStringLiteral("Bo"));
        return bo != annRules.otherPlayers().end() && bo->second.row == 1 && bo->second.col == 1;
    }));
    EXPECT_EQ(ghostCells(annRules), before);
    EXPECT_NE(annRules.otherPlayers().at(QStringLiteral("Ms Chen")).row, 1);

    // Ann's last life ends her round only.
    loseEveryLife(annRules, env.time);
    EXPECT_EQ(annRules.phase(), MazePhase::mpWaiting);
    // The marker follows whatever Ann's device sent when her lives ran out. When the lead has it,
    // those earlier frames have arrived as well, so the phases checked below are not merely early.
    ann.room->sendGameEvent(QStringLiteral("marker"), Json::object());
    ASSERT_TRUE(waitUntil([&] { return lead.lastEvent("classroom_game_event", "marker").has_value(); }));
    GameWindow::settle();
    EXPECT_EQ(teacher.phase(), MazePhase::playing);
    EXPECT_EQ(boRules.phase(), MazePhase::playing);

    // Bo clears his board with a score over 1,000: the round ends for all and the score arrives whole.
    boRules.ghostsForTest().clear();
    // With the ghosts gone, no collision can disturb the frames that eat() runs. Starting from
    // 900, the three targets bring 600 more, which gives the 1500 expected below.
    boRules.setScoreForTest(900);
    for (const Cell& t : targetsOf(boRules)) eat(boRules, t);
    EXPECT_EQ(boRules.score(), 1500);
    ASSERT_TRUE(waitUntil([&] { return teacher.phase() == MazePhase::mpWaiting; }));
    // The lead's round ended through Bo's success, so the lead's own board does not count as
    // cleared.
    EXPECT_FALSE(teacher.roundCleared());
    ASSERT_TRUE(waitUntil([&] { return roomScore(QStringLiteral("Bo")) == 1500; }));
    EXPECT_EQ(roomScore(QStringLiteral("Ann")), annRules.score());
}

// ---- scripted rooms ----------------------------------------------------------

struct PacmanScriptedRoom {
    // A room without a relay: the session records what is sent, and the test plays the other
    // members. The arguments describe a playing member; a test that wants a watching lead changes
    // them before it makes the control, which receives them in its constructor.
    PacmanScriptedRoom(bool lead, std::optional<QString> nickname) {
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}, lead));
        rounds = std::make_unique<RoundController>(lead, nickname, session, 5, timers);
        args.session = &session;
        args.isLead = lead;
        args.nickname = nickname;
        args.hasPlayer = true;
        args.hostedByRoomPage = true;
        args.hostRunsCountdown = true;
        args.mode = QStringLiteral("character");
        args.difficulty = QStringLiteral("easy");
        args.maze = QStringLiteral("classic");
        args.roundController = rounds.get();
    }
    // The session and the timers come before the controller that was built on them, so they are
    // destroyed after it. args holds bare pointers into this struct, so the room must outlive the
    // control; the tests declare it before the window for that reason.
    ScriptedRoomSession session;
    ManualTimerSource timers;
    std::unique_ptr<RoundController> rounds;
    PacManGameControl::Args args;
};

TEST(PacmanScriptedRoom, APlayingLeadsLastLifeReportsAndWatchesOutTheRound) {
    GameEnv env;
    PacmanScriptedRoom room(true, QStringLiteral("Ms Chen"));
    GameWindow window({1280, 800});
    auto* control = new PacManGameControl(room.args, env.context);
    window.open(control);
    // The end of the countdown makes the lead send the round. echoSent() then hands the recorded
    // events back, as the relay would, and the lead is expected to be playing after that.
    room.rounds->onCountdownDone();
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("round_data")).size(), 1u);
    room.session.echoSent();
    MazeChaseRules& r = control->rules();
    ASSERT_EQ(r.phase(), MazePhase::playing);
    // One ghost is kept: loseEveryLife() needs it, and the ghost frames counted further down need
    // one that still moves.
    r.ghostsForTest().resize(1);
    r.setScoreForTest(250);
    loseEveryLife(r, env.time);
    // No solo game over and no award in a room: the score is reported, the round plays on without the lead.
    EXPECT_EQ(r.phase(), MazePhase::playing);
    EXPECT_TRUE(r.isSpectator());
    EXPECT_FALSE(control->rewardSaved());
    qint64 reported = 0;
    // The session holds the reported amounts one by one, so their sum is compared with the score
    // of 250, however many parts it came in.
    for (qint64 d : room.session.scores) reported += d;
    EXPECT_EQ(reported, 250);
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("pacman_score")).size(), 1u);
    EXPECT_TRUE(room.session.sentEvents(QStringLiteral("round_end")).empty());
    // The lead's ghosts still move for the others.
    const size_t ghostFrames = room.session.sentEvents(QStringLiteral("pacman_ghosts")).size();
    // 7 s is again longer than three times 2.2 s. The number of frames is compared with the count
    // taken before, since some may have been sent while the lead was still playing.
    env.time.advance(7000);
    EXPECT_GT(room.session.sentEvents(QStringLiteral("pacman_ghosts")).size(), ghostFrames);
    // The pupils report: the round ends for the room.
    room.session.fromPupil("Ann", "player_round_done", Json{{"nickname", "Ann"}, {"round_index", 0}, {"cleared", false}});
    // Ann's report alone must not end the round, because Bo is still playing; his report is the
    // one that completes it.
    EXPECT_TRUE(room.session.sentEvents(QStringLiteral("round_end")).empty());
    room.session.fromPupil("Bo", "player_round_done", Json{{"nickname", "Bo"}, {"round_index", 0}, {"cleared", false}});
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("round_end")).size(), 1u);
    EXPECT_EQ(r.phase(), MazePhase::mpWaiting);
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("pacman_score")).size(), 1u) << "reported once";
}

TEST(PacmanScriptedRoom, AControlMadeMidRoundTakesItUpAndIgnoresWrongPayloadValues) {
    GameEnv env;
    PacmanScriptedRoom room(false, QStringLiteral("Bo"));
    Json round = Json::object();
    // Index 1 is the second round: it shows as round number 2 and starts with a countdown, unlike
    // index 0, which starts at once.
    round["round_index"] = 1;
    round["target_char"] = "学";
    // A number among the texts and, in the next line, a text where a number belongs. The round
    // must still start, and the unreadable time gives the 60 s checked below.
    round["decoys"] = Json::array({"大", 5});
    round["time_secs"] = "long";
    // One text carries both choices: the part before the colon is the layout, the part after it
    // the tier.
    round["maze_layout"] = "space:master";
    // The list mixes usable cells with a repeated one (1,1), a corner (0,0) and a row far outside
    // the grid (40).
    round["pellet_map"] = Json::array({Json{{"r", 1}, {"c", 1}, {"ch", "学"}}, Json{{"r", 1}, {"c", 1}, {"ch", "学"}},
                                       Json{{"r", 0}, {"c", 0}, {"ch", "学"}}, Json{{"r", 40}, {"c", 2}, {"ch", "学"}},
                                       Json{{"r", 1}, {"c", 2}, {"ch", "大"}}});
    // Sent before the control exists, so the control has to pick the running round up from the
    // controller when it is made and opened.
    room.session.fromLead("round_data", round);
    GameWindow window({700, 900});
    auto* control = new PacManGameControl(room.args, env.context);
    window.open(control);
    MazeChaseRules& r = control->rules();
    ASSERT_EQ(r.phase(), MazePhase::countdown) << "a later round starts with its 3 s countdown";
    EXPECT_EQ(r.roundNumber(), 2);
    EXPECT_EQ(r.boardSkin(), PacBoardSkin::cloud);
    EXPECT_EQ(r.tier(), MazeTier::master);
    EXPECT_EQ(r.layout(), MazeLayout::space);
    EXPECT_DOUBLE_EQ(r.timeLeft(), 60);
    // Only the round's own pellet cells, each once: no wall, nothing outside the grid or the outline.
    for (auto it = r.pelletChars().begin(); it != r.pelletChars().end(); ++it) {
        EXPECT_EQ(r.theme().code(it.key()), MazeCode::pellet);
        EXPECT_TRUE(r.cells().reachable.contains(it.key()));
    }
    env.time.advance(3000);
    EXPECT_EQ(r.phase(), MazePhase::playing);
    ASSERT_FALSE(room.session.sentEvents(QStringLiteral("pacman_pos")).empty());
    // Ghost frames count only from the lead.
    const std::vector<Cell> before = ghostCells(r);
    // The cell (2,2) is a valid one, and the lead's frame below uses it with success, so it is not
    // the cell that gets this frame turned down.
    room.session.fromPupil("Ann", "pacman_ghosts", Json{{"ghosts", Json::array({Json{{"row", 2}, {"col", 2}, {"mode", "roaming"}}})}});
    EXPECT_EQ(ghostCells(r), before);
    room.session.fromLead("pacman_ghosts", Json{{"ghosts", Json::array({Json{{"row", 99}, {"col", 2}, {"mode", "roaming"}, {"fright", 1e300}}})}});
    EXPECT_EQ(ghostCells(r), before) << "a cell outside the grid is not taken";
    // Neither fright nor ci is given here; the frame is taken all the same, with its cell and
    // mode.
    room.session.fromLead("pacman_ghosts", Json{{"ghosts", Json::array({Json{{"row", 2}, {"col", 2}, {"mode", "chasing"}}})}});
    EXPECT_EQ(r.ghosts()[0].cell(), (Cell{2, 2}));
    EXPECT_EQ(r.ghosts()[0].mode, GhostMode::chasing);
}

TEST(PacmanScriptedRoom, TheWaitingScreenOffersTheLeadItsRoundsAndShowsTheStandingsAfterARound) {
    GameEnv env;
    // The lead watches: before any round its host button starts the first one.
    PacmanScriptedRoom room(true, std::nullopt);
    // Set before the control is made, because the constructor takes the arguments.
    room.args.hasPlayer = false;
    // A low window on purpose: the host button and later the standings card must end within its
    // 420 pixels.
    GameWindow window({900, 420});
    auto* control = new PacManGameControl(room.args, env.context);
    window.open(control);
    MazeChaseRules& r = control->rules();
    ASSERT_EQ(r.phase(), MazePhase::mpWaiting);
    EXPECT_TRUE(control->charactersLoaded()) << "a lead's characters are in at once";
    EXPECT_EQ(mazeHostButtonText(r), QStringLiteral("▶ 第 1 关"));
    const QRectF host = control->waitingLayout().hostButton;
    ASSERT_FALSE(host.isEmpty());
    EXPECT_LE(host.bottom(), 420);
    // The layout is in the control's coordinates, while the click goes to the view inside it, so
    // the point has to be mapped first.
    clickAt(control->view(), control->view()->mapFrom(control, host.center()));
    const auto sent = room.session.sentEvents(QStringLiteral("round_data"));
    ASSERT_EQ(sent.size(), 1u);
    // The default of -1 makes a missing round_index fail here instead of passing as round 0.
    EXPECT_EQ(sent[0].data.value("round_index", -1), 0) << "the first round, not the second";
    room.session.echoSent();
    ASSERT_EQ(r.phase(), MazePhase::playing) << "the first round follows the page's countdown at once";
    EXPECT_TRUE(r.isSpectator());
    EXPECT_TRUE(mazeGameLabels(r, control->screen()).score.isEmpty());

    // After the round: the standings card lists eight of nine, the own entry ("Teacher" without a nickname) marked.
    QList<std::pair<QString, qint64>> rows;
    // Scores fall from 900 to 100. The own entry is the fifth, with 900 - 400 = 500, so it is
    // among the eight that are listed. The other names are 60 letters long, to put the card's
    // width to the test.
    for (int i = 0; i < 9; ++i) rows.append({i == 4 ? QStringLiteral("Teacher") : QString(60, QLatin1Char('A' + i)), 900 - 100 * i});
    // The lead only watches, so the two pupils' reports are enough to bring back the waiting
    // screen.
    room.session.fromPupil("Ann", "player_round_done", Json{{"nickname", "Ann"}, {"round_index", 0}, {"cleared", true}});
    room.session.fromPupil("Bo", "player_round_done", Json{{"nickname", "Bo"}, {"round_index", 0}, {"cleared", true}});
    ASSERT_EQ(r.phase(), MazePhase::mpWaiting);
    r.setLeaderboard(rows);
    ASSERT_TRUE(r.mpRoundApplied());
    const MazeWaitingLayout after = control->waitingLayout();
    EXPECT_TRUE(after.hostButton.isEmpty()) << "the room's own timer brings the next round";
    ASSERT_FALSE(after.card.isEmpty());
    EXPECT_GE(after.card.top(), 0);
    EXPECT_LE(after.card.bottom(), 420);
    // Grabbing the control makes it paint the card with the long names; the picture's content is
    // not compared.
    const QImage shot = control->grab().toImage();
    EXPECT_FALSE(shot.isNull());

    // After the last round the host button starts a new game from the setup screen, the maze choice open.
    PacmanScriptedRoom fresh(true, std::nullopt);
    fresh.args.hasPlayer = false;
    auto* again = new PacManGameControl(fresh.args, env.context);
    GameWindow second({700, 900});
    second.open(again);
    // The round is dealt directly on the rules, without the session. Index 4 is the fifth round,
    // after which the button offers a new game instead of a next round.
    again->rules().generateRound(4);
    EXPECT_EQ(mazeHostButtonText(again->rules()), QStringLiteral("🔄 再来一局"));
    clickAt(again->view(), again->view()->mapFrom(again, again->waitingLayout().hostButton.center()));
    EXPECT_EQ(again->rules().phase(), MazePhase::setup);
    EXPECT_EQ(again->rules().roundNumber(), 1);
    EXPECT_EQ(again->rules().score(), 0);
    EXPECT_TRUE(again->screen().teacherSetup);
    EXPECT_FALSE(again->setupLayout().mazes[0].isEmpty()) << "always open for the lead";
    // Its start button sends the first round of the new game.
    const size_t before = fresh.session.sentEvents(QStringLiteral("round_data")).size();
    // Counted against the number sent before, so that exactly one new round must go out; the check
    // after it makes sure that the numbering starts again at 0.
    again->startGame();
    ASSERT_EQ(fresh.session.sentEvents(QStringLiteral("round_data")).size(), before + 1);
    EXPECT_EQ(fresh.session.sentEvents(QStringLiteral("round_data")).back().data.value("round_index", -1), 0);
}

TEST(PacmanScriptedRoom, TheCloseButtonAsksTheRoomPage) {
    GameEnv env;
    PacmanScriptedRoom room(false, QStringLiteral("Bo"));
    GameWindow window({700, 900});
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("roomPage"));
    int asked = 0;
    // The check is installed on the page, not on the control, and its answer is no. The close
    // button must therefore reach the page's check and then leave the page open.
    LeaveCheck::install(page, [&asked]() -> QCoro::Task<bool> {
        ++asked;
        co_return false;
    });
    auto* control = new PacManGameControl(room.args, env.context, page);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(control);
    window.open(page);
    Json round = Json::object();
    // Index 0 starts without a countdown, so the control is playing as soon as the event is
    // delivered and no time has to be advanced.
    round["round_index"] = 0;
    round["target_char"] = "学";
    room.session.fromLead("round_data", round);
    ASSERT_EQ(control->rules().phase(), MazePhase::playing);
    clickAt(control->view(), control->view()->mapFrom(control, control->gameLayout().close.center()));
    // The check is a coroutine, so pending events are run before the count and the top page are
    // looked at.
    GameWindow::settle();
    EXPECT_EQ(asked, 1) << "the room page's own check decides";
    EXPECT_EQ(window.navigator->top()->page, page);
}

}  // namespace
}  // namespace quillon::test
