// The room client against a scripted relay: refusals, replies that come
// after their wait gave up, a relay that closes mid-wait, malformed and
// unsafe frames, and what a reconnect sends.

#include "tests/room/room_client_fixture.h"
#include "tests/support/fakes/fake_room_relay.h"

namespace quillon::test {
namespace {

Json okReply(const std::string& type) { return Json{{"type", type}, {"ok", true}}; }

class RoomClientFakeRelayTest : public RoomClientTest {
protected:
    void SetUp() override {
        RoomClientTest::SetUp();
        ASSERT_TRUE(relay.listen());
        pointClientsAt(relay.url());
    }

    // A pupil in room "123456" as "Ann", with the seat token the relay gave.
    void joinAsAnn() {
        relay.setAnswer([](FakeRoomRelay& r, const Json& request) {
            if (request.value("action", "") != "join_classroom") return;
            Json reply = okReply("classroom_joined");
            reply["seat_token"] = "seat-secret-1";
            r.send(reply);
        });
        auto joined = device.room->joinClassroom(std::nullopt, QStringLiteral("123456"), QStringLiteral("Ann"),
                                                 QStringLiteral("fox"));
        const auto r = finish(joined);
        ASSERT_TRUE(r && r->ok());
        relay.setAnswer({});
    }

    FakeRoomRelay relay;
    RoomDevice device{deployment};
};

TEST_F(RoomClientFakeRelayTest, ARefusalFailsOnlyTheRequestItNames) {
    struct Case {
        const char* name;
        Json refusal;
        QString error;
    };
    const Case cases[] = {
        {"the relay's text",
         {{"type", "classroom_joined"}, {"ok", false}, {"error", "Room is full"}, {"action", "join_classroom"}},
         QStringLiteral("Room is full")},
        {"no text", {{"type", "classroom_joined"}, {"ok", false}}, QStringLiteral("Unknown error")},
        {"no type either", {{"ok", false}, {"error", "No"}}, QStringLiteral("No")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        relay.setAnswer([&](FakeRoomRelay& r, const Json&) {
            // A refused lead operation first: it names another request and must not end the join.
            r.send(Json{{"type", "error"}, {"ok", false}, {"error", "Wrong host token"}, {"action", "set_sync_mode"}});
            r.send(c.refusal);
        });
        auto joined = device.room->joinClassroom(std::nullopt, QStringLiteral("123456"), QStringLiteral("Ann"),
                                                 QStringLiteral("fox"));
        const auto r = finish(joined);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->error, c.error);
        EXPECT_FALSE(device.room->classroomInfo.value());
    }

    // An attach fails on the room closing, and on a typed refusal without a text.
    relay.setAnswer([](FakeRoomRelay& r, const Json&) { r.send(Json{{"type", "classroom_closed"}}); });
    auto closed = device.room->attachHostSession(QStringLiteral("123456"), QStringLiteral("host-secret"));
    EXPECT_EQ(finish(closed)->error, QStringLiteral("Classroom closed"));
    relay.setAnswer([](FakeRoomRelay& r, const Json&) { r.send(Json{{"type", "classroom_rejoined"}, {"ok", false}}); });
    auto refused = device.room->attachHostSession(QStringLiteral("123456"), QStringLiteral("host-secret"));
    EXPECT_EQ(finish(refused)->error, QStringLiteral("Failed to attach"));
    EXPECT_FALSE(device.room->classroomInfo.value());
}

TEST_F(RoomClientFakeRelayTest, AReplyAfterTheWaitTimedOutStoresNothing) {
    auto created = device.room->createClassroom(QStringLiteral("Ms Chen"), std::nullopt, false, QStringLiteral("panda"),
                                                QStringLiteral("free"));
    ASSERT_TRUE(waitUntil([&] { return relay.count("create_classroom") == 1; }));
    EXPECT_EQ(
        relay.requests().front().dump(),
        R"({"action":"create_classroom","host_name":"Ms Chen","plan":"free","lead_is_player":false,"lead_pack_id":"panda"})");
    device.advance(7999);
    EXPECT_FALSE(created.isReady());
    device.advance(1);
    const auto r = finish(created);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok());
    EXPECT_EQ(r->error, QStringLiteral("The classroom relay did not answer in time"));

