// The round controller on a scripted room session and manual timers: its
// phases for every room event, the lead's round cycle with its 3 s gap,
// progress notes and their echoes, score frames within the relay's bound,
// the cached round of a late pupil, both round-end rules, reset and dispose.

#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/room/scripted_room_session.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// One device's controller and everything it published.
struct Device {
    // Connects every signal of the controller to a counter or a vector, so a test can compare what
    // was published and in what order. The lambdas capture this, so a Device has to stay where it
    // was built.
    Device(bool lead, std::optional<QString> nickname, int rounds = 1) {
        controller = std::make_unique<RoundController>(lead, std::move(nickname), session, rounds, timers);
        QObject::connect(controller.get(), &RoundController::onRoundStart,
                         [this](const RoundStartEvent& e) { starts.push_back(e); });
        QObject::connect(controller.get(), &RoundController::onRoundStop, [this] { ++stops; });
        QObject::connect(controller.get(), &RoundController::onProgress,
                         [this](const ProgressEvent& e) { notes.push_back(e); });
        QObject::connect(controller.get(), &RoundController::gameEvents,
                         [this](const GameEvent& e) { others.push_back(e); });
        // The lead's game answers every request for a round with a small board.
        controller->onGenerateRound = [this](qint64 index) {
            // The answer is given inside the request itself, so a test sees the round sent as soon
            // as the controller has asked. The board is ten times the index, round 3 carrying 30,
            // which tells the rounds apart.
            generated.push_back(index);
            controller->pushRound(index, Json{{"board", index * 10}});
        };
    }
    RoundController& c() { return *controller; }

    // The controller is built on references to session and timers. Declared before it, they are
    // destroyed after it.
    ScriptedRoomSession session;
    ManualTimerSource timers;
    std::unique_ptr<RoundController> controller;
    std::vector<RoundStartEvent> starts;
    int stops = 0;
    std::vector<ProgressEvent> notes;
    std::vector<GameEvent> others;
    // The indices the controller asked its game for, in order. It stays empty where a round came
    // from the script instead.
    std::vector<qint64> generated;
};

// The board is the same for every index, so only round_index tells two of these rounds apart.
Json round(qint64 index) { return Json{{"round_index", index}, {"board", 1}}; }

// ---- phases ---------------------------------------------------------------------

struct PhaseCase {
    // Also becomes the name of the generated test, so it must stay unique once its punctuation is
    // replaced.
    const char* name;
    bool lead;
    // Runs when the controller is already listening, and plays the room's part by delivering
    // frames.
    std::function<void(ScriptedRoomSession&)> script;
    RoundPhase phase;
    qint64 index;
    // Starts and stops are counted as well as the phase, because a repeat that wrongly restarted a
    // round would still end in playing.
    int starts;
    int stops;
};

class RoundPhases : public ::testing::TestWithParam<PhaseCase> {};

// The clock does not move in these cases, so the gap after a lead's round end cannot run out and
// the phase stays at roundEnd.
TEST_P(RoundPhases, FollowTheRoomsEvents) {
    const PhaseCase& p = GetParam();
    Device d(p.lead, QStringLiteral("Ann"), 3);
    p.script(d.session);
    EXPECT_EQ(d.c().phase(), p.phase);
    EXPECT_EQ(d.c().roundIndex(), p.index);
    EXPECT_EQ(int(d.starts.size()), p.starts);
    EXPECT_EQ(d.stops, p.stops);
}

