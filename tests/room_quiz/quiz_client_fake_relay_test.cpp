// The quiz client against a scripted relay: refusals, supersession, replies
// that come late or to another request, drops mid-wait, the back-off and
// the re-join frames, and the close after an ended state.

#include "tests/room_quiz/quiz_client_fixture.h"
#include "tests/support/fakes/fake_room_relay.h"

#include <QPointer>
#include <QWebSocketServer>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// Smallest accepting reply of a given type. Tests add the fields they need to the returned object
// before sending it, so a field left out here shows what the client puts in its place.
Json okFrame(const std::string& type) { return Json{{"type", type}, {"ok", true}}; }

// Fields in extra are merged last and win over the defaults: passing player_count as the text "2"
// replaces the number 2. The status goes out as given, so a test can also send a word the client
// does not know.
Json stateFrame(const std::string& status, Json extra = Json::object()) {
    Json frame = {{"type", "state"}, {"status", status}, {"question_index", 0}, {"player_count", 2}};
    frame.update(extra);
    return frame;
}

class QuizClientFakeRelayTest : public QuizClientTest {
protected:
    // The device member is built before SetUp runs, so the relay's address reaches the deployment
    // settings only after the client exists. That works because the client looks at the settings
    // when it makes a request, not when it is constructed.
    void SetUp() override {
        QuizClientTest::SetUp();
        ASSERT_TRUE(relay.listen());
        pointClientsAt(relay.url());
    }

    // A pupil in quiz "123456" as "Ann", with the seat token the relay gave.
    void joinAsAnn(std::optional<QString> avatar = std::nullopt) {
        // Must be in place before joinSession, since the reply is sent from inside this handler.
        // Other actions are left unanswered.
        relay.setAnswer([](FakeRoomRelay& r, const Json& request) {
            if (request.value("action", "") != "join") return;
            Json reply = okFrame("joined");
            reply["title"] = "Tones";
            reply["seat_token"] = "seat-secret-1";
            r.send(reply);
        });
        auto joined = device.quiz->joinSession(QStringLiteral("123456"), QStringLiteral("Ann"), avatar,
                                               QStringLiteral("fox"));
        const auto r = finishTask(joined);
        ASSERT_TRUE(r && r->ok());
        device.quiz->startPolling(QStringLiteral("123456"), QStringLiteral("Ann"));
        // From here the relay stays silent unless the test speaks for it. Tests rely on this to
        // hold a request open, to let it time out, or to answer a re-join by hand; a handler left
        // in place would accept the re-join at once.
        relay.setAnswer({});
    }
    // A host of quiz "654321" holding the token "host-secret-1".
    void createAsHost() {
        // Same pattern as joinAsAnn: answer the one create request, then clear the handler so that
        // later requests stay open. The host token given here is what rejoin_host and end are
        // expected to carry.
        relay.setAnswer([](FakeRoomRelay& r, const Json& request) {
            if (request.value("action", "") != "create") return;
            Json reply = okFrame("created");
            reply["session_code"] = "654321";
            reply["host_token"] = "host-secret-1";
            r.send(reply);
        });
        std::vector<ClassroomQuestionPayload> list{question(0)};
        auto created = device.quiz->createSession(QStringLiteral("Ms Chen"), list, QStringLiteral("Tones"));
        const auto r = finishTask(created);
        ASSERT_TRUE(r && r->ok());
        // Polls with the code taken from the create reply, so the client holds "654321" from here
        // on.
        device.quiz->startPolling(*r->value);
        relay.setAnswer({});
    }
    // Cuts the connection from the relay's side and waits for the client to see it.
    void dropConnection() {
        // Counted before the cut, because states from earlier losses stay in the list. In the
        // back-off test this helper runs seven times, and a plain "at least one" would pass at
        // once from the second call on. A failing ASSERT leaves only this helper, not the test
        // that called it.
        const int before = device.reconnectingStates();
        relay.closeClient();
        ASSERT_TRUE(waitUntil([&] { return device.reconnectingStates() > before; }));
    }