    Json late = okReply("classroom_created");
    late["classroom_code"] = "123456";
    late["host_token"] = "host-secret";
    late["display_token"] = "654321";
    relay.send(late);
    ASSERT_TRUE(waitUntil([&] { return !device.messages.empty(); }));
    EXPECT_FALSE(device.room->classroomCode());
    EXPECT_FALSE(device.room->hostToken());
    EXPECT_FALSE(device.room->displayToken());
    EXPECT_FALSE(device.room->classroomInfo.value());
    EXPECT_FALSE(device.room->startGame(Json::object(), QStringLiteral("flip_memory")));  // no lead keys
}

TEST_F(RoomClientFakeRelayTest, ARelayThatClosesMidWaitFailsTheRequestAtOnce) {
    relay.setAnswer([](FakeRoomRelay& r, const Json&) { r.closeClient(); });
    auto joined = device.room->joinClassroom(std::nullopt, QStringLiteral("123456"), QStringLiteral("Ann"),
                                             QStringLiteral("fox"));
    const auto r = finish(joined);  // on real events only: the client's 8 s never pass
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, QStringLiteral("The connection to the classroom relay was lost"));
    EXPECT_FALSE(device.room->classroomInfo.value());
}

TEST_F(RoomClientFakeRelayTest, MalformedAndUnsafeFramesChangeNothing) {
    joinAsAnn();
    Json good = {{"type", "classroom_state"}, {"student_names", {"Ann"}}, {"student_scores", {{"Ann", 4}}}};
    relay.send(good);
    ASSERT_TRUE(waitUntil([&] { return device.states.size() == 1; }));

    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    relay.sendText(QStringLiteral("not json"));
    relay.sendText(QStringLiteral("[1,2]"));
    relay.sendText(QString::fromStdString(R"({"type":"classroom_state","x":)" + deep + "}"));
    relay.send(Json{{"type", "classroom_state"}, {"student_names", {"Ann"}}, {"student_scores", {{"Ann", "9"}}}});
    relay.send(Json{{"type", "classroom_state"}, {"current_game", {{"config", "quiz"}}}});
    relay.send(Json{{"type", "classroom_state"}, {"student_names", {42}}});
    relay.send(Json{{"type", "no_such_type"}, {"ok", true}});
    relay.send(Json{{"type", 7}});
    // Round data and lesson sync steer the game: only the host's count.
    relay.send(
        Json{{"type", "classroom_game_event"}, {"event", "round_data"}, {"from", "Bo"}, {"data", Json::object()}});
    relay.send(Json{{"type", "classroom_game_event"}, {"event", "lesson_sync"}, {"from_host", "true"}});
    relay.send(Json{{"type", "classroom_game_event"}, {"event", "shared_progress"}, {"from", "Bo"}});
    relay.send(Json{{"type", "classroom_game_event"}, {"event", "round_end"}, {"from_host", true}});
    ASSERT_TRUE(waitUntil([&] { return device.events.size() == 2; }));
    relay.send(Json{{"type", "pong"}});
    ASSERT_TRUE(waitUntil([&] { return device.messages.size() >= 10; }));

    EXPECT_EQ(device.events[0].value("event", ""), "shared_progress");
    EXPECT_EQ(device.events[1].value("event", ""), "round_end");
    // The unusable states were published as messages and dropped: the first one stays.
    EXPECT_EQ(device.states.size(), 1u);
    ASSERT_TRUE(device.room->lastState());
    EXPECT_EQ(device.room->lastState()->students.front().score, 4);
    EXPECT_EQ(device.room->lastState()->classroomCode, QStringLiteral("123456"));  // the client's own code
    EXPECT_EQ(device.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::student, QStringLiteral("123456")}));
    EXPECT_TRUE(device.room->isConnected());
}

TEST_F(RoomClientFakeRelayTest, AGameStartPullsPupilsInOnlyOutsideAPassiveRoom) {
    joinAsAnn();
    bool setBeforePublished = false;
    QObject::connect(device.room.get(), &ClassroomSessionService::events, [&](const Json& frame) {
        if (frame.value("type", "") == "game_started")
            setBeforePublished = device.room->gameStartEvent.value().has_value();
    });
    const Json start = {{"type", "game_started"}, {"game_type", "quiz"}, {"config", {{"session_code", "Q77"}}}};
    relay.send(start);
    ASSERT_TRUE(waitUntil([&] { return device.events.size() == 1; }));
    EXPECT_FALSE(device.room->gameStartEvent.value());
    EXPECT_FALSE(setBeforePublished);

    relay.send(Json{{"type", "classroom_state"}, {"sync_mode", "locked"}});
    relay.send(start);
    ASSERT_TRUE(waitUntil([&] { return device.events.size() == 2; }));
    EXPECT_TRUE(setBeforePublished);
    EXPECT_EQ(device.room->syncMode.value(), SyncMode::locked);
    EXPECT_EQ(device.room->gameStartEvent.value(), (GameStartEvent{QStringLiteral("quiz"), QStringLiteral("Q77")}));
    device.room->clearGameStartEvent();
    EXPECT_FALSE(device.room->gameStartEvent.value());
}