using S = ScriptedRoomSession;
// After the script, each row gives the expected phase, round index, number of starts and number of
// stops. Whether a frame counts often depends on from_host, which is what separates fromLead from
// fromPupil here.
INSTANTIATE_TEST_SUITE_P(
    Table, RoundPhases,
    ::testing::Values(
        PhaseCase{"round data starts play", false, [](S& s) { s.fromLead("round_data", round(0)); },
                  RoundPhase::playing, 0, 1, 0},
        PhaseCase{"round data a pupil forged changes nothing", false,
                  [](S& s) { s.fromPupil("Bo", "round_data", round(1)); }, RoundPhase::waiting, 0, 0, 0},
        PhaseCase{"the same round again is a repeat", false,
                  [](S& s) {
                      // The second frame names the round already playing, so there is still one
                      // start.
                      s.fromLead("round_data", round(1));
                      s.fromLead("round_data", round(1));
                  },
                  RoundPhase::playing, 1, 1, 0},
        PhaseCase{"another index restarts play there", false,
                  [](S& s) {
                      // Moving from round 0 straight to round 2 publishes a second start but no
                      // stop, since no round end came between them.
                      s.fromLead("round_data", round(0));
                      s.fromLead("round_data", round(2));
                  },
                  RoundPhase::playing, 2, 2, 0},
        PhaseCase{"no round index starts the current one", false,
                  [](S& s) { s.fromLead("round_data", Json{{"board", 1}}); }, RoundPhase::playing, 0, 1, 0},
        PhaseCase{"a round index that is no whole number counts as absent", true,
                  [](S& s) {
                      // Round 1 is playing first. The text "2", -1 and 1.5 are then each read as
                      // no index, which means the current round, so all three count as repeats of
                      // round 1 and the starts stay at one.
                      s.fromLead("round_data", round(1));
                      s.fromLead("round_data", Json{{"round_index", "2"}});
                      s.fromLead("round_data", Json{{"round_index", -1}});
                      s.fromLead("round_data", Json{{"round_index", 1.5}});
                  },
                  RoundPhase::playing, 1, 1, 0},
        PhaseCase{"data that is not an object plays an empty round", false,
                  [](S& s) {
                      // Delivered as a raw frame so that data can be the number 7. The round still
                      // starts, at the current index 0.
                      s.deliver(Json{{"type", "classroom_game_event"}, {"event", "round_data"}, {"data", 7},
                                     {"from_host", true}});
                  },
                  RoundPhase::playing, 0, 1, 0},
        PhaseCase{"round end stops play", false,
                  [](S& s) {
                      s.fromLead("round_data", round(0));
                      s.fromLead("round_end", Json{{"round_index", 0}});
                  },
                  RoundPhase::roundEnd, 0, 1, 1},
        PhaseCase{"round end while waiting does nothing", false,
                  [](S& s) { s.fromLead("round_end", Json{{"round_index", 0}}); }, RoundPhase::waiting, 0, 0, 0},
        PhaseCase{"a pupil's round end changes nothing", false,
                  [](S& s) {
                      // The same event from the lead would stop the round; without the lead's flag
                      // it leaves round 0 playing.
                      s.fromLead("round_data", round(0));
                      s.fromPupil("Bo", "round_end", Json{{"round_index", 0}});
                  },
                  RoundPhase::playing, 0, 1, 0},
        PhaseCase{"the next round after a round end plays", false,
                  [](S& s) {
                      s.fromLead("round_data", round(0));
                      s.fromLead("round_end", Json{{"round_index", 0}});
                      s.fromLead("round_data", round(1));
                  },
                  RoundPhase::playing, 1, 2, 1},
        PhaseCase{"a pupil's controller leaves completion reports to the lead", false,
                  [](S& s) {
                      s.fromLead("round_data", round(0));
                      s.fromPupil("Bo", "player_round_done", Json{{"nickname", "Bo"}, {"round_index", 0}});
                  },
                  RoundPhase::playing, 0, 1, 0},
        PhaseCase{"the lead ends the round at the first report", true,
                  [](S& s) {
                      // The lead too has to receive its round data first, because a report counts
                      // only while a round is playing.
                      s.fromLead("round_data", round(0));
                      s.fromPupil("Bo", "player_round_done", Json{{"nickname", "Bo"}, {"round_index", 0}});
                  },
                  RoundPhase::roundEnd, 0, 1, 1},
        PhaseCase{"a report of another round ends nothing", true,
                  [](S& s) {
                      // Round 1 is playing, so a report for round 0 is late and must not cut the
                      // new round short.
                      s.fromLead("round_data", round(1));
                      s.fromPupil("Bo", "player_round_done", Json{{"nickname", "Bo"}, {"round_index", 0}});
                  },
                  RoundPhase::playing, 1, 1, 0},
        PhaseCase{"the lead's own round end echo changes nothing", true,
                  [](S& s) {
                      // Bo's report already ended the round on the lead. The lead's frame then
                      // finds the phase at roundEnd, and a second stop would show as 2.
                      s.fromLead("round_data", round(0));
                      s.fromPupil("Bo", "player_round_done", Json{{"round_index", 0}});
                      s.fromLead("round_end", Json{{"round_index", 0}});
                  },
                  RoundPhase::roundEnd, 0, 1, 1},
        PhaseCase{"a request frame with the event kind under action counts", false,
                  [](S& s) {
                      // The kind of frame is read from action when there is no type, so a frame in
                      // the form of a request is handled too.
                      s.deliver(Json{{"action", "classroom_game_event"}, {"event", "round_data"},
                                     {"data", round(2)}, {"from_host", true}});
                  },
                  RoundPhase::playing, 2, 1, 0},
        PhaseCase{"other frames are not round events", false,
                  [](S& s) {
                      // Three ways to be ignored: another type, an event that is a number instead
                      // of text, and a frame that is not an object.
                      s.deliver(Json{{"type", "game_ended"}, {"event", "round_data"}, {"from_host", true}});
                      s.deliver(Json{{"type", "classroom_game_event"}, {"event", 5}, {"from_host", true}});
                      s.deliver(Json::array());
                  },
                  RoundPhase::waiting, 0, 0, 0}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "round data
        // starts play" becomes round_data_starts_play. The cast in the loop matters because
        // isalnum is undefined for a negative char.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// ---- the lead's cycle -------------------------------------------------------------

TEST(RoundController, ALeadPlaysAFiveRoundGameWithAThreeSecondGapBetweenRounds) {
    Device lead(true, QStringLiteral("Ms Chen"), 5);
    // The end of the countdown makes the lead ask its game for round 0, and the game's answer goes
    // out within the same call.
    lead.c().onCountdownDone();
    ASSERT_EQ(lead.generated, std::vector<qint64>{0});
    // Round 0 goes out and is kept for late pupils, but plays only when it comes back.
    ASSERT_EQ(lead.session.sentEvents(QStringLiteral("round_data")).size(), 1u);
    EXPECT_EQ(lead.session.sent[0].data, (Json{{"round_index", 0}, {"board", 0}}));
    EXPECT_EQ(lead.session.sent[0].target, QStringLiteral("all"));
    // The room's state keeps the round as it was sent, index included, under last_round, the key
    // from which a late pupil starts.
    EXPECT_EQ(lead.session.gameStates.back(), (Json{{"last_round", {{"round_index", 0}, {"board", 0}}}}));
    EXPECT_EQ(lead.c().phase(), RoundPhase::waiting);

    for (qint64 i = 0; i < 5; ++i) {
        // Play starts with this echo, so the lead begins a round on the same frame as its pupils.
        lead.session.echoSent();
        ASSERT_EQ(lead.c().phase(), RoundPhase::playing) << "round " << i;
        EXPECT_EQ(lead.starts.back().payload, (Json{{"round_index", i}, {"board", i * 10}}));
        EXPECT_EQ(lead.c().currentRound(), lead.starts.back());
        // Under the default rule a single pupil's report is enough to end the round.
        lead.session.fromPupil("Bo", "player_round_done", Json{{"nickname", "Bo"}, {"round_index", i}});
        EXPECT_EQ(lead.c().phase(), RoundPhase::roundEnd);
        EXPECT_TRUE(lead.c().roundEndSent());
        EXPECT_EQ(lead.session.sent.back().data, (Json{{"round_index", i}}));
        lead.session.echoSent();  // the round end comes back: nothing changes
        // One millisecond short of the 3 s gap, no further round has been asked for. The last
        // millisecond brings the next request, whose frame the next pass echoes.
        lead.timers.advance(2999ms);
        EXPECT_EQ(lead.generated.size(), std::size_t(i + 1));
        lead.timers.advance(1ms);
    }
    EXPECT_EQ(lead.generated, (std::vector<qint64>{0, 1, 2, 3, 4}));
    // Round 4 is the last of five, so after its end the controller closes the game once instead of
    // asking for round 5, and leaves no timer behind.
    EXPECT_EQ(lead.c().phase(), RoundPhase::gameOver);
    EXPECT_EQ(lead.session.endGames, 1);
    EXPECT_EQ(lead.stops, 5);
    EXPECT_EQ(lead.timers.pendingCount(), 0);
}

TEST(RoundController, ALeadWhoseRoundNeverComesBackNeitherPlaysNorEndsRounds) {
    Device lead(true, QStringLiteral("Ms Chen"));
    lead.c().onCountdownDone();
    // The round was sent but not echoed, so the phase is still waiting, and neither the lead's own
    // report nor Bo's has a round to end. The 10 s below would be ample for the 3 s gap, had one
    // been started.
    lead.c().reportRoundComplete();
    lead.session.fromPupil("Bo", "player_round_done", Json{{"round_index", 0}});
    lead.timers.advance(10s);
    EXPECT_EQ(lead.c().phase(), RoundPhase::waiting);
    EXPECT_TRUE(lead.session.sentEvents(QStringLiteral("round_end")).empty());
    EXPECT_EQ(lead.session.endGames, 0);
}

TEST(RoundController, CompletionReportsCountOnlyWhilePlaying) {
    Device pupil(false, QStringLiteral("Ann"));
    // Nothing is playing yet, so the report is dropped, not kept for the next round.
    pupil.c().reportRoundComplete(true);
    EXPECT_TRUE(pupil.session.sent.empty());
    // The report takes its index from the round being played, here 2, and not from a count of the
    // rounds seen.
    pupil.session.fromLead("round_data", round(2));
    pupil.c().reportRoundComplete(true);
    ASSERT_EQ(pupil.session.sent.size(), 1u);
    EXPECT_EQ(pupil.session.sent[0].event, QStringLiteral("player_round_done"));
    EXPECT_EQ(pupil.session.sent[0].data, (Json{{"nickname", "Ann"}, {"round_index", 2}, {"cleared", true}}));
    EXPECT_EQ(pupil.c().phase(), RoundPhase::playing);  // until the lead's round end

    // The lead's own report ends the round at once, without a report frame.
    Device lead(true, std::nullopt);
    lead.session.fromLead("round_data", round(0));
    lead.c().reportRoundComplete();
    // The first call has already moved the phase to roundEnd, so this one finds nothing playing
    // and a single round_end goes out.
    lead.c().reportRoundComplete();
    EXPECT_TRUE(lead.session.sentEvents(QStringLiteral("player_round_done")).empty());
    EXPECT_EQ(lead.session.sentEvents(QStringLiteral("round_end")).size(), 1u);
    EXPECT_EQ(lead.c().phase(), RoundPhase::roundEnd);
}

TEST(RoundController, AnUnnamedPupilReportsAsPlayer) {
    Device pupil(false, std::nullopt);
    pupil.session.fromLead("round_data", round(0));
    pupil.c().reportRoundComplete();
    ASSERT_EQ(pupil.session.sent.size(), 1u);
    // The fallbacks given to value() differ from the expected results, so a missing field fails
    // the check instead of passing by chance.
    EXPECT_EQ(pupil.session.sent[0].data.value("nickname", ""), "Player");
    EXPECT_EQ(pupil.session.sent[0].data.value("cleared", true), false);
}

// ---- progress and other events ------------------------------------------------

TEST(RoundController, OwnNotesArriveAtOnceAndTheirEchoIsDropped) {
    Device ann(false, QStringLiteral("Ann"));
    // The note is published locally within this call, before any frame comes back, which is why
    // the echo has to be dropped later.
    ann.c().broadcastProgress(QStringLiteral("found"), Json{{"zi", "大"}});
    ASSERT_EQ(ann.notes.size(), 1u);
    EXPECT_EQ(ann.notes[0], (ProgressEvent{QStringLiteral("found"), Json{{"zi", "大"}}, QStringLiteral("Ann")}));
    ASSERT_EQ(ann.session.sent.size(), 1u);
    EXPECT_EQ(ann.session.sent[0].event, QStringLiteral("shared_progress"));
    EXPECT_EQ(ann.session.sent[0].data, (Json{{"action", "found"}, {"payload", {{"zi", "大"}}}, {"from", "Ann"}}));

    // The relay stamps the sender; the own echo is dropped, another's note published.
    ann.session.fromPupil("Ann", "shared_progress", ann.session.sent[0].data);
    ann.session.fromPupil("Bo", "shared_progress", Json{{"action", "found"}, {"payload", {{"zi", "小"}}}, {"from", "Bo"}});
    // A note without action or payload reads with empty ones; a payload of another kind is empty.
    ann.session.fromPupil("Cy", "shared_progress", Json{{"payload", 3}});
    // Ann's own note, Bo's and Cy's make three; a fourth would mean that her echo had been
    // published.
    ASSERT_EQ(ann.notes.size(), 3u);
    EXPECT_EQ(ann.notes[1], (ProgressEvent{QStringLiteral("found"), Json{{"zi", "小"}}, QStringLiteral("Bo")}));
    EXPECT_EQ(ann.notes[2], (ProgressEvent{QString(), Json::object(), QStringLiteral("Cy")}));

    // The name inside the data is only a fallback: the relay's stamp names the sender.
    ann.session.deliver(Json{{"type", "classroom_game_event"},
                             {"event", "shared_progress"},
                             {"data", {{"action", "x"}, {"from", "Dee"}}}});
    // The data claims Ann, the device's own name, but the stamp says Eve. Judged by the data, the
    // note would be dropped as an echo; judged by the stamp, it is published as Eve's.
    ann.session.deliver(ScriptedRoomSession::gameFrame("shared_progress", Json{{"action", "x"}, {"from", "Ann"}},
                                                       "Eve", false));
    ASSERT_EQ(ann.notes.size(), 5u);
    EXPECT_EQ(ann.notes[3].from, QStringLiteral("Dee"));
    EXPECT_EQ(ann.notes[4].from, QStringLiteral("Eve"));
}

TEST(RoundController, AnUnnamedPlayerSendsAsPlayer) {
    Device watcher(false, std::nullopt);
    // The payload must be an object, so the array given here goes out as an empty one.
    watcher.c().broadcastProgress(QStringLiteral("move"), Json::array());
    EXPECT_EQ(watcher.session.sent[0].data, (Json{{"action", "move"}, {"payload", Json::object()}, {"from", "Player"}}));
    // Neither the frame nor its data names a sender.
    watcher.session.deliver(Json{{"type", "classroom_game_event"}, {"event", "shared_progress"}, {"data", {{"action", "a"}}}});
    EXPECT_EQ(watcher.notes.size(), 1u);  // an unknown sender is "Player": taken for the own echo
}

TEST(RoundController, OtherGameEventsCarryWhetherTheLeadSentThem) {
    Device bo(false, QStringLiteral("Bo"));
    // Unlike a progress note, an event sent this way is not published on the sending device:
    // others holds just the three frames delivered below.
    bo.c().emitEvent(QStringLiteral("snake_pos"), Json{{"x", 3}});
    ASSERT_EQ(bo.session.sent.size(), 1u);
    EXPECT_EQ(bo.session.sent[0].event, QStringLiteral("snake_pos"));
    EXPECT_EQ(bo.session.sent[0].target, QStringLiteral("all"));

    bo.session.fromLead("pacman_round", Json{{"maze", 2}});
    bo.session.fromPupil("Ann", "pacman_round", Json{{"maze", 9}});
    // With no sender and no from_host, the event is published with an empty sender and counts as
    // not from the lead. Its text data turns into an empty object.
    bo.session.deliver(Json{{"type", "classroom_game_event"}, {"event", "flappy_pos"}, {"data", "no"}});
    ASSERT_EQ(bo.others.size(), 3u);
    EXPECT_EQ(bo.others[0], (GameEvent{QStringLiteral("pacman_round"), Json{{"maze", 2}}, QStringLiteral("Ms Chen"), true}));
    EXPECT_EQ(bo.others[1], (GameEvent{QStringLiteral("pacman_round"), Json{{"maze", 9}}, QStringLiteral("Ann"), false}));
    EXPECT_EQ(bo.others[2], (GameEvent{QStringLiteral("flappy_pos"), Json::object(), std::nullopt, false}));
}

// ---- scores ---------------------------------------------------------------------

struct ScoreCase {
    qint64 delta;
    // The score frames expected in order; together they add up to delta.
    std::vector<qint64> frames;
};

class ScoreFrames : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreFrames, StayWithinTheRelaysBoundAndAddUpToTheDelta) {
    Device ann(false, QStringLiteral("Ann"));
    ann.c().reportScore(GetParam().delta);
    EXPECT_EQ(ann.session.scores, GetParam().frames);
}

// 320 splits into three frames of 100 and one of 20. A negative delta is split the same way with
// its sign kept, and 0 sends no frame. 100 and 101 sit on either side of the bound.
INSTANTIATE_TEST_SUITE_P(Table, ScoreFrames,
                         ::testing::Values(ScoreCase{0, {}}, ScoreCase{7, {7}}, ScoreCase{100, {100}},
                                           ScoreCase{320, {100, 100, 100, 20}}, ScoreCase{-250, {-100, -100, -50}},
                                           ScoreCase{101, {100, 1}}));

TEST(RoundController, ARunawayScoreIsCutToAHundredFrames) {
    Device ann(false, QStringLiteral("Ann"));
    // The cap is 100 frames of 100, so at most 10,000 points go out and the rest is dropped.
    // Without it, this delta would keep the loop sending practically without end.
    ann.c().reportScore(std::numeric_limits<qint64>::max());
    EXPECT_EQ(ann.session.scores, std::vector<qint64>(100, 100));
    // Outside a room the first frame fails and no more are tried.
    ann.session.scores.clear();
    ann.session.inRoom = false;
    ann.c().reportScore(-1000);
    EXPECT_TRUE(ann.session.scores.empty());
}

// ---- late pupils ------------------------------------------------------------------

TEST(RoundController, ALatePupilStartsFromTheRoomsLastRound) {
    // The same shape as the lead stores when it pushes a round.
    const Json shared = {{"last_round", {{"round_index", 1}, {"board", 5}}}};
    {
        Device pupil(false, QStringLiteral("Cy"));
        pupil.session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Cy")}, true, shared));
        // A state reaching a waiting pupil starts the cached round at once.
        ASSERT_EQ(pupil.starts.size(), 1u);
        EXPECT_EQ(pupil.starts[0].payload, shared["last_round"]);
        EXPECT_EQ(pupil.c().roundIndex(), 1);
        pupil.c().onCountdownDone();  // already playing it
        EXPECT_EQ(pupil.starts.size(), 1u);
        // In roundEnd the cached round is ignored.
        pupil.session.fromLead("round_end", Json{{"round_index", 1}});
        // The same state arrives again after the round has ended. Were it taken up, the pupil
        // would replay round 1 during the gap.
        pupil.session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Cy")}, true, shared));
        pupil.c().onCountdownDone();
        EXPECT_EQ(pupil.c().phase(), RoundPhase::roundEnd);
        EXPECT_EQ(pupil.starts.size(), 1u);
    }
    {
        // The state came before the controller: the countdown's end finds it.
        Device earlier(false, QStringLiteral("Cy"));
        // Disposing the Device's own controller leaves its session and timers usable, so the state
        // below reaches the session before the controller under test exists.
        earlier.c().dispose();
        earlier.session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Cy")}, true, shared));
        // Declared after the Device whose session it refers to, so it is destroyed first.
        RoundController late(false, QStringLiteral("Cy"), earlier.session, 1, earlier.timers);
        EXPECT_EQ(late.phase(), RoundPhase::waiting);
        late.onCountdownDone();
        EXPECT_EQ(late.phase(), RoundPhase::playing);
        EXPECT_EQ(late.currentRound()->payload, shared["last_round"]);
    }
    {
        Device pupil(false, QStringLiteral("Cy"));
        // A last_round that is text and not an object is no round to start from, and the
        // countdown's end leaves the pupil waiting.
        pupil.session.setState(ScriptedRoomSession::roomOf({}, true, Json{{"last_round", "round 1"}}));
        pupil.c().onCountdownDone();
        EXPECT_EQ(pupil.c().phase(), RoundPhase::waiting);
    }
    {
        // The lead asks its game for the round instead.
        Device lead(true, QStringLiteral("Ms Chen"));
        // The cached round is number 1, yet the lead asks for round 0 and stays in waiting until
        // its own frame comes back.
        lead.session.setState(ScriptedRoomSession::roomOf({}, true, shared));
        lead.c().onCountdownDone();
        EXPECT_EQ(lead.c().phase(), RoundPhase::waiting);
        EXPECT_EQ(lead.generated, std::vector<qint64>{0});
    }
}

TEST(RoundController, TheLeaderboardListsTheGamesPlayersByScore) {
    Device ann(false, QStringLiteral("Ann"));
    ClassroomState s = ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")});
    // Ann and Cy tie at 5 and are listed in that order. The lead ranks by score among the pupils,
    // with 12 below Bo's 40, and is marked by the flag.
    s.students[0].score = 5;
    s.students[1].score = 40;
    s.students[2].score = 5;
    s.lead->score = 12;
    ann.session.setState(s);
    const QList<PlayerScore> expected = {{QStringLiteral("Bo"), 40, false},
                                         {QStringLiteral("Ms Chen"), 12, true},
                                         {QStringLiteral("Ann"), 5, false},
                                         {QStringLiteral("Cy"), 5, false}};
    EXPECT_EQ(ann.c().leaderboard.value(), expected);
}

// ---- reset and dispose ------------------------------------------------------------

TEST(RoundController, ResetGoesBackToTheFirstRoundAndCancelsTheGap) {
    Device lead(true, QStringLiteral("Ms Chen"), 3);
    // Starting at round 1 makes the return to index 0 visible after the reset.
    lead.session.fromLead("round_data", round(1));
    lead.c().reportRoundComplete();
    // The one pending timer is the gap before the next round.
    ASSERT_EQ(lead.timers.pendingCount(), 1);
    lead.c().reset();
    EXPECT_EQ(lead.c().phase(), RoundPhase::waiting);
    EXPECT_EQ(lead.c().roundIndex(), 0);
    EXPECT_FALSE(lead.c().roundEndSent());
    EXPECT_FALSE(lead.c().currentRound());
    // Well past the 3 s gap: a timer that survived the reset would have asked for a round by now.
    lead.timers.advance(5s);
    EXPECT_TRUE(lead.generated.empty());

    // The game played again runs from round 0.
    lead.c().onCountdownDone();
    lead.session.echoSent();
    EXPECT_EQ(lead.c().phase(), RoundPhase::playing);
    EXPECT_EQ(lead.c().roundIndex(), 0);
}

TEST(RoundController, NothingHappensAfterDispose) {
    Device lead(true, QStringLiteral("Ms Chen"), 2);
    lead.session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Bo")}));
    lead.session.fromLead("round_data", round(0));
    // With two rounds set, this leaves the gap before round 1 pending, so dispose has a timer to
    // cancel.
    lead.c().reportRoundComplete();
    // Counted after the round end went out, so any later frame shows as a difference.
    const std::size_t sent = lead.session.sent.size();
    lead.c().dispose();
    // From here on, every path into the controller is tried: its timer, the room's frames, a new
    // state and its own public calls.
    lead.timers.advance(10s);
    lead.session.fromLead("round_data", round(1));
    lead.session.fromPupil("Bo", "shared_progress", Json{{"action", "a"}});
    lead.session.fromLead("other");
    lead.session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Bo"), QStringLiteral("Cy")}));
    lead.c().emitEvent(QStringLiteral("x"), Json::object());
    lead.c().reportScore(5);
    lead.c().pushRound(1, Json::object());
    lead.c().broadcastProgress(QStringLiteral("a"), Json::object());
    lead.c().onCountdownDone();
    EXPECT_EQ(lead.session.sent.size(), sent);
    EXPECT_TRUE(lead.session.scores.empty());
    EXPECT_TRUE(lead.generated.empty());
    EXPECT_EQ(lead.starts.size(), 1u);
    EXPECT_TRUE(lead.notes.empty());
    EXPECT_TRUE(lead.others.empty());
    EXPECT_EQ(lead.c().leaderboard.value().size(), 2);  // the last state before dispose
    EXPECT_EQ(lead.session.endGames, 0);
}

TEST(RoundController, AListenerMayDisposeTheControllerWhileItStopsARound) {
    Device lead(true, QStringLiteral("Ms Chen"));
    // The listener runs inside reportRoundComplete(), while the round is being ended. The
    // controller must notice the disposal when the signal returns, or it would still start the gap
    // timer.
    QObject::connect(lead.controller.get(), &RoundController::onRoundStop, [&] { lead.c().dispose(); });
    lead.session.fromLead("round_data", round(0));
    lead.c().reportRoundComplete();
    EXPECT_TRUE(lead.c().disposed());
    EXPECT_EQ(lead.timers.pendingCount(), 0);
}

TEST(RoundController, ASessionThatGoesFirstLeavesTheControllerInert) {
    ManualTimerSource timers;
    auto session = std::make_unique<ScriptedRoomSession>();
    RoundController controller(true, QStringLiteral("Ms Chen"), *session, 1, timers);
    // The controller holds a reference to the session, so it has to learn of its destruction and
    // count itself as disposed. The two calls below must then return without touching the session;
    // they have no result to compare.
    session.reset();
    EXPECT_TRUE(controller.disposed());
    controller.reportScore(5);
    controller.onCountdownDone();
}

// ---- the other round-end rule -------------------------------------------------------

class EveryPlayerReports : public ::testing::Test {
protected:
    // The room holds Ann, Bo and the lead Ms Chen, so three reports are needed when everyone has
    // to finish. Round 0 is already playing when a test sets its rule.
    void SetUp() override {
        lead.session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}));
        lead.session.fromLead("round_data", round(0));
    }
    // The index is fixed at 0, so a report made during a later round counts as late.
    void report(const std::string& pupil, bool cleared = false) {
        lead.session.fromPupil(pupil, "player_round_done",
                               Json{{"nickname", pupil}, {"round_index", 0}, {"cleared", cleared}});
    }
    bool ended() { return lead.c().phase() == RoundPhase::roundEnd; }

    Device lead{true, QStringLiteral("Ms Chen"), 2};
};

