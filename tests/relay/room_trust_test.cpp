// A pupil gets no more than it plays for: a held seat comes back only with
// its token, which no one else ever sees; scores move only through the game
// the room runs, as far and as fast as that game gives; and a flood costs
// the flooder its socket, never the class theirs.

#include <QTest>

#include "relay/server/room_play_bounds.h"
#include "tests/relay/relay_fixture.h"

namespace quillon::relay::test {
namespace {

class RoomTrustTest : public RelayFixture {
protected:
    void SetUp() override {
        autoStart = false;
        settings.pingTimeoutMs = 24 * 3600'000;  // only the room's own clock matters here
        settings.vacantSeatMs = 10 * 60'000;
        startRelay();
        lead = client();
        keys = createRoom(*lead, "Teacher");
        mei = client();
        join(*mei, keys.code, "Mei");
    }
    Json leadFrame(Json f) const {
        f["classroom_code"] = keys.code;
        f["host_token"] = keys.hostToken;
        return f;
    }
    void score(RelayTestClient& pupil, const std::string& nickname, int delta) const {
        pupil.send({{"action", "classroom_score_update"},
                    {"classroom_code", keys.code},
                    {"nickname", nickname},
                    {"delta", delta}});
    }
    void tap(RelayTestClient& pupil, bool correct, int round, std::int64_t points = 10) const {
        pupil.send({{"action", "classroom_bunny_tap"},
                    {"classroom_code", keys.code},
                    {"nickname", "Lin"},
                    {"is_correct", correct},
                    {"round_index", round},
                    {"points", points}});
    }
    void bunnyRound(int index) {
        lead->send(leadFrame({{"action", "classroom_bunny_round"}, {"round_index", index}, {"holes", Json::array()}}));
        ASSERT_TRUE(mei->waitFor("bunny_round", [index](const Json& f) { return f["round_index"] == index; }));
    }
    // Once the sender's frames so far are handled, a change only the lead
    // can make, and its state reaching Mei: the state after those frames.
    Json settled(RelayTestClient& sender, const std::string& mode) {
        sender.send({{"action", "ping"}});
        EXPECT_TRUE(sender.waitFor("pong"));
        lead->send(leadFrame({{"action", "set_sync_mode"}, {"sync_mode", mode}}));
        return stateWhere(*mei, [&](const Json& s) { return s["sync_mode"] == mode; }).value_or(Json());
    }
    static std::size_t errorsSaying(RelayTestClient& c, const std::string& error) {
        std::size_t n = 0;
        for (const Json& e : c.all("error")) n += e.value("error", "") == error;
        return n;
    }

    std::unique_ptr<RelayTestClient> lead, mei;
    RoomKeys keys;
};

TEST_F(RoomTrustTest, AHeldSeatComesBackOnlyWithItsTokenForTheWholeHoldTime) {
    startGame(*lead, keys, "snake");
    auto bob = client();
    const std::string token = join(*bob, keys.code, "Bob").value("seat_token", "");
    ASSERT_FALSE(token.empty());
    score(*bob, "Bob", 70);
    ASSERT_TRUE(stateWhere(*mei, [](const Json& s) { return s["student_scores"].value("Bob", 0) == 70; }));
    bob.reset();  // Wi-Fi gone, app killed
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->peerCount() == 2; }, 5000));

    // Nine minutes on, the vacant seat is still Bob's: no name that reads as
    // his takes it, with no token or a wrong one.
    clock.advance(9 * 60'000);
    auto newcomer = client();
    for (const char* name : {"Bob", "bob", " Bob\t", "\xEF\xBC\xA2ob" /* full-width B */, "B\xD0\xBE" "b" /* Cyrillic o */}) {
        EXPECT_EQ(join(*newcomer, keys.code, name).value("error", ""), "Nickname already taken") << name;
        EXPECT_EQ(join(*newcomer, keys.code, name, {{"seat_token", token + "x"}}).value("error", ""),
                  "Nickname already taken")
            << name;
    }
    EXPECT_EQ(settled(*newcomer, "active")["student_scores"]["Bob"], 70);

    // Bob's device, with its token, takes the seat and the score back.
    auto back = client();
    const Json rejoined = join(*back, keys.code, "Bob", {{"seat_token", token}});
    EXPECT_EQ(rejoined.value("rejoined", false), true) << rejoined.dump();
    EXPECT_EQ(rejoined.value("seat_token", ""), token);
    EXPECT_EQ(settled(*back, "locked")["student_scores"]["Bob"], 70);
    // No frame to anyone else ever carried the token.
    for (auto* other : {lead.get(), mei.get(), newcomer.get()}) EXPECT_FALSE(other->anyFrameHolds(token));

    // Once the seat is given up after the hold time, the name is free again: a new seat from zero.
    back.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->peerCount() == 3; }, 5000));
    clock.advance(10 * 60'000);
    const Json fresh = join(*newcomer, keys.code, "Bob");
    EXPECT_EQ(fresh.value("rejoined", true), false) << fresh.dump();
    EXPECT_NE(fresh.value("seat_token", token), token);
}

