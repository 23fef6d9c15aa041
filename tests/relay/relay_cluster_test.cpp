// Three relays on one Redis: one namespace of codes, rooms and quizzes
// played through a relay other than the one they live on, codes freed at
// close and when a relay dies, and a Redis that goes away and comes back.
// Each test starts its own redis-server; expiries are short.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/relay/cluster_relay.h"
#include "tests/relay/redis_process.h"
#include "tests/relay/relay_fixture.h"
#include "tests/relay/relay_test_client.h"

namespace quillon::relay::test {
namespace {

// Every relay draws the same codes in the same order, so creates on
// different relays clash and must be told apart by the registry.
class SameCodes : public SecretSource {
public:
    // The post-increment makes the first draw 100001. The twelfth gives 100012, and the thirteenth
    // wraps round to 100001. Twelve codes leave room for the nine rooms that the racing test
    // creates.
    std::string roomCode() override { return std::to_string(100001 + (next_++ % 12)); }

private:
    int next_ = 0;
};

// Six refresh intervals fit into one expiry (1500 / 250), so a claim can outlast a few late
// refreshes, while the tests that kill a relay still wait just a few seconds for its keys to
// lapse.
constexpr std::int64_t kExpiryMs = 1500;
constexpr std::int64_t kRefreshMs = 250;

// Each test gets three relays in one process, named relay-1 to relay-3 and held at indices 0 to 2.
// Tests reach them from outside through client() and also look straight into their rooms and
// cluster objects, so one test can check both what a device sees and what the owning relay holds.
class RelayClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(redis.start(&error)) << error;
        for (int i = 0; i < 3; ++i) relays.push_back(makeRelay("relay-" + std::to_string(i + 1)));
        for (auto& relay : relays) {
            // qWaitFor keeps Qt's event loop running while it polls, which a plain sleep would
            // not. Waiting for all three here means that no test starts before each relay can use
            // the registry.
            ASSERT_TRUE(QTest::qWaitFor([&] { return relay->cluster->ready(); }, 5000));
        }
    }

    // Builds one relay on the fixture's Redis with the short timings. Redis must already be
    // started, because the port is read here.
    std::unique_ptr<ClusterRelay> makeRelay(const std::string& id) {
        ClusterSettings tuning;
        tuning.expiryMs = kExpiryMs;
        tuning.refreshMs = kRefreshMs;
        tuning.retryMs = 100;
        // Each relay gets a SameCodes of its own, with its own counter from 0. One shared source
        // would hand out different codes and the relays would not clash.
        auto relay = std::make_unique<ClusterRelay>(redis.port(), id, tuning, std::make_unique<SameCodes>());
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(relay->started) << relay->error.toStdString();
        return relay;
    }

    // The entry stays in the vector after the kill, so the indices of the other relays do not
    // shift.
    void kill(int index) { relays[std::size_t(index)]->kill(); }

    // Takes an index from 0, while the ids count from 1: client(1) is connected to relay-2.
    std::unique_ptr<RelayTestClient> client(int relay) {
        auto c = std::make_unique<RelayTestClient>(relays[relay]->url());
        EXPECT_TRUE(c->connected());
        return c;
    }

    // Hands back the reply whether the room was made or refused. Callers read "ok" themselves, and
    // the outage tests use it to get at the refusal.
    static Json createRoom(RelayTestClient& lead) {
        lead.send(createRoomFrame("Ms Chen", false));
        return lead.reply("classroom_created");
    }
    // extra carries further request fields. A device that returns to a held seat passes its
    // "seat_token" this way.
    static Json join(RelayTestClient& pupil, const std::string& code, const std::string& nickname,
                     Json extra = Json::object()) {
        return joinRoom(pupil, code, nickname, std::move(extra));
    }

    // Needs the whole reply to the create, since starting a game takes the host token as well as
    // the code. It returns once the lead has seen "game_started", so events sent afterwards find
    // the game running.
    static void startGame(RelayTestClient& lead, const Json& created, const std::string& gameType) {
        lead.send({{"action", "classroom_start_game"},
                   {"classroom_code", created.value("classroom_code", "")},
                   {"host_token", created.value("host_token", "")},
                   {"game_type", gameType}});
        EXPECT_TRUE(lead.waitFor("game_started"));
    }
    // The default of -1 keeps a missing name from passing as a pupil with a score of 0.
    static bool scored(const Json& state, const std::string& name, int score) {
        const auto scores = state.value("student_scores", Json::object());
        return scores.value(name, -1) == score;
    }

    // Declared before the relays, so it is destroyed after them: members go in reverse order, and
    // the relays shut down while their Redis is still running.
    RedisProcess redis;
    std::vector<std::unique_ptr<ClusterRelay>> relays;
};