TEST_F(EveryPlayerReports, EndsTheRoundAtTheLastReportTheLeadsOwnIncluded) {
    // The rule is read when reports come in, so it also governs the round that SetUp started.
    lead.c().setRoundEndRule(RoundEndRule::allReported());
    report("Ann", true);  // "cleared" does not end it unless the game asks
    EXPECT_FALSE(ended());
    lead.c().reportRoundComplete();
    EXPECT_FALSE(ended());
    // Names are kept in a set, so Ann's second report below adds nothing and cannot stand in for
    // Bo's.
    EXPECT_EQ(lead.c().reportedPlayers(), (QSet<QString>{QStringLiteral("Ann"), QStringLiteral("Ms Chen")}));
    report("Ann");  // again: still waiting for Bo
    EXPECT_FALSE(ended());
    report("Bo");
    EXPECT_TRUE(ended());
    EXPECT_EQ(lead.session.sentEvents(QStringLiteral("round_end")).size(), 1u);
    // The next round waits for everyone again.
    lead.timers.advance(3s);
    lead.session.echoSent();
    EXPECT_EQ(lead.c().roundIndex(), 1);
    EXPECT_TRUE(lead.c().reportedPlayers().isEmpty());
}

TEST_F(EveryPlayerReports, APlayerWhoLeftCountsAsDone) {
    lead.c().setRoundEndRule(RoundEndRule::allReported());
    lead.c().reportRoundComplete();
    report("Ann");
    EXPECT_FALSE(ended());
    // Bo was the last one missing. The new state alone makes the controller check again, and with
    // Ann and Ms Chen both reported the round ends without a further report.
    lead.session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann")}));
    EXPECT_TRUE(ended());
}