    // Declared before the device so that it is destroyed after it: the client shuts down while its
    // relay still exists.
    FakeRoomRelay relay;
    QuizDevice device{deployment};
};

// Default settings name no relay. The four requests that return a task must finish with the same
// error instead of waiting for a timeout.
TEST_F(QuizClientFakeRelayTest, WithNoRelaySetUpEveryRequestFailsAndNothingConnects) {
    config::DeploymentSettings none;
    QuizDevice offline(none);
    std::vector<ClassroomQuestionPayload> list{question(0)};
    auto created = offline.quiz->createSession(QStringLiteral("Ms Chen"), list, QStringLiteral("Tones"));
    auto joined = offline.quiz->joinSession(QStringLiteral("123456"), QStringLiteral("Ann"), std::nullopt, std::nullopt);
    auto answered = offline.quiz->submitAnswer(QStringLiteral("123456"), QStringLiteral("Ann"), 0);
    auto swapped = offline.quiz->useSwapCard(QStringLiteral("123456"), QStringLiteral("Ann"));
    const QString notSetUp = QStringLiteral("The classroom relay is not set up");
    EXPECT_EQ(finishTask(created)->error, notSetUp);
    EXPECT_EQ(finishTask(joined)->error, notSetUp);
    EXPECT_EQ(finishTask(answered)->error, notSetUp);
    EXPECT_EQ(finishTask(swapped)->error, notSetUp);
    // These three calls give the test no task to look at, so the checks that follow are on their
    // effects: no socket is created and no session code is kept.
    offline.quiz->pushQuestion(QStringLiteral("123456"), 0);
    offline.quiz->revealAnswer(QStringLiteral("123456"));
    offline.quiz->endSession(QStringLiteral("123456"));
    EXPECT_EQ(offline.socket(), nullptr);
    EXPECT_FALSE(offline.quiz->sessionCode());
}