TEST_F(RelayClusterTest, CreatesRacingOnThreeRelaysGetUniqueCodes) {
    std::vector<std::unique_ptr<RelayTestClient>> leads;
    // i % 3 spreads the leads evenly: 0, 3 and 6 connect to relay-1, 1, 4 and 7 to relay-2, the
    // rest to relay-3.
    for (int i = 0; i < 9; ++i) leads.push_back(client(i % 3));
    // Sent all at once: every relay starts from the same code.
    for (auto& lead : leads) {
        lead->send({{"action", "create_classroom"}, {"host_name", "Lead"}, {"lead_is_player", false}});
    }
    std::set<std::string> codes;
    for (int i = 0; i < 9; ++i) {
        // The replies are read after all nine requests are out. Reading each one straight after
        // its send would run the creates one by one and lose the race.
        const Json r = leads[i]->reply("classroom_created");
        ASSERT_EQ(r.value("ok", false), true) << r.dump();
        codes.insert(r.value("classroom_code", ""));
        // The registry names the relay that made it.
        EXPECT_EQ(redis.run({"GET", "quillon:room:" + r.value("classroom_code", "")}),
                  "relay-" + std::to_string(i % 3 + 1));
    }
    // The set drops duplicates, so nine entries mean that no two relays gave out the same code.
    EXPECT_EQ(codes.size(), 9u);
    // Quizzes claim codes of their own kind, as uniquely.
    auto host = client(1);
    host->send({{"action", "create"},
                {"title", "t"},
                {"questions", Json::array({{{"zi", "妈"}, {"type", "toneSelect"}, {"options", {"1", "2"}},
                                            {"correct_index", 0}}})}});
    const Json quiz = host->reply("created");
    ASSERT_EQ(quiz.value("ok", false), true) << quiz.dump();
    // The host is on index 1, hence relay-2. Quiz keys have a prefix of their own, apart from the
    // room keys.
    EXPECT_EQ(redis.run({"GET", "quillon:quiz:" + quiz.value("session_code", "")}), "relay-2");
}

// The room lives on relay-1, where the lead is. Lin comes in through relay-2 and Mei through
// relay-3, so their frames cross between relays in both directions.
TEST_F(RelayClusterTest, RoomIsPlayedThroughAnotherRelay) {
    auto lead = client(0);
    const Json created = createRoom(*lead);
    const std::string code = created.value("classroom_code", "");
    const std::string token = created.value("host_token", "");
    auto lin = client(1);
    auto mei = client(2);
    const Json joined = join(*lin, code, "Lin");
    ASSERT_EQ(joined.value("ok", false), true) << joined.dump();
    ASSERT_EQ(join(*mei, code, "Mei").value("ok", false), true);
    // Both seats are on the owner, and the relay that Lin uses holds no room: a join from
    // elsewhere links the member and makes no second copy.
    EXPECT_EQ(relays[0]->rooms->room(code)->seats().size(), 2u);
    EXPECT_EQ(relays[1]->rooms->roomCount(), 0u);
    // Pings are answered where the socket is.
    lin->send({{"action", "ping"}});
    EXPECT_TRUE(lin->waitFor("pong"));

    lead->send({{"action", "classroom_start_game"},
                {"classroom_code", code},
                {"host_token", token},
                {"game_type", "pinyin_rain"},
                {"config", {{"rounds", 3}}}});
    for (auto* c : {lead.get(), lin.get(), mei.get()}) {
        const auto started = c->waitFor("game_started");
        ASSERT_TRUE(started);
        EXPECT_EQ(started->value("game_type", ""), "pinyin_rain");
    }
    lead->send({{"action", "classroom_game_event"},
                {"classroom_code", code},
                {"host_token", token},
                {"event", "round_data"},
                {"data", {{"round", 0}}}});
    const auto round = lin->waitFor("classroom_game_event");
    ASSERT_TRUE(round);
    EXPECT_EQ(round->value("from_host", false), true);
    EXPECT_EQ(round->value("from", ""), "Ms Chen");
    // A linked pupil is held to the same rules as one on the owner's relay.
    lin->send({{"action", "classroom_game_event"}, {"classroom_code", code}, {"event", "round_data"}, {"data", {}}});
    // Lin sent "round_data" without a host token. The same event from the lead went through just
    // above, so the refusal turns on who sends it.
    const auto refused = lin->waitFor("error");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->value("ok", true), false);
    // "to": "host" reaches the lead only, marked with the pupil's name.
    lin->send({{"action", "classroom_game_event"},
               {"classroom_code", code},
               {"event", "player_round_done"},
               {"data", {{"from", "someone else"}}},
               {"to", "host"}});
    const auto done = lead->waitFor("classroom_game_event", [](const Json& f) {
        return f.value("event", "") == "player_round_done";
    });
    ASSERT_TRUE(done);
    // Lin's frame claimed to be from "someone else". The name is checked both at the top of the
    // frame and inside "data", because a client may read either one.
    EXPECT_EQ(done->value("from", ""), "Lin");
    EXPECT_EQ(done->value("from_host", true), false);
    EXPECT_EQ((*done)["data"].value("from", ""), "Lin");
    // Scores, clamped to the bound; frames of one link keep their order.
    for (int delta : {500, -30, 7}) {
        lin->send({{"action", "classroom_score_update"}, {"classroom_code", code}, {"nickname", "Lin"}, {"delta", delta}});
    }
    // Mei may not change Lin's score. Had her 5 counted, the leaderboard at the end would show 82
    // and not 77.
    mei->send({{"action", "classroom_score_update"}, {"classroom_code", code}, {"nickname", "Lin"}, {"delta", 5}});
    EXPECT_TRUE(mei->waitFor("error"));
    // 77 means that the 500 counted as 100: 100 - 30 = 70, then 70 + 7 = 77. With a cap of 100 on
    // the total, taking the 7 before the -30 would end at 70, so the sum also shows the order.
    EXPECT_TRUE(lead->waitFor("classroom_state", [](const Json& s) { return scored(s, "Lin", 77); }));
    EXPECT_TRUE(mei->waitFor("classroom_state", [](const Json& s) { return scored(s, "Lin", 77); }));

    // Lin's device reconnects through the third relay and takes the seat back with its token.
    auto linAgain = client(2);
    // The first socket is still open at this point. The token moves the seat to the new one, and
    // the old one is then closed, though the two devices are on different relays.
    const Json back = join(*linAgain, code, "Lin", {{"seat_token", joined.value("seat_token", "")}});
    ASSERT_EQ(back.value("ok", false), true) << back.dump();
    EXPECT_EQ(back.value("rejoined", false), true);
    EXPECT_TRUE(lin->waitClosed());
    auto impostor = client(1);
    // The same name without the token is refused, so the token and not the nickname decides who
    // gets the seat.
    EXPECT_EQ(join(*impostor, code, "Lin").value("error", ""), "Nickname already taken");

    lead->send({{"action", "classroom_end_game"}, {"classroom_code", code}, {"host_token", token}});
    const auto ended = linAgain->waitFor("game_ended");
    ASSERT_TRUE(ended);
    // Two entries, not three: coming back through another relay reused Lin's seat and its score.
    ASSERT_EQ((*ended)["leaderboard"].size(), 2u);
    EXPECT_EQ((*ended)["leaderboard"][0].value("nickname", ""), "Lin");
    EXPECT_EQ((*ended)["leaderboard"][0].value("score", 0), 77);
}