TEST_F(RoomClientFakeRelayTest, AfterTheRoomClosesTheSocketStaysAndALaterDropDoesNotReconnect) {
    joinAsAnn();
    relay.send(Json{{"type", "classroom_state"}, {"sync_mode", "active"}});
    relay.send(Json{{"type", "classroom_closed"}, {"reason", "The teacher closed the room"}});
    ASSERT_TRUE(waitUntil([&] { return !device.room->classroomInfo.value(); }));
    EXPECT_EQ(device.room->syncMode.value(), SyncMode::passive);
    EXPECT_FALSE(device.room->nickname());
    const int pings = relay.count("ping");
    device.advance(25'000);
    ASSERT_TRUE(waitUntil([&] { return relay.count("ping") == pings + 1; }));
    relay.closeClient();
    ASSERT_TRUE(waitUntil([&] { return !device.room->isConnected(); }));
    EXPECT_EQ(device.room->reconnectAttempts(), 0);
    EXPECT_EQ(device.timers.pendingCount(), 0);
}

TEST_F(RoomClientFakeRelayTest, APupilReannouncesItselfAndTheCountStartsOverOnlyWhenTheRelayAccepts) {
    joinAsAnn();
    relay.closeClient();
    ASSERT_TRUE(waitUntil([&] { return !device.room->isConnected(); }));
    // The relay takes the socket but does not answer the re-join.
    device.advance(1500);
    ASSERT_TRUE(waitUntil([&] { return relay.count("join_classroom") == 2; }));
    const Json rejoin = relay.requests().back();
    EXPECT_EQ(rejoin.value("mascot_pack_id", ""), "fox");
    EXPECT_EQ(rejoin.value("seat_token", ""), "seat-secret-1");
    EXPECT_EQ(device.room->reconnectAttempts(), 1);
    device.advance(8000);  // no answer: the socket is let go, the next attempt is 3 s later
    EXPECT_FALSE(device.room->isConnected());
    EXPECT_EQ(device.room->reconnectAttempts(), 2);

    // Too many attempts from the class's one address: a refusal that passes.
    relay.setAnswer([](FakeRoomRelay& r, const Json& request) {
        if (request.value("action", "") != "join_classroom") return;
        r.send(Json{{"type", "classroom_joined"},
                    {"ok", false},
                    {"error", "Too many attempts from this address; wait a moment and try again"},
                    {"action", "join_classroom"}});
    });
    device.advance(2999);
    EXPECT_EQ(relay.count("join_classroom"), 2);
    device.advance(1);
    ASSERT_TRUE(waitUntil([&] { return device.room->reconnectAttempts() == 3; }));
    EXPECT_EQ(relay.count("join_classroom"), 3);
    EXPECT_TRUE(device.room->classroomInfo.value());

    relay.setAnswer([](FakeRoomRelay& r, const Json& request) {
        if (request.value("action", "") == "join_classroom") r.send(okReply("classroom_joined"));
    });
    device.advance(4500);
    ASSERT_TRUE(waitUntil([&] { return device.room->reconnectAttempts() == 0; }));
    EXPECT_EQ(relay.count("join_classroom"), 4);
    EXPECT_EQ(device.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::student, QStringLiteral("123456")}));
    EXPECT_FALSE(allLogs().contains(QStringLiteral("seat-secret-1")));
}