TEST_F(QuizClientFakeRelayTest, RefusalsFailWithTheRelaysText) {
    struct Case {
        const char* name;
        Json refusal;
        QString error;
    };
    // One refusal carries the relay's own text, which must be passed on unchanged. The other has
    // none, so the client supplies its fallback for a join.
    const Case joins[] = {
        {"the relay's text", {{"type", "joined"}, {"ok", false}, {"error", "Nickname already taken"}},
         QStringLiteral("Nickname already taken")},
        {"no text", {{"type", "joined"}, {"ok", false}}, QStringLiteral("Failed to join session")},
    };
    for (const Case& c : joins) {
        SCOPED_TRACE(c.name);
        // The handler holds c by reference and is good only for this turn of the loop. Each turn
        // installs a new one before its request, and the create case below replaces the last one.
        relay.setAnswer([&](FakeRoomRelay& r, const Json&) { r.send(c.refusal); });
        // The blanks around code and nickname are deliberate: the request checked after the loop
        // must carry "123456" and "Ann" without them.
        auto joined =
            device.quiz->joinSession(QStringLiteral(" 123456 "), QStringLiteral(" Ann "), std::nullopt, std::nullopt);
        const auto r = finishTask(joined);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->error, c.error);
        // A refused join must leave nothing behind. A code kept here would let later state frames
        // through to the stream.
        EXPECT_FALSE(device.quiz->sessionCode());
        EXPECT_FALSE(device.quiz->nickname());
    }
    EXPECT_EQ(relay.requests().back()["session_code"], "123456");
    EXPECT_EQ(relay.requests().back()["nickname"], "Ann");
    // Two ways of saying "not given": the pack id is sent as an explicit null, while the avatar's
    // key is left out altogether.
    EXPECT_TRUE(relay.requests().back()["mascot_pack_id"].is_null());
    EXPECT_FALSE(relay.requests().back().contains("avatar_json"));

    relay.setAnswer([](FakeRoomRelay& r, const Json&) { r.send(Json{{"type", "created"}, {"ok", false}}); });
    std::vector<ClassroomQuestionPayload> list{question(2)};
    auto created = device.quiz->createSession(QStringLiteral("Ms Chen"), list, QStringLiteral("Tones"));
    EXPECT_EQ(finishTask(created)->error, QStringLiteral("Failed to create session"));
    // Comparing the dumped text pins the order of the keys as well as their values, since
    // ordered_json keeps insertion order. The argument of question(2) shows up as correct_index 2.
    EXPECT_EQ(relay.requests().back()["questions"][0].dump(),
              R"({"zi":"妈","pinyin":"ma1","translation":"mother","type":"toneSelect","options":["1","2","3","4"],)"
              R"("correct_index":2})");
    EXPECT_FALSE(relay.requests().back().contains("debug"));

    // A refused answer is no wrong answer; a refused card is a map saying "ok" false.
    joinAsAnn();
    // One handler serves both requests and picks the reply by action. The two refusals look alike
    // on the wire but end differently: the answer fails its task, while the card completes it with
    // a value.
    relay.setAnswer([](FakeRoomRelay& r, const Json& request) {
        const std::string action = request.value("action", "");
        if (action == "answer") {
            r.send(Json{{"type", "answer_ack"}, {"ok", false}, {"error", "No question is open for answers"}});
        } else if (action == "use_card") {
            r.send(Json{{"type", "card_used"}, {"ok", false}, {"error", "No swap card to use"}});
        }
    });
    auto answered = device.quiz->submitAnswer(QStringLiteral("123456"), QStringLiteral("Ann"), 1);
    EXPECT_EQ(finishTask(answered)->error, QStringLiteral("No question is open for answers"));
    auto swapped = device.quiz->useSwapCard(QStringLiteral("123456"), QStringLiteral("Ann"));
    const auto card = finishTask(swapped);
    ASSERT_TRUE(card && card->ok());
    EXPECT_EQ(card->value->value(QStringLiteral("ok")), false);
    // The refusal had neither a score nor a partner, so the map is filled with 0 and an empty
    // string.
    EXPECT_EQ(card->value->value(QStringLiteral("my_new_score")).toLongLong(), 0);
    EXPECT_EQ(card->value->value(QStringLiteral("swapped_with")).toString(), QString());
}

// Only one request waits at a time: a new one fails the earlier one, and a reply is matched to the
// waiting request by its type.
TEST_F(QuizClientFakeRelayTest, AReplyCompletesOnlyTheRequestThatAwaitsIt) {
    joinAsAnn();
    auto swapped = device.quiz->useSwapCard(QStringLiteral("123456"), QStringLiteral("Ann"));
    // Waits until the card request has reached the relay before the answer replaces it, so the
    // card reply sent further down is a real late reply.
    ASSERT_TRUE(waitUntil([&] { return relay.count("use_card") == 1; }));
    auto answered = device.quiz->submitAnswer(QStringLiteral("123456"), QStringLiteral("Ann"), 2);
    const auto superseded = finishTask(swapped);
    ASSERT_TRUE(superseded);
    EXPECT_EQ(superseded->error, QStringLiteral("Superseded by new request"));
    ASSERT_TRUE(waitUntil([&] { return relay.count("answer") == 1; }));

    // The card's late reply and a refusal of another request leave the answer waiting.
    relay.send(Json{{"type", "card_used"}, {"ok", true}, {"swapped_with", "Bo"}, {"my_new_score", 40}});
    // The action field names the refused request. It is push_q and not answer, so the waiting
    // answer must not fail with this error.
    relay.send(Json{{"type", "error"}, {"ok", false}, {"error", "Wrong host token"}, {"action", "push_q"}});
    Json ack = okFrame("answer_ack");
    ack["correct"] = true;
    ack["earned_card"] = "swap";
    ack["swap_cards"] = 1;
    relay.send(ack);
    const auto r = finishTask(answered);
    ASSERT_TRUE(r && r->ok());
    const QVariantMap& map = *r->value;
    EXPECT_EQ(map.value(QStringLiteral("correct")), true);
    // The ack left out correct_index and already_answered, which read as -1 and false. An index of
    // 0 would have looked like a real option.
    EXPECT_EQ(map.value(QStringLiteral("correct_index")), -1);
    EXPECT_EQ(map.value(QStringLiteral("already_answered")), false);
    EXPECT_EQ(map.value(QStringLiteral("earned_card")).toString(), QStringLiteral("swap"));
    EXPECT_EQ(map.value(QStringLiteral("swap_cards")), 1);
    // The other request's refusal is logged as the relay's error; the late card reply is not.
    EXPECT_EQ(logged(QStringLiteral("ClassroomGameService server error: Wrong host token")), 1);
}