TEST_F(RelayClusterTest, QuizIsPlayedThroughAnotherRelay) {
    auto host = client(0);
    host->send({{"action", "create"},
                {"title", "Tones"},
                {"host_name", "Ms Chen"},
                {"questions", Json::array({{{"zi", "妈"}, {"pinyin", "ma1"}, {"type", "toneSelect"},
                                            {"options", {"1", "2", "3", "4"}}, {"correct_index", 0}}})}});
    const Json created = host->reply("created");
    const std::string code = created.value("session_code", "");
    const std::string token = created.value("host_token", "");
    auto pupil = client(1);
    // The spaces around the code are deliberate. The quiz is not on this relay, so the code has to
    // be trimmed before it can be found through the registry.
    pupil->send({{"action", "join"}, {"session_code", " " + code + " "}, {"nickname", "Lin"}, {"mascot_pack_id", nullptr}});
    const Json joined = pupil->reply("joined");
    ASSERT_EQ(joined.value("ok", false), true) << joined.dump();
    EXPECT_EQ(joined.value("title", ""), "Tones");
    host->send({{"action", "push_q"}, {"session_code", code}, {"host_token", token}, {"question_index", 0}});
    // The answer must wait until the pupil has seen the question go active, as host and pupil send
    // on different sockets and nothing else orders their frames.
    ASSERT_TRUE(pupil->waitFor("state", [](const Json& s) { return s.value("status", "") == "active"; }));
    pupil->send({{"action", "answer"}, {"session_code", code}, {"nickname", "Lin"}, {"answer_index", 0}});
    const Json ack = pupil->reply("answer_ack");
    EXPECT_EQ(ack.value("correct", false), true) << ack.dump();
    // The chosen answer is index 0, so the default for a missing field has to be something else;
    // -1 cannot be a real index.
    EXPECT_TRUE(pupil->waitFor("state", [](const Json& s) { return s.value("my_answer_index", -1) == 0; }));
    // Lin's socket goes: through another relay the seat answers to its token alone.
    pupil.reset();
    auto newcomer = client(2);
    // "lin" against the seated "Lin": names that differ only in case count as the same name, also
    // for a join that comes through another relay.
    const Json quizJoin = {{"action", "join"}, {"session_code", code}, {"nickname", "lin"}, {"mascot_pack_id", nullptr}};
    newcomer->send(quizJoin);
    EXPECT_EQ(newcomer->reply("joined").value("error", ""), "Nickname already taken");
    Json withToken = quizJoin;
    // Apart from the token this is the request that was just refused, so nothing else can explain
    // why it is now accepted.
    withToken["seat_token"] = joined.value("seat_token", "");
    pupil = client(2);
    pupil->send(withToken);
    EXPECT_EQ(pupil->reply("joined").value("rejoined", false), true);
    // The refused device must not learn the token from any frame it was sent, or it could take the
    // seat on its next try.
    EXPECT_FALSE(newcomer->anyFrameHolds(joined.value("seat_token", "")));
    host->send({{"action", "end"}, {"session_code", code}, {"host_token", token}});
    EXPECT_TRUE(pupil->waitFor("state", [](const Json& s) { return s.value("status", "") == "ended"; }));
    // The ended quiz's code is free again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return redis.run({"EXISTS", "quillon:quiz:" + code}) == "0"; }, 3000));
}

