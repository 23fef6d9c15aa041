// The room client end to end against the project's relay on 127.0.0.1: a
// lead and two pupils meet in a room, see each other's state live, play
// through a game start, survive the relay dropping every socket, and learn
// plainly that their room is gone when the relay restarts without it.

#include "tests/room/room_client_fixture.h"

namespace quillon::test {
namespace {

class RoomClientRelayTest : public RoomClientTest {
protected:
    void SetUp() override {
        RoomClientTest::SetUp();
        startRelay();
    }

    // The lead's room with two pupils in it, everyone seeing both pupils.
    void meetInARoom() {
        auto created = lead.room->createClassroom(QStringLiteral("Ms Chen"), std::nullopt, false,
                                                  QStringLiteral("panda"), QStringLiteral("free"));
        const auto result = finish(created);
        ASSERT_TRUE(result && result->ok()) << (result ? result->error.toStdString() : "no answer");
        keys = *result->value;
        for (auto [device, name] : {std::pair{&ann, "Ann"}, std::pair{&bo, "Bo"}}) {
            auto joined = device->room->joinClassroom(std::nullopt, keys.classroomCode, QString::fromLatin1(name),
                                                      QStringLiteral("fox"));
            const auto r = finish(joined);
            ASSERT_TRUE(r && r->ok()) << (r ? r->error.toStdString() : "no answer");
        }
        const QStringList both = {QStringLiteral("Ann"), QStringLiteral("Bo")};
        ASSERT_TRUE(
            waitUntil([&] { return lead.seesStudents(both) && ann.seesStudents(both) && bo.seesStudents(both); }));
    }

    RoomDevice lead{deployment}, ann{deployment}, bo{deployment};
    CreatedClassroom keys;
};

TEST_F(RoomClientRelayTest, ALeadAndTwoPupilsMeetAndSeeEachOthersStateLive) {
    meetInARoom();
    EXPECT_EQ(lead.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::teacher, keys.classroomCode}));
    EXPECT_EQ(ann.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::student, keys.classroomCode}));
    EXPECT_FALSE(keys.hostToken.isEmpty());
    EXPECT_FALSE(keys.displayToken.isEmpty());
    EXPECT_EQ(ann.room->lastState()->classroomCode, keys.classroomCode);
    EXPECT_EQ(ann.room->lastState()->lead->nickname, QStringLiteral("Ms Chen"));

    // The lead's sync mode reaches the pupils.
    EXPECT_TRUE(lead.room->setSyncMode(SyncMode::active));
    ASSERT_TRUE(waitUntil([&] {
        const auto& s = ann.room->lastState();
        return s && s->syncMode == SyncMode::active && s->students.size() == 2;
    }));
    EXPECT_EQ(ann.room->syncMode.value(), SyncMode::active);

    // In an active room a game start pulls the pupils in and everyone sees the game.
    Json config = Json::object();
    config["rounds"] = 3;
    EXPECT_TRUE(lead.room->startGame(config, QStringLiteral("flip_memory")));
    ASSERT_TRUE(waitUntil([&] { return ann.room->gameStartEvent.value().has_value(); }));
    EXPECT_EQ(ann.room->gameStartEvent.value()->gameType, QStringLiteral("flip_memory"));
    ASSERT_TRUE(waitUntil([&] {
        const auto& s = bo.room->lastState();
        return s && s->currentGame.isActive() && s->currentGame.config.value("rounds", 0) == 3;
    }));
    // A pupil's points in the game reach everyone.
    EXPECT_TRUE(bo.room->submitScoreDelta(7));
    ASSERT_TRUE(waitUntil([&] {
        const auto& s = ann.room->lastState();
        return s && s->students.size() == 2 && s->students[1].score == 7;
    }));

    // The lead's round data reaches every device marked as the host's; a
    // pupil may not send it, but its progress notes travel.
    Json round = {{"round", 0}};
    EXPECT_TRUE(lead.room->sendGameEvent(QStringLiteral("round_data"), round));
    EXPECT_TRUE(ann.room->sendGameEvent(QStringLiteral("round_data"), round));
    EXPECT_TRUE(ann.room->sendGameEvent(QStringLiteral("shared_progress"), Json{{"found", 2}}));
    ASSERT_TRUE(waitUntil([&] { return bo.lastEvent("classroom_game_event", "shared_progress").has_value(); }));
    const auto rounds = std::count_if(bo.events.begin(), bo.events.end(),
                                      [](const Json& e) { return e.value("event", "") == "round_data"; });
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(bo.lastEvent("classroom_game_event", "round_data")->value("from", ""), "Ms Chen");
    EXPECT_EQ(bo.lastEvent("classroom_game_event", "shared_progress")->value("from", ""), "Ann");

    // Closing the room tells the pupils; their clients forget it but keep the socket.
    lead.room->closeClassroom();
    ASSERT_TRUE(waitUntil([&] { return !ann.room->classroomInfo.value() && !bo.room->classroomInfo.value(); }));
    EXPECT_TRUE(ann.lastEvent("classroom_closed").has_value());
    EXPECT_FALSE(ann.room->classroomCode());
    EXPECT_TRUE(ann.room->isConnected());
    EXPECT_FALSE(lead.room->isConnected());
    EXPECT_EQ(ann.room->syncMode.value(), SyncMode::passive);
    EXPECT_FALSE(ann.room->gameStartEvent.value());
    EXPECT_FALSE(ann.room->submitScoreDelta(1));  // no room: nothing sent

    // Nothing secret reached the log: only actions and the relay's address.
    EXPECT_GT(logged(QStringLiteral("[ClassroomService] → action=join_classroom")), 0);
    const QString logText = allLogs();
    EXPECT_FALSE(logText.contains(keys.hostToken));
    EXPECT_FALSE(logText.contains(keys.displayToken));
}