TEST_F(QuizClientFakeRelayTest, AReplyAfterItsWaitTimedOutIsIgnored) {
    joinAsAnn();
    auto answered = device.quiz->submitAnswer(QStringLiteral("123456"), QStringLiteral("Ann"), 0);
    ASSERT_TRUE(waitUntil([&] { return relay.count("answer") == 1; }));
    // The wait is 10,000 ms on the manual clock: at 9,999 the task is still open, and one more
    // millisecond fails it.
    device.advance(9999);
    EXPECT_FALSE(answered.isReady());
    device.advance(1);
    EXPECT_EQ(finishTask(answered)->error, QStringLiteral("The classroom relay did not answer in time"));

    auto swapped = device.quiz->useSwapCard(QStringLiteral("123456"), QStringLiteral("Ann"));
    ASSERT_TRUE(waitUntil([&] { return relay.count("use_card") == 1; }));
    // The late ack arrives while the card request is waiting. If it were taken as that request's
    // reply, the map below would lack the partner "Bo" and the score 40.
    relay.send(Json{{"type", "answer_ack"}, {"ok", true}, {"correct", true}});
    Json used = okFrame("card_used");
    used["swapped_with"] = "Bo";
    used["my_new_score"] = 40;
    used["swap_cards_remaining"] = 0;
    relay.send(used);
    const auto r = finishTask(swapped);
    ASSERT_TRUE(r && r->ok());
    EXPECT_EQ(r->value->value(QStringLiteral("ok")), true);
    EXPECT_EQ(r->value->value(QStringLiteral("swapped_with")).toString(), QStringLiteral("Bo"));
    EXPECT_EQ(r->value->value(QStringLiteral("my_new_score")).toLongLong(), 40);
}