TEST_F(RelayClusterTest, ClosingARoomFreesItsCode) {
    auto lead = client(0);
    const Json created = createRoom(*lead);
    const std::string code = created.value("classroom_code", "");
    auto pupil = client(1);
    ASSERT_EQ(join(*pupil, code, "Lin").value("ok", false), true);
    lead->send({{"action", "close_classroom"}, {"classroom_code", code}, {"host_token", created.value("host_token", "")}});
    const auto closed = pupil->waitFor("classroom_closed");
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->value("reason", ""), "The teacher closed the room");
    // The pupil can hear of the close before the key is gone from Redis, so this polls. The late
    // join below needs the key gone to be told that there is no such room.
    EXPECT_TRUE(QTest::qWaitFor([&] { return redis.run({"EXISTS", "quillon:room:" + code}) == "0"; }, 3000));
    auto late = client(2);
    EXPECT_EQ(join(*late, code, "Mei").value("error", ""), "No room with this code");
    // A code another relay holds is not deleted by a close here.
    redis.run({"SET", "quillon:room:999999", "relay-2"});
    // The release has run on Redis once the count of scripts run has moved.
    const auto scriptsRun = [&] {
        const std::string stats = redis.run({"INFO", "commandstats"});
        // Redis lists a command here once it has been called, as in
        // "cmdstat_eval:calls=5,usec=...". atol stops at the comma and gives 5; with no such entry
        // the count is 0.
        const std::string field = "cmdstat_eval:calls=";
        const std::size_t at = stats.find(field);
        return at == std::string::npos ? 0L : std::atol(stats.c_str() + at + field.size());
    };
    // Read before the release. Taken afterwards, it could already include the script, and the wait
    // below might never see the count move.
    const long before = scriptsRun();
    relays[0]->cluster->release("room", "999999");
    // Without this wait the GET could reach Redis ahead of the release and find the key whatever
    // the release does to it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scriptsRun() > before; }, 5000));
    EXPECT_EQ(redis.run({"GET", "quillon:room:999999"}), "relay-2");
}

TEST_F(RelayClusterTest, AKilledRelayFreesItsRoomsAndItsMembersAreTold) {
    auto lead = client(0);
    const Json created = createRoom(*lead);
    const std::string code = created.value("classroom_code", "");
    auto pupil = client(1);
    ASSERT_EQ(join(*pupil, code, "Lin").value("ok", false), true);
    // A room on the second relay with a member linked from the third.
    auto otherLead = client(1);
    const std::string otherCode = createRoom(*otherLead).value("classroom_code", "");
    auto linked = client(2);
    ASSERT_EQ(join(*linked, otherCode, "Mei").value("ok", false), true);
    // Makes sure the link exists first; otherwise the wait for a count of 0 further down would
    // pass without anything having been dropped.
    ASSERT_EQ(relays[1]->cluster->linkedMemberCount(), 1u);

    kill(0);
    // The limit is 1500 + 3 * 250 + 2000 = 4250 ms: a full expiry, a few refresh rounds to notice
    // it, and slack for a slow machine.
    const auto closed = pupil->waitFor("classroom_closed", {}, int(kExpiryMs + 3 * kRefreshMs + 2000));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->value("classroom_code", ""), code);
    EXPECT_FALSE(closed->value("reason", "").empty());
    EXPECT_EQ(closed->value("reason_code", ""), "relay_stopped");
    // Read straight after the notice: by the time members are told, the dead relay's claim on the
    // code is already gone.
    EXPECT_EQ(redis.run({"EXISTS", "quillon:room:" + code}), "0");
    auto again = client(1);
    EXPECT_EQ(join(*again, code, "Lin").value("error", ""), "No room with this code");

    // The owner treats a dead relay's links as gone sockets: the seat is held, empty.
    kill(2);
    // Here the dead relay is the one the member came through, not the owner. The room must stay
    // open, so what is expected is an emptied seat and no closing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return relays[1]->cluster->linkedMemberCount() == 0; },
                                int(kExpiryMs + 3 * kRefreshMs + 2000)));
    const Room* room = relays[1]->rooms->room(otherCode);
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->seats().size(), 1u);
    // A null peer marks a seat that is kept for its pupil with no socket behind it. The seat
    // itself stays in the list.
    EXPECT_EQ(room->seats()[0].peer, nullptr);
    // The lead of the surviving room must have had no closing frame at all; a size of 0 reads as
    // false.
    EXPECT_FALSE(otherLead->all("classroom_closed").size());
}