TEST_F(RoomTrustTest, APupilScoresOnlyWhileAGameRunsAndAtMostWhatItsRoundGives) {
    auto lin = client();
    join(*lin, keys.code, "Lin");
    score(*lin, "Lin", 50);
    EXPECT_EQ(lin->reply("error").value("error", ""), "No game is running in this room");

    // Flip memory gives at most 1000 a round.
    startGame(*lead, keys, "flip_game");
    for (int i = 0; i < 15; ++i) score(*lin, "Lin", 100);
    score(*lin, "Lin", -20);  // a penalty always counts
    EXPECT_EQ(settled(*lin, "active")["student_scores"]["Lin"], 980);
    EXPECT_EQ(errorsSaying(*lin, "This round has given all the points it can"), 5u);
    // The lead's next round gives its points again.
    lead->send(leadFrame({{"action", "classroom_game_event"}, {"event", "round_data"}, {"data", {{"round_index", 1}}}}));
    ASSERT_TRUE(lin->waitFor("classroom_game_event"));
    score(*lin, "Lin", 100);
    EXPECT_EQ(settled(*lin, "locked")["student_scores"]["Lin"], 1080);

    // A report that comes as the game ends still counts; one long after does not.
    lead->send(leadFrame({{"action", "classroom_end_game"}}));
    ASSERT_TRUE(lin->waitFor("game_ended"));
    score(*lin, "Lin", 100);
    EXPECT_EQ(settled(*lin, "passive")["student_scores"]["Lin"], 1180);
    clock.advance(kLateScoreMs + 1);
    score(*lin, "Lin", 100);
    EXPECT_EQ(lin->reply("error").value("error", ""), "No game is running in this room");
    EXPECT_EQ(settled(*lin, "active")["student_scores"]["Lin"], 1180);
}

// The best rounds the games really play, reported as the room client sends
// them (a report cut into frames of 100) at the pace the score frames allow.
TEST_F(RoomTrustTest, TheBestRoundAGameReallyPlaysIsCountedWhole) {
    struct Round {
        const char* game;
        std::vector<int> reports;
    };
    // Space shooter, easy, 80 targets shot down wrong-first: 60 wrong ones
    // in one combo, each 15 + 6 x the combo before it.
    std::vector<int> shots;
    for (int combo = 0; combo < 60; ++combo) shots.push_back(15 + 6 * combo);
    // Falling blocks, a 300 s round: 12 four-row clears climbing from level
    // 2 to 10 and a word bonus now and then.
    std::vector<int> clears;
    for (int k = 0; k < 12; ++k) {
        clears.push_back(800 * std::min(k + 2, 10));
        clears.push_back(100);
    }
    const Round rounds[] = {
        {"bird_nest", {200}},  // a lesson of its level's 200 characters, every one placed
        {"space_shooter", shots},
        {"tetris", clears},
    };
    auto lin = client();
    join(*lin, keys.code, "Lin");
    const char* modes[] = {"active", "locked", "passive"};
    int frames = 0;
    for (const Round& round : rounds) {
        startGame(*lead, keys, round.game);  // every score from 0
        std::int64_t total = 0;
        for (int report : round.reports) {
            for (int left = report; left > 0; left -= 100) {
                score(*lin, "Lin", std::min(left, 100));
                // Once these are handled, a second on: the score frames' refill of 10.
                if (++frames % 10 == 0) {
                    lin->send({{"action", "ping"}});
                    ASSERT_TRUE(lin->waitFor("pong"));
                    clock.advance(1000);
                }
            }
            total += report;
        }
        EXPECT_EQ(settled(*lin, modes[&round - rounds])["student_scores"]["Lin"], total) << round.game;
    }
    EXPECT_TRUE(lin->all("error").empty()) << lin->all("error").front().dump();
}