TEST_F(QuizClientFakeRelayTest, ASocketClosingMidWaitFailsItAndStartsTheBackOff) {
    joinAsAnn();
    auto answered = device.quiz->submitAnswer(QStringLiteral("123456"), QStringLiteral("Ann"), 0);
    ASSERT_TRUE(waitUntil([&] { return relay.count("answer") == 1; }));
    dropConnection();
    EXPECT_EQ(finishTask(answered)->error, QStringLiteral("WebSocket closed unexpectedly"));
    // The raw pointer stays good while device.states owns the object. The relay has sent no state
    // frame so far, so the waiting status, the index -1 and the missing countdown come from the
    // client itself.
    const auto* reconnecting = device.states.back().get();
    EXPECT_TRUE(reconnecting->isReconnecting());
    EXPECT_EQ(reconnecting->sessionCode, QStringLiteral("123456"));
    EXPECT_EQ(reconnecting->status, ClassroomGameStatus::waiting);
    EXPECT_EQ(reconnecting->questionIndex, -1);
    EXPECT_FALSE(reconnecting->countdownRemaining);

    // Each attempt opens a socket that the relay cuts again: 1, 2, 4, 8, 16, then 30 s for ever.
    const int delays[] = {1, 2, 4, 8, 16, 30, 30};
    // Turn i expects attempt i + 1. Doubling gives 1, 2, 4, 8, 16; the next would be 32 and is
    // held at 30. Opening a socket does not reset the count, otherwise the second turn would log 1
    // s again.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const QString line = QStringLiteral("ClassroomGameService reconnecting in %1s (attempt %2)")
                                 .arg(delays[i])
                                 .arg(i + 1);
        EXPECT_EQ(logged(line), 1) << allLogs().toStdString();
        const int connections = relay.connectionCount();
        // Stops one millisecond short of the delay to show that no connection is made early; the
        // next millisecond must open exactly one.
        device.advance(delays[i] * 1000 - 1);
        EXPECT_EQ(relay.connectionCount(), connections);
        device.advance(1);
        ASSERT_TRUE(waitUntil([&] { return relay.connectionCount() == connections + 1 && relay.hasOpenClient(); }));
        // The seventh socket is left open so that the re-join can go out on it. The six before it
        // are cut before their 300 ms have passed, which is why the join count below is 2: the
        // first join and this one.
        if (i < 6) dropConnection();
    }
    // The re-join after 300 ms: nickname, avatar and seat token, no pack id.
    device.advance(300);
    ASSERT_TRUE(waitUntil([&] { return relay.count("join") == 2; }));
    const Json rejoin = relay.requests().back();
    // The whole text is compared, so an extra key would fail the test. Ann joined without an
    // avatar, hence no avatar key here; the "fox" pack she did give is not repeated.
    EXPECT_EQ(rejoin.dump(), R"({"action":"join","session_code":"123456","nickname":"Ann","seat_token":"seat-secret-1"})");
    // The accepted re-join, not the open socket, sets the attempt count back to 0, so a later loss
    // would start again at 1 s.
    relay.send(okFrame("joined"));
    ASSERT_TRUE(waitUntil([&] { return device.quiz->reconnectAttempts() == 0; }));
    EXPECT_EQ(logged(QStringLiteral("ClassroomGameService student re-joined 123456 as Ann")), 1);
    EXPECT_FALSE(allLogs().contains(QStringLiteral("seat-secret-1")));
}

TEST_F(QuizClientFakeRelayTest, TheHostRejoinsWithItsTokenAndARefusalStopsReconnecting) {
    createAsHost();
    dropConnection();
    // First step of the back-off, 1 s. The re-join frame follows only 300 ms later, so the clock
    // is moved twice with the socket's opening awaited in between.
    device.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return relay.hasOpenClient(); }));
    device.advance(300);
    ASSERT_TRUE(waitUntil([&] { return relay.count("rejoin_host") == 1; }));
    EXPECT_EQ(relay.requests().back().dump(),
              R"({"action":"rejoin_host","session_code":"654321","host_token":"host-secret-1"})");
    // A refusal such as this one is final: the client stops and publishes a notFound state with an
    // empty code. The next test has the refusal that is not final.
    relay.send(Json{{"type", "host_rejoined"}, {"ok", false}, {"error", "No quiz with this code"}});
    ASSERT_TRUE(waitUntil([&] { return device.quiz->isStopped(); }));
    EXPECT_EQ(logged(QStringLiteral("ClassroomGameService host rejoin failed: No quiz with this code")), 1);
    const auto* notFound = device.states.back().get();
    EXPECT_EQ(notFound->status, ClassroomGameStatus::notFound);
    EXPECT_EQ(notFound->sessionCode, QString());
    EXPECT_FALSE(notFound->isReconnecting());

    // Stopped: a further loss publishes nothing and starts no attempt.
    const std::size_t published = device.states.size();
    relay.closeClient();
    ASSERT_TRUE(waitUntil([&] { return !device.quiz->isConnected(); }));
    // Twice the longest back-off of 30 s, so an attempt still scheduled would have fired by now.
    device.advance(60'000);
    EXPECT_EQ(device.states.size(), published);
    EXPECT_EQ(relay.count("rejoin_host"), 1);
    EXPECT_FALSE(allLogs().contains(QStringLiteral("host-secret-1")));
}