TEST_F(RoomClientRelayTest, APresentationControllerAttachesWithTheHostTokenAndOnlyWithIt) {
    meetInARoom();
    RoomDevice controller(deployment);
    auto wrong = controller.room->attachHostSession(keys.classroomCode, QStringLiteral("not-the-token"));
    const auto refused = finish(wrong);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error, QStringLiteral("Wrong host token"));
    EXPECT_FALSE(controller.room->classroomInfo.value());

    // Blanks are no room at all: nothing is sent and nothing changes.
    auto blank = controller.room->attachHostSession(QStringLiteral("   "), keys.hostToken);
    ASSERT_TRUE(finish(blank));
    EXPECT_EQ(controller.room->classroomCode(), keys.classroomCode);

    auto attached = controller.room->attachHostSession(u' ' + keys.classroomCode + u' ', keys.hostToken);
    const auto ok = finish(attached);
    ASSERT_TRUE(ok && ok->ok()) << (ok ? ok->error.toStdString() : "");
    EXPECT_EQ(controller.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::teacher, keys.classroomCode}));
    // A controller with the token scores as the lead.
    EXPECT_TRUE(controller.room->submitScoreDelta(5));
    ASSERT_TRUE(waitUntil([&] { return ann.room->lastState() && ann.room->lastState()->lead->score == 5; }));
    EXPECT_FALSE(allLogs().contains(keys.hostToken));
}