TEST_F(RoomTrustTest, ScoreFramesComeAtABoundedRate) {
    auto lin = client();
    join(*lin, keys.code, "Lin");
    startGame(*lead, keys, "snake");
    // 200 frames at once: the room client never sends more than 100 for one report.
    for (int i = 0; i < 200; ++i) score(*lin, "Lin", 1);
    EXPECT_EQ(settled(*lin, "active")["student_scores"]["Lin"], 100);
    EXPECT_EQ(errorsSaying(*lin, "Too many score updates; wait a moment"), 100u);
    clock.advance(1000);
    for (int i = 0; i < 20; ++i) score(*lin, "Lin", 1);
    EXPECT_EQ(settled(*lin, "locked")["student_scores"]["Lin"], 110);
}

TEST_F(RoomTrustTest, BunnyTapsCountOnlyInARunningBunnyRoundOnceARoundAndAtTheirOwnWorth) {
    auto lin = client();
    join(*lin, keys.code, "Lin");
    tap(*lin, true, 1);
    EXPECT_EQ(lin->reply("error").value("error", ""), "No bunny round is running in this room");
    startGame(*lead, keys, "whack_bunny");
    tap(*lin, true, 0);
    EXPECT_EQ(lin->reply("error").value("error", ""), "No bunny round is running in this room");

    bunnyRound(1);
    tap(*lin, true, 1, 1'000'000'000);
    const Json counted = mei->reply("classroom_bunny_tap");
    EXPECT_EQ(counted["points"], 10);
    EXPECT_EQ(counted["leaderboard"][0], Json({{"nickname", "Lin"}, {"score", 10}, {"is_lead", false}}));
    tap(*lin, true, 1);
    EXPECT_EQ(lin->reply("error").value("error", ""), "This bunny round was already counted");
    tap(*lin, true, 5);
    EXPECT_EQ(lin->reply("error").value("error", ""), "No bunny round with this index is running");
    tap(*lin, false, 1);
    EXPECT_FALSE(mei->reply("classroom_bunny_tap").contains("points"));

    // A game has at most 20 prompts of 10: a 21st scoring round gives nothing.
    for (int round = 2; round <= 21; ++round) {
        bunnyRound(round);
        tap(*lin, true, round);
    }
    EXPECT_EQ(settled(*lin, "active")["student_scores"]["Lin"], 200);
    EXPECT_EQ(errorsSaying(*lin, "This round has given all the points it can"), 1u);
    // Only the taps that counted, and the wrong one, reached the others.
    EXPECT_EQ(mei->all("classroom_bunny_tap").size(), 21u);
}

TEST_F(RoomTrustTest, APupilsFloodCostsItsOwnSocketAndNeverTheClasss) {
    std::vector<std::unique_ptr<RelayTestClient>> pupils;
    for (int i = 0; i < 7; ++i) {
        pupils.push_back(client());
        join(*pupils.back(), keys.code, "P" + std::to_string(i));
    }
    auto flooder = client();
    join(*flooder, keys.code, "Flood");
    auto event = [&](const std::string& pad) {
        return Json{{"action", "classroom_game_event"},
                    {"classroom_code", keys.code},
                    {"event", "shared_progress"},
                    {"data", {{"action", "flip"}, {"payload", {{"pad", pad}}}}}};
    };
    // Data of 60 KB is refused and passed on to no one.
    flooder->send(event(std::string(60'000, 'x')));
    EXPECT_EQ(flooder->reply("error").value("error", ""), "\"data\" is too long (at most 16 KiB)");
    // Then frames as fast as the socket takes them: the flooder is closed.
    for (int i = 0; i < 500; ++i) flooder->send(event(std::string(8'000, 'y')));
    EXPECT_TRUE(flooder->waitClosed());
    // Everyone else is still there, got only what a socket may have passed on, and plays on.
    mei->send({{"action", "classroom_game_event"},
               {"classroom_code", keys.code},
               {"event", "shared_progress"},
               {"data", {{"action", "flip"}}}});
    for (auto* member : {lead.get(), pupils[0].get(), pupils[6].get()}) {
        EXPECT_TRUE(member->waitFor("classroom_game_event", [](const Json& f) { return f["from"] == "Mei"; }));
        EXPECT_LE(member->all("classroom_game_event").size(), std::size_t(settings.fanOutFrames) + 1);
        EXPECT_TRUE(member->socket().isValid());
    }
    EXPECT_EQ(server->peerCount(), 9u);
}

}  // namespace
}  // namespace quillon::relay::test