TEST_F(QuizClientFakeRelayTest, TooManyAttemptsOnARejoinIsTriedAgainLater) {
    joinAsAnn();
    dropConnection();
    device.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return relay.hasOpenClient(); }));
    device.advance(300);
    ASSERT_TRUE(waitUntil([&] { return relay.count("join") == 2; }));
    // The refusal is recognised by its text and handled like another loss. The count was not reset
    // by the opened socket, so the next step is attempt 2 with 2 s.
    relay.send(Json{{"type", "joined"}, {"ok", false}, {"error", "Too many attempts from this address; wait"}});
    ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("reconnecting in 2s (attempt 2)")) == 1; }));
    EXPECT_FALSE(device.quiz->isStopped());
    // 2,000 ms of back-off plus the 300 ms before the re-join frame. The count of 3 is the first
    // join, the refused one and this one.
    device.advance(2300);
    ASSERT_TRUE(waitUntil([&] { return relay.count("join") == 3; }));
}

// A relay process that dies leaves its sockets without a close frame: the
// client's socket reports an error and then its close, one loss all the
// same (one reconnecting state, one step of the back-off).
TEST_F(QuizClientTest, ARelayThatDiesIsOneLossAndOneStepOfTheBackOff) {
    QWebSocketServer server(QStringLiteral("dying relay"), QWebSocketServer::NonSecureMode);
    // Port 0 lets the system choose a free port, so the address can be built only after listen has
    // succeeded.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QPointer<QWebSocket> peer;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        peer = server.nextPendingConnection();
        // Passing peer as the context object ends the connection together with the socket, so the
        // lambda cannot run on a deleted peer.
        QObject::connect(peer, &QWebSocket::textMessageReceived, peer, [&peer](const QString&) {
            // The reply has no "ok" field, and the create must still succeed: a missing field is
            // not read as a refusal.
            peer->sendTextMessage(
                QStringLiteral(R"({"type":"created","session_code":"654321","host_token":"host-secret-1"})"));
        });
    });
    pointClientsAt(QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort()));
    QuizDevice device(deployment);
    std::vector<ClassroomQuestionPayload> list{question(0)};
    auto created = device.quiz->createSession(QStringLiteral("Ms Chen"), list, QStringLiteral("Tones"));
    const auto r = finishTask(created);
    ASSERT_TRUE(r && r->ok());
    device.quiz->startPolling(*r->value);

    peer->abort();  // no close frame: the client reads an error, then the end of its socket
    ASSERT_TRUE(waitUntil([&] { return device.reconnectingStates() > 0; }));
    // Gives a second signal from the same loss time to arrive. Counting straight after the first
    // reconnecting state could miss a duplicate.
    turnEventLoop();
    EXPECT_EQ(device.reconnectingStates(), 1);
    EXPECT_EQ(logged(QStringLiteral("reconnecting in 1s (attempt 1)")), 1) << allLogs().toStdString();
    EXPECT_EQ(logged(QStringLiteral("(attempt 2)")), 0);
    EXPECT_EQ(device.quiz->reconnectAttempts(), 1);
}