TEST_F(RelayClusterTest, RoomsGoOnWhileRedisIsAwayAndCodesAreClaimedAgain) {
    auto lead = client(0);
    const Json created = createRoom(*lead);
    const std::string code = created.value("classroom_code", "");
    const std::string token = created.value("host_token", "");
    // Lin joins on the owner's own relay, so frames between him and the lead need no Redis.
    auto local = client(0);
    ASSERT_EQ(join(*local, code, "Lin").value("ok", false), true);

    const int port = redis.port();
    redis.stop();
    // The relay learns of the lost connection through its event loop. Creating a room before that
    // would test a different moment from the one meant here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !relays[0]->cluster->ready(); }, 3000));
    // Creating is refused with a clear error; the room here goes on.
    auto other = client(0);
    const Json refused = createRoom(*other);
    EXPECT_EQ(refused.value("ok", true), false);
    EXPECT_NE(refused.value("error", "").find("registry"), std::string::npos) << refused.dump();
    lead->send({{"action", "set_sync_mode"}, {"classroom_code", code}, {"host_token", token}, {"sync_mode", "locked"}});
    EXPECT_TRUE(local->waitFor("classroom_state", [](const Json& s) { return s.value("sync_mode", "") == "locked"; }));

    std::string error;
    // This Redis keeps nothing on disk, so it comes back empty. The room's key can reappear only
    // if the relay claims the code again.
    ASSERT_TRUE(redis.start(&error)) << error;
    // The relays were given the port when they were made. On another port they would go on trying
    // the old one.
    ASSERT_EQ(redis.port(), port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return relays[0]->cluster->ready(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return redis.run({"GET", "quillon:room:" + code}) == "relay-1"; }, 3000));
    auto pupil = client(2);
    EXPECT_EQ(join(*pupil, code, "Mei").value("ok", false), true);
    EXPECT_EQ(createRoom(*other).value("ok", false), true);

    // Another relay holds the code now (it took it while this one could not
    // reach Redis): the room here closes with a reason.
    redis.run({"SET", "quillon:room:" + code, "relay-3"});
    // The SET replaced relay-1's claim with another relay's name. Refreshes run every 250 ms, so 3
    // s gives about twelve chances to notice it.
    const auto closed = lead->waitFor("classroom_closed", {}, 3000);
    ASSERT_TRUE(closed);
    EXPECT_NE(closed->value("reason", "").find("another relay"), std::string::npos);
    EXPECT_EQ(closed->value("reason_code", ""), "code_taken");
    // The owner has dropped the room itself and has not merely told its members.
    EXPECT_EQ(relays[0]->rooms->room(code), nullptr);
}