TEST_F(EveryPlayerReports, TheFirstClearedReportEndsItWhenTheGameAsks) {
    // With true, a cleared report ends the round for everyone: Ann's does so although the lead has
    // not reported, while Bo's uncleared one only counts towards the full set.
    lead.c().setRoundEndRule(RoundEndRule::allReported(true));
    report("Bo");
    EXPECT_FALSE(ended());
    report("Ann", true);
    EXPECT_TRUE(ended());
}

TEST_F(EveryPlayerReports, TheTimeLimitRunsFromTheRoundsStart) {
    lead.c().setRoundEndRule(RoundEndRule::allReported(false, 60s));
    // The round of SetUp started before the rule: the limit counts from the next start.
    lead.session.fromLead("round_data", round(1));
    lead.timers.advance(59999ms);
    EXPECT_FALSE(ended());
    lead.timers.advance(1ms);
    EXPECT_TRUE(ended());
    EXPECT_EQ(lead.session.sent.back().data, (Json{{"round_index", 1}}));

    // A round that ends early leaves no limit behind to end the next one.
    lead.c().reset();
    lead.session.fromLead("round_data", round(0));
    // With no pupils left in the room, the lead's own report is enough to end round 0 long before
    // its limit.
    lead.session.setState(ScriptedRoomSession::roomOf({}, true));
    lead.c().reportRoundComplete();
    ASSERT_TRUE(ended());
    lead.timers.advance(3s);
    // Round 1 starts 3 s after round 0 did. Another 59 s reach 62 s from the old start, past the
    // old limit, but only 59 s into this round, so it must still be playing.
    lead.session.fromLead("round_data", round(1));
    lead.timers.advance(59s);
    EXPECT_EQ(lead.c().phase(), RoundPhase::playing);
}

TEST_F(EveryPlayerReports, ALateReportOfTheLastRoundMarksNobody) {
    lead.c().setRoundEndRule(RoundEndRule::allReported());
    lead.session.fromLead("round_data", round(1));
    // The report names round 0 while round 1 is playing. If it were counted, Ann would pass as
    // finished in a round she is still playing.
    report("Ann");
    EXPECT_TRUE(lead.c().reportedPlayers().isEmpty());
}

}  // namespace
}  // namespace quillon::test