TEST_F(QuizClientFakeRelayTest, AnEndedStateIsPublishedAndClosesTheConnectionOnce) {
    createAsHost();
    // All three frames are published, the repeated "ended" too. What must happen once is the
    // closing, checked below by closedCount.
    relay.send(stateFrame("active", {{"countdown_remaining", 12}}));
    relay.send(stateFrame("ended"));
    relay.send(stateFrame("ended"));
    ASSERT_TRUE(waitUntil([&] { return device.states.size() == 3; }));
    EXPECT_EQ(device.states[0]->countdownRemaining, 12);
    EXPECT_EQ(device.states[1]->status, ClassroomGameStatus::ended);
    EXPECT_EQ(device.states[1]->sessionCode, QStringLiteral("654321"));
    EXPECT_TRUE(device.quiz->isConnected());
    // The connection outlives the ended state by 2,000 ms: still open at 1,999, closed one
    // millisecond later, with the code dropped and reconnecting stopped.
    device.advance(1999);
    EXPECT_TRUE(device.quiz->isConnected());
    device.advance(1);
    EXPECT_FALSE(device.quiz->isConnected());
    EXPECT_FALSE(device.quiz->sessionCode());
    EXPECT_TRUE(device.quiz->isStopped());
    ASSERT_TRUE(waitUntil([&] { return relay.closedCount() == 1; }));
    // Closing on purpose is no loss: even well past the longest back-off there is no reconnecting
    // state.
    device.advance(60'000);
    EXPECT_EQ(device.reconnectingStates(), 0);

    // The host token outlives the close; requests after "end" carry an empty one.
    device.quiz->endSession(QStringLiteral("654321"));
    device.quiz->pushQuestion(QStringLiteral("654321"), 1);
    // Waiting for push_q is enough for both requests, as it was sent last. The "end" is then the
    // entry just before it.
    ASSERT_TRUE(waitUntil([&] { return relay.count("push_q") == 1; }));
    EXPECT_EQ(relay.requests()[relay.requests().size() - 2]["host_token"], "host-secret-1");
    EXPECT_EQ(relay.requests().back().dump(),
              R"({"action":"push_q","session_code":"654321","host_token":"","question_index":1})");
}

TEST_F(QuizClientFakeRelayTest, StatesReachTheStreamOnlyWhileACodeIsHeldAndWhole) {
    relay.setAnswer([](FakeRoomRelay& r, const Json&) { r.send(Json{{"type", "joined"}, {"ok", false}}); });
    auto refused = device.quiz->joinSession(QStringLiteral("123456"), QStringLiteral("Ann"), std::nullopt, std::nullopt);
    ASSERT_FALSE(finishTask(refused)->ok());
    // The refused join left the client without a code, so this frame must not count towards the
    // single state expected at the end.
    relay.send(stateFrame("active"));  // no code held: nobody's state
    createAsHost();
    // Replaces the code held since the create and is stored in capitals. Without a nickname the
    // client holds none.
    device.quiz->startPolling(QStringLiteral("abc123"), std::nullopt);
    EXPECT_EQ(device.quiz->sessionCode(), QStringLiteral("ABC123"));
    EXPECT_FALSE(device.quiz->nickname());
    relay.send(stateFrame("active", {{"player_count", "2"}}));                 // a wrong kind: dropped whole
    relay.send(stateFrame("active", {{"question", {{"options", {"a", 1}}}}}));  // inside the question too
    // The only frame that gets through. An unknown status reads as waiting, and the state carries
    // the code the client holds, not the 999999 in the frame.
    relay.send(stateFrame("thinking", {{"session_code", "999999"}}));
    // Frames on one socket arrive in order, so once this last one is published the bad ones before
    // it have been dealt with. A size of exactly 1 shows they were dropped.
    ASSERT_TRUE(waitUntil([&] { return device.states.size() == 1; }));
    EXPECT_EQ(device.states[0]->status, ClassroomGameStatus::waiting);
    EXPECT_EQ(device.states[0]->sessionCode, QStringLiteral("ABC123"));
}

TEST_F(QuizClientFakeRelayTest, ADebugRelayIsToldSoOnCreate) {
    // Set after the device was built, yet it still takes effect on the create. The setting is the
    // text "true", while the request carries a JSON boolean.
    deployment.set(QStringLiteral("relayDebug"), QStringLiteral("true"));
    createAsHost();
    EXPECT_EQ(relay.requests().front()["debug"], true);
}

}  // namespace
}  // namespace quillon::test