TEST_F(RoomClientFakeRelayTest, ALeadReattachesAndRebindsItsDisplayAfterAReconnect) {
    relay.setAnswer([](FakeRoomRelay& r, const Json& request) {
        const std::string action = request.value("action", "");
        if (action == "create_classroom") {
            Json reply = okReply("classroom_created");
            reply["classroom_code"] = "123456";
            reply["host_token"] = "host-secret";
            reply["display_token"] = "pin-777";
            r.send(reply);
        } else if (action == "rejoin_classroom") {
            r.send(okReply("classroom_rejoined"));
        }
    });
    auto created = device.room->createClassroom(QStringLiteral("Ms Chen"), QStringLiteral("{}"), true,
                                                QStringLiteral("panda"), QStringLiteral("free"));
    ASSERT_TRUE(finish(created)->ok());
    EXPECT_TRUE(device.room->sendGameEvent(QStringLiteral("round_end"), Json::object()));
    EXPECT_TRUE(device.room->submitScoreDelta(2));
    ASSERT_TRUE(waitUntil([&] { return relay.count("classroom_lead_score") == 1; }));
    EXPECT_EQ(relay.requests().back().dump(),
              R"({"action":"classroom_lead_score","classroom_code":"123456","host_token":"host-secret","delta":2})");

    relay.closeClient();
    ASSERT_TRUE(waitUntil([&] { return !device.room->isConnected(); }));
    device.advance(1500);
    ASSERT_TRUE(waitUntil([&] { return device.room->reconnectAttempts() == 0 && relay.count("bind_display") == 1; }));
    const auto actions = relay.actions();
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions[actions.size() - 2], "rejoin_classroom");
    EXPECT_EQ(actions.back(), "bind_display");
    const QString logText = allLogs();
    EXPECT_FALSE(logText.contains(QStringLiteral("host-secret")));
    EXPECT_FALSE(logText.contains(QStringLiteral("pin-777")));
}

TEST(RoomClientUnconfiguredTest, WithNoRelaySetNothingConnectsAndRequestsSaySo) {
    config::DeploymentSettings deployment;
    for (const char* value : {"", "http://127.0.0.1:1", "ws://"}) {
        SCOPED_TRACE(value);
        deployment.set(QStringLiteral("relayUrl"), QString::fromLatin1(value));
        RoomDevice device(deployment);
        auto joined = device.room->joinClassroom(std::nullopt, QStringLiteral("123456"), QStringLiteral("Ann"),
                                                 QStringLiteral("fox"));
        const auto r = finish(joined);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->error, QStringLiteral("The classroom relay is not set up"));
        EXPECT_FALSE(device.room->isConnected());
        EXPECT_FALSE(device.room->classroomCode());
    }
    deployment.set(QStringLiteral("relayUrl"), QStringLiteral("relay.school.lan"));
    EXPECT_EQ(ClassroomSessionService::relayAddress(deployment)->toString(),
              QStringLiteral("ws://relay.school.lan:8765"));
}

TEST(RoomClientUnconfiguredTest, TheRelaysAreTheListThenTheOneAddressEachOnce) {
    struct Case {
        const char* file;
        std::vector<const char*> relays;
    } cases[] = {
        {R"({"relayUrl": "ws://a:1"})", {"ws://a:1"}},
        {R"({"relayUrls": "ws://a:1, wss://b:2  c", "relayUrl": "ws://d:4"})",
         {"ws://a:1", "wss://b:2", "ws://c:8765", "ws://d:4"}},
        {R"({"relayUrls": ["ws://a:1", "http://x:1", "ws://b:2"], "relayUrl": "ws://a:1"})", {"ws://a:1", "ws://b:2"}},
        {R"({"relayUrls": [" ", 7, "ws://"], "relayUrl": ""})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        config::DeploymentSettings deployment;
        ASSERT_TRUE(deployment.loadJson(QByteArray(c.file)));
        QStringList got;
        for (const QUrl& url : relayAddresses(deployment)) got.append(url.toString());
        QStringList want;
        for (const char* r : c.relays) want.append(QString::fromLatin1(r));
        EXPECT_EQ(got, want);
        EXPECT_EQ(ClassroomSessionService::isRelayConfigured(deployment), !want.isEmpty());
    }
    // A rotation starts at the first relay and comes round again after the last.
    config::DeploymentSettings deployment;
    deployment.set(QStringLiteral("relayUrls"), QStringLiteral("ws://a:1 ws://b:2"));
    RelayRotation rotation(deployment);
    EXPECT_EQ(rotation.current()->toString(), QStringLiteral("ws://a:1"));
    rotation.moveOn();
    EXPECT_EQ(rotation.current()->toString(), QStringLiteral("ws://b:2"));
    rotation.moveOn();
    EXPECT_EQ(rotation.current()->toString(), QStringLiteral("ws://a:1"));
}

}  // namespace
}  // namespace quillon::test