// Redis stopped (connections refused) and Redis frozen with SIGSTOP (its
// connections open, nothing answered): a request that needs the registry is
// answered within 2 s with the registry's message, never as if the code
// named nothing, while the rooms on their own relay go on.
TEST_F(RelayClusterTest, WithRedisAwayOrHungEveryCrossRelayRequestAnswersWithinTwoSeconds) {
    auto lead = client(0);
    const Json created = createRoom(*lead);
    const std::string code = created.value("classroom_code", "");
    const std::string token = created.value("host_token", "");
    auto local = client(0);
    ASSERT_EQ(join(*local, code, "Lin").value("ok", false), true);
    auto host = client(0);
    host->send({{"action", "create"},
                {"title", "Tones"},
                {"questions", Json::array({{{"zi", "妈"}, {"pinyin", "ma1"}, {"type", "toneSelect"},
                                            {"options", {"1", "2", "3", "4"}}, {"correct_index", 0}}})}});
    const std::string quiz = host->reply("created").value("session_code", "");
    ASSERT_FALSE(quiz.empty());
    const std::string registryMessage(kUnreachableRegistry);

    struct Answer {
        Json frame;
        qint64 ms;
    };
    // Waits up to 5 s although the bound is 2 s, so that a late answer is still caught and fails
    // with its measured time.
    const auto timed = [](RelayTestClient& c, const Json& request, const std::string& type) {
        QElapsedTimer timer;
        timer.start();
        c.send(request);
        const auto reply = c.waitFor(type, {}, 5000);
        return Answer{reply.value_or(Json()), timer.elapsed()};
    };
    std::string meiSeat;  // Mei's seat is hers once she has it: she comes back with its token
    for (const bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "Redis frozen" : "Redis stopped");
        if (frozen) {
            // No wait for ready() to turn false here, unlike in the other branch: a frozen Redis
            // keeps its connections open, so the requests below may meet a relay that still counts
            // itself connected.
            redis.freeze();
        } else {
            redis.stop();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !relays[1]->cluster->ready(); }, 3000));
        }
        // Three kinds of request follow, each on a new socket: join a room, join a quiz, create a
        // room. All of them must give the same registry message, so a pupil is not told that a
        // good code is wrong.
        auto pupil = client(1);
        const Answer joined = timed(*pupil,
                                   {{"action", "join_classroom"}, {"classroom_code", code}, {"nickname", "Mei"},
                                    {"mascot_pack_id", "fox"}},
                                   "classroom_joined");
        EXPECT_EQ(joined.frame.value("error", ""), registryMessage) << joined.frame.dump();
        EXPECT_LT(joined.ms, 2000);
        auto quizPupil = client(2);
        const Answer quizJoined = timed(*quizPupil,
                                       {{"action", "join"}, {"session_code", quiz}, {"nickname", "Mei"},
                                        {"mascot_pack_id", nullptr}},
                                       "joined");
        EXPECT_EQ(quizJoined.frame.value("error", ""), registryMessage) << quizJoined.frame.dump();
        EXPECT_LT(quizJoined.ms, 2000);
        auto otherLead = client(1);
        const Answer made = timed(*otherLead, createRoomFrame("Mr Li", false), "classroom_created");
        EXPECT_EQ(made.frame.value("error", ""), registryMessage) << made.frame.dump();
        EXPECT_LT(made.ms, 2000);
        // The room goes on where it lives.
        const std::string mode = frozen ? "locked" : "active";
        // The mode differs between the two rounds, "active" and then "locked", so a state left
        // over from the first cannot satisfy the wait in the second.
        lead->send({{"action", "set_sync_mode"}, {"classroom_code", code}, {"host_token", token}, {"sync_mode", mode}});
        EXPECT_TRUE(local->waitFor("classroom_state", [&](const Json& s) { return s.value("sync_mode", "") == mode; },
                                   2000));

        if (frozen) {
            redis.thaw();
        } else {
            std::string error;
            ASSERT_TRUE(redis.start(&error)) << error;
        }
        for (auto& relay : relays) ASSERT_TRUE(QTest::qWaitFor([&] { return relay->cluster->ready(); }, 5000));
        // A restarted Redis is empty, and after a freeze the key may have run out, as more than
        // 1500 ms can pass meanwhile. Either way the join below needs the owner's claim to be
        // back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return redis.run({"GET", "quillon:room:" + code}) == "relay-1"; }, 3000));
        // In the first round Mei is new and has no token. In the second her seat is already held,
        // and the name alone would be refused.
        const Json back = join(*pupil, code, "Mei", meiSeat.empty() ? Json::object() : Json{{"seat_token", meiSeat}});
        EXPECT_EQ(back.value("ok", false), true) << back.dump();
        meiSeat = back.value("seat_token", "");
        // Closes her socket but not her seat, which is what the next round has to take back.
        pupil.reset();
    }
}