TEST_F(RoomClientRelayTest, EveryDeviceRejoinsAfterTheRelayDropsEverySocket) {
    meetInARoom();
    // Twice, to show that a completed reconnect starts the count again at 1.5 s.
    for (int drop = 0; drop < 2; ++drop) {
        SCOPED_TRACE(drop);
        // The relay hears nothing from anyone for its ping time-out and drops them all.
        relayClock.advance(relaySettings.pingTimeoutMs + 1000);
        ASSERT_TRUE(waitUntil(
            [&] { return !lead.room->isConnected() && !ann.room->isConnected() && !bo.room->isConnected(); }));
        for (RoomDevice* d : {&lead, &ann, &bo}) {
            EXPECT_EQ(d->room->reconnectAttempts(), 1);
            d->advance(1499);
            EXPECT_FALSE(d->room->isConnected());
            d->advance(1);
        }
        ASSERT_TRUE(waitUntil([&] {
            return lead.room->reconnectAttempts() == 0 && ann.room->reconnectAttempts() == 0 &&
                   bo.room->reconnectAttempts() == 0;
        }));
        EXPECT_EQ(ann.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::student, keys.classroomCode}));
        EXPECT_EQ(lead.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::teacher, keys.classroomCode}));
    }
    // The room is live again: a game starts and a score made in it reaches the other pupil.
    EXPECT_TRUE(lead.room->startGame(Json::object(), QStringLiteral("flip_game")));
    ASSERT_TRUE(waitUntil([&] { return ann.room->lastState() && ann.room->lastState()->currentGame.isActive(); }));
    EXPECT_TRUE(ann.room->submitScoreDelta(3));
    ASSERT_TRUE(waitUntil([&] {
        const auto& s = bo.room->lastState();
        return s && s->students.size() == 2 && s->students[0].score == 3;
    }));
    const relay::Room* room = rooms->room(keys.classroomCode.toStdString());
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->seats().size(), 2u);  // the pupils took their own seats back
    for (const auto& seat : room->seats()) EXPECT_NE(seat.peer, nullptr);
}

TEST_F(RoomClientRelayTest, ARelayRestartedWithoutTheRoomEndsItOnEveryDeviceAndANewRoomWorks) {
    meetInARoom();
    stopRelay();
    ASSERT_TRUE(waitUntil([&] { return !lead.room->isConnected() && !ann.room->isConnected(); }));
    // The first attempt finds no relay; the count goes on rising.
    for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(1500);
    ASSERT_TRUE(waitUntil([&] {
        return lead.room->reconnectAttempts() == 2 && ann.room->reconnectAttempts() == 2 &&
               bo.room->reconnectAttempts() == 2;
    }));
    startRelay();  // same port, no rooms
    for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
    ASSERT_TRUE(waitUntil([&] {
        return !lead.room->classroomInfo.value() && !ann.room->classroomInfo.value() && !bo.room->classroomInfo.value();
    }));
    for (RoomDevice* d : {&lead, &ann, &bo}) {
        const auto closed = d->lastEvent("classroom_closed");
        ASSERT_TRUE(closed);
        EXPECT_EQ(closed->value("reason", ""), "No room with this code");
        EXPECT_FALSE(d->room->classroomCode());
        EXPECT_FALSE(d->room->autoReconnect());
        d->advance(60'000);
        EXPECT_FALSE(d->room->isConnected());  // no phantom room, no further attempts
    }
    meetInARoom();
}

TEST_F(RoomClientRelayTest, WithTheRelayGoneForGoodTheClientStopsAfterEightAttempts) {
    meetInARoom();
    stopRelay();
    ASSERT_TRUE(waitUntil([&] { return !ann.room->isConnected(); }));
    const int before = logged(QStringLiteral("[ClassroomService] connecting to "));
    for (int attempt = 1; attempt <= 8; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(ann.room->reconnectAttempts(), attempt);
        ann.advance(attempt * 1500 - 1);
        EXPECT_EQ(logged(QStringLiteral("[ClassroomService] connecting to ")), before + attempt - 1);
        ann.advance(1);
        EXPECT_EQ(logged(QStringLiteral("[ClassroomService] connecting to ")), before + attempt);
        // Refused: the next attempt is scheduled, or after the eighth nothing is left to fire.
        ASSERT_TRUE(waitUntil([&] {
            return attempt == 8 ? ann.timers.pendingCount() == 0 : ann.room->reconnectAttempts() == attempt + 1;
        }));
    }
    EXPECT_EQ(ann.room->reconnectAttempts(), 8);
    EXPECT_EQ(ann.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::student, keys.classroomCode}));
}

}  // namespace
}  // namespace quillon::test