TEST_F(RelayClusterTest, BadEnvelopesAreIgnoredAndRoomsGoOn) {
    auto lead = client(0);
    const Json created = createRoom(*lead);
    const std::string code = created.value("classroom_code", "");
    auto pupil = client(1);
    ASSERT_EQ(join(*pupil, code, "Lin").value("ok", false), true);
    startGame(*lead, created, "snake");
    // An envelope is a line of JSON, a newline, then the bytes that its "size" fields announce.
    // The list breaks this in several ways: no newline, an array for the header, a size of 99 with
    // two bytes behind it, an unknown kind, an empty sender, and links named by a relay-9 that
    // does not exist.
    for (const std::string bad : {"not json", "{\"from\":\"relay-2\",\"items\":[]}",
                                  "[1,2]\n", "{\"from\":\"relay-2\",\"items\":[{\"kind\":\"frame\",\"links\":[1]}]}\n",
                                  "{\"from\":\"relay-9\",\"items\":[{\"kind\":\"leave\",\"links\":[77]}]}\n",
                                  "{\"from\":\"relay-9\",\"items\":[{\"kind\":\"reply\",\"links\":[1],\"size\":2}]}\n{}",
                                  "{\"from\":\"relay-9\",\"items\":[{\"kind\":\"close\",\"links\":[1],\"reason\":\"x\"}]}\n",
                                  "{\"from\":\"\",\"items\":[{\"kind\":\"leave\",\"links\":[1]}]}\n",
                                  "{\"from\":\"relay-2\",\"items\":[{\"kind\":\"reply\",\"links\":[1],\"size\":99}]}\n{}",
                                  "{\"from\":\"relay-2\",\"items\":[{\"kind\":\"teleport\",\"links\":[1]}]}\n"}) {
        // Each one goes to both the owner and Lin's relay, since the two sides handle different
        // kinds of item. An envelope from "relay-2" thus also reaches relay-2 itself.
        redis.run({"PUBLISH", "quillon:links:relay-1", bad});
        redis.run({"PUBLISH", "quillon:links:relay-2", bad});
    }
    // A frame over the bound from a linked member closes its link, not the room.
    pupil->send({{"action", "classroom_score_update"}, {"classroom_code", code}, {"nickname", "Lin"}, {"delta", 3}});
    // Lin's update has to cross the same channels that carried the bad envelopes, so his score of
    // 3 shows that the link came through them.
    EXPECT_TRUE(lead->waitFor("classroom_state", [](const Json& s) { return scored(s, "Lin", 3); }));
    // The announced size equals the body, 70 * 1024 = 71680 bytes, so the envelope is well formed
    // and only its length is out of bounds.
    const std::string big = R"({"from":"relay-3","items":[{"kind":"frame","links":[5],"address":"10.0.0.9","size":)" +
                            std::to_string(70 * 1024) + "}]}\n" + std::string(70 * 1024, 'x');
    redis.run({"PUBLISH", "quillon:links:relay-1", big});
    pupil->send({{"action", "classroom_score_update"}, {"classroom_code", code}, {"nickname", "Lin"}, {"delta", 4}});
    // 3 + 4 = 7: the room kept its earlier score and still takes updates from the linked pupil.
    EXPECT_TRUE(lead->waitFor("classroom_state", [](const Json& s) { return scored(s, "Lin", 7); }));
}

TEST_F(RelayClusterTest, AHeldSeatComesBackOnlyWithItsTokenWhicheverRelayTheDeviceComesThrough) {
    auto lead = client(0);
    const Json created = createRoom(*lead);
    const std::string code = created.value("classroom_code", "");
    startGame(*lead, created, "snake");
    auto bob = client(1);
    const std::string token = join(*bob, code, "Bob").value("seat_token", "");
    bob->send({{"action", "classroom_score_update"}, {"classroom_code", code}, {"nickname", "Bob"}, {"delta", 70}});
    ASSERT_TRUE(lead->waitFor("classroom_state", [](const Json& s) { return scored(s, "Bob", 70); }));
    bob.reset();
    // The seat has to be seen as vacant by the owner first. Before that, a refusal could simply
    // mean that Bob is still connected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return relays[0]->rooms->room(code)->seats()[0].peer == nullptr; }, 5000));

    // Through the third relay, and back through the one Bob used: no name
    // that reads as his takes the vacant seat without its token.
    for (int relay : {2, 1}) {
        auto newcomer = client(relay);
        // Three spellings that must count as one name. A comparison byte by byte would let the
        // second and third in beside Bob.
        for (const char* name : {"Bob", "BOB", "\xEF\xBC\xA2ob"}) {
            EXPECT_EQ(join(*newcomer, code, name).value("error", ""), "Nickname already taken") << name;
        }
        EXPECT_FALSE(newcomer->anyFrameHolds(token));
    }
    auto back = client(2);
    const Json rejoined = join(*back, code, "Bob", {{"seat_token", token}});
    EXPECT_EQ(rejoined.value("rejoined", false), true) << rejoined.dump();
    // The score of 70 comes back with the seat, so the rejoin did not start a new one.
    EXPECT_TRUE(back->waitFor("classroom_state", [](const Json& s) { return scored(s, "Bob", 70); }));
    // The token is for Bob's device alone; not even the lead may find it in a frame.
    EXPECT_FALSE(lead->anyFrameHolds(token));
}

TEST_F(RelayClusterTest, AFloodThroughAnotherRelayCostsTheFlooderItsSocketAndNoOneElseTheirs) {
    auto lead = client(0);
    const Json created = createRoom(*lead);
    const std::string code = created.value("classroom_code", "");
    auto mei = client(2);
    ASSERT_EQ(join(*mei, code, "Mei").value("ok", false), true);
    auto flooder = client(1);
    ASSERT_EQ(join(*flooder, code, "Flood").value("ok", false), true);
    // 500 frames of about 8 kB, some 4 MB in all, sent without waiting for anything in between.
    for (int i = 0; i < 500; ++i) {
        flooder->send({{"action", "classroom_game_event"},
                       {"classroom_code", code},
                       {"event", "shared_progress"},
                       {"data", {{"pad", std::string(8'000, 'y')}}}});
    }
    EXPECT_TRUE(flooder->waitClosed());
    mei->send({{"action", "classroom_game_event"}, {"classroom_code", code}, {"event", "hello"}, {"data", Json::object()}});
    for (auto* member : {lead.get(), mei.get()}) {
        EXPECT_TRUE(member->waitFor("classroom_game_event", [](const Json& f) { return f["event"] == "hello"; }));
        // Counts what got through: at most fanOutFrames events of the flood, plus the one "hello".
        // The bound is read from the default settings, so it follows a change made there.
        EXPECT_LE(member->all("classroom_game_event").size(), std::size_t(RelaySettings().fanOutFrames) + 1);
        EXPECT_TRUE(member->socket().isValid());
    }
}

TEST_F(RelayClusterTest, ADroppedSubscriptionCountsItsLinksAsLostAndIsMadeAgain) {
    auto lead = client(0);
    const Json created = createRoom(*lead);
    const std::string code = created.value("classroom_code", "");
    auto pupil = client(1);
    const Json joined = join(*pupil, code, "Lin");
    ASSERT_EQ(joined.value("ok", false), true);
    // As Redis does to a subscriber past its output buffer limit.
    redis.run({"CLIENT", "KILL", "TYPE", "pubsub"});
    // The kill cuts the subscriptions of all three relays but leaves their ordinary command
    // connections open, so a relay has to watch the subscription itself to notice the loss.
    const auto closed = pupil->waitFor("classroom_closed", {}, 3000);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->value("classroom_code", ""), code);
    EXPECT_EQ(closed->value("reason_code", ""), "registry_lost");
    // Both sides must have subscribed again: the join goes out through relay-2, and relay-1 has to
    // hear it to answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return relays[1]->cluster->ready() && relays[0]->cluster->ready(); }, 5000));
    // The owner held the seat: the pupil takes it back through its relay.
    const Json back = join(*pupil, code, "Lin", {{"seat_token", joined.value("seat_token", "")}});
    // The owner never closed the room, though the pupil was told "classroom_closed". The token
    // from the first join is therefore still good.
    EXPECT_EQ(back.value("ok", false), true) << back.dump();
    EXPECT_EQ(back.value("rejoined", false), true);
}

TEST(RelayClusterPassword, TheRelayAuthenticatesAndNeverLogsThePassword) {
    RedisProcess redis;
    // Set before start(), because the server takes its password from here when it is launched.
    // This test runs without the fixture, whose Redis has none.
    redis.password = "s3cret-redis-pass";
    std::string error;
    ASSERT_TRUE(redis.start(&error)) << error;
    std::vector<std::string> lines;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture anything. It
    // reaches the list through this static pointer instead.
    static std::vector<std::string>* sink = nullptr;
    sink = &lines;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        sink->push_back(m.toStdString());
    });
    {
        // The inner block ends the client and both relays while the handler is still installed, so
        // what they log on shutdown is checked for the passwords too.
        ClusterSettings right;
        right.redis.password = redis.password;
        ClusterRelay good(redis.port(), "relay-1", right);
        ClusterSettings wrong;
        wrong.redis.password = "not-the-password";
        // Tries again every 100 ms, so that two refusals fit easily into the 5 s wait below.
        wrong.retryMs = 100;
        ClusterRelay refused(redis.port(), "relay-2", wrong);
        EXPECT_TRUE(QTest::qWaitFor([&] { return good.cluster->ready(); }, 5000));
        // Refused, tried again and refused again: it stays without the registry.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                       return line.find("Redis refused the password") != std::string::npos;
                   }) >= 2;
        }, 5000));
        EXPECT_FALSE(refused.cluster->ready());
        // Creating needs the registry: refused plainly on the relay that cannot reach it.
        RelayTestClient lead(refused.url());
        // The relay takes connections without its registry, so the lead gets a worded refusal and
        // not a failed connection.
        lead.send(createRoomFrame("Ms Chen", false));
        EXPECT_NE(lead.reply("classroom_created").value("error", "").find("registry"), std::string::npos);
    }
    // Must come before the function returns: the handler writes into lines, which is a local.
    qInstallMessageHandler(previous);
    bool refusedLogged = false;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("s3cret-redis-pass"), std::string::npos) << line;
        EXPECT_EQ(line.find("not-the-password"), std::string::npos) << line;
        refusedLogged = refusedLogged || line.find("Redis refused the password") != std::string::npos;
    }
    // Shows that the handler did collect the log. With an empty list the password checks above
    // would pass without having looked at anything.
    EXPECT_TRUE(refusedLogged);
}

}  // namespace
}  // namespace quillon::relay::test
