// The room client end to end against the project's relay on 127.0.0.1: a
// lead and two pupils meet in a room, see each other's state live, play
// through a game start, survive the relay dropping every socket (what they
// send meanwhile going out once they are back), learn plainly that their
// room is gone when the relay restarts without it or stays away for good,
// and a lead's program started again takes its kept room back. Across two
// relays on one Redis, a pupil whose relay stops goes on through the next
// relay of its list to its own seat.

#include "common/classroom/classroom_limits.h"
#include "tests/room/room_client_fixture.h"

#include "app/custom_code/games/room/lead_room_store.h"
#include "tests/relay/cluster_relay.h"
#include "tests/relay/redis_process.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>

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
    ASSERT_NO_FATAL_FAILURE(meetInARoom());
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
    // The lead's and Ann's frames come over two sockets, in either order;
    // Ann's refused round data would come before her progress note.
    ASSERT_TRUE(waitUntil([&] {
        return bo.lastEvent("classroom_game_event", "shared_progress") &&
               bo.lastEvent("classroom_game_event", "round_data");
    }));
    turnEventLoop();
    const auto rounds = std::count_if(bo.events.begin(), bo.events.end(),
                                      [](const Json& e) { return e.value("event", "") == "round_data"; });
    EXPECT_EQ(rounds, 1);
    const std::optional<Json> leadsRound = bo.lastEvent("classroom_game_event", "round_data");
    const std::optional<Json> annsNote = bo.lastEvent("classroom_game_event", "shared_progress");
    ASSERT_TRUE(leadsRound && annsNote);
    EXPECT_EQ(leadsRound->value("from", ""), "Ms Chen");
    EXPECT_EQ(annsNote->value("from", ""), "Ann");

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

TEST_F(RoomClientRelayTest, NamesLongerThanTheRelaysLimitAreSeatedCutAndStillScore) {
    const QString longName = QStringLiteral("Annabelle-Christina Wolkenstein-Hohenberg");
    const QString seated = longName.left(int(classroom::kMaxNicknameCodePoints));
    const QString leadName = QStringLiteral("Ms Maximiliane von Rosenberg-Lindenau");
    auto created = lead.room->createClassroom(leadName, std::nullopt, true, QStringLiteral("panda"), QStringLiteral("free"));
    const auto room = finish(created);
    ASSERT_TRUE(room && room->ok()) << (room ? room->error.toStdString() : "no answer");
    auto joined = ann.room->joinClassroom(std::nullopt, room->value->classroomCode, longName, QStringLiteral("fox"));
    const auto j = finish(joined);
    ASSERT_TRUE(j && j->ok()) << (j ? j->error.toStdString() : "no answer");
    EXPECT_EQ(ann.room->nickname(), seated);
    EXPECT_TRUE(lead.room->startGame(Json::object(), QStringLiteral("flip_game")));  // points count in a game
    ASSERT_TRUE(waitUntil([&] { return ann.room->lastState() && ann.room->lastState()->currentGame.isActive(); }));
    EXPECT_TRUE(ann.room->submitStudentScoreDelta(5, longName));
    ASSERT_TRUE(waitUntil([&] {
        const auto& s = lead.room->lastState();
        return s && s->lead && s->lead->nickname == leadName.left(int(classroom::kMaxNicknameCodePoints)) &&
               s->students.size() == 1 &&
               s->students[0].name == seated && s->students[0].score == 5;
    }));
}

TEST_F(RoomClientRelayTest, APresentationControllerAttachesWithTheHostTokenAndOnlyWithIt) {
    ASSERT_NO_FATAL_FAILURE(meetInARoom());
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
    ASSERT_NO_FATAL_FAILURE(meetInARoom());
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
    ASSERT_NO_FATAL_FAILURE(meetInARoom());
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
    ASSERT_NO_FATAL_FAILURE(meetInARoom());
}

// A relay cuts a socket whose WebSocket does not open within its handshake
// time-out, as it does to a device too busy to answer in time: the request
// the client meant to send on it never went out, so it goes out on the next
// socket, within its time limit, to the relay (here started on that port).
TEST_F(RoomClientTest, ARequestWhoseSocketWasCutBeforeItOpenedGoesOutOnTheNextOne) {
    QTcpServer cutter;
    ASSERT_TRUE(cutter.listen(QHostAddress::LocalHost, 0));
    relayPort = cutter.serverPort();
    pointClientsAt(QStringLiteral("ws://127.0.0.1:%1").arg(relayPort));
    QObject::connect(&cutter, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = cutter.nextPendingConnection()) s->abort();
        cutter.close();
    });
    RoomDevice lead{deployment};
    auto created = lead.room->createClassroom(QStringLiteral("Ms Chen"), std::nullopt, false, QStringLiteral("panda"),
                                              QStringLiteral("free"));
    ASSERT_TRUE(waitUntil([&] { return !cutter.isListening() && !lead.room->isConnected() && logged(QStringLiteral("WS ")) > 0; }));
    startRelay();
    ASSERT_FALSE(created.isReady());
    lead.advance(1500);
    const auto r = finish(created);
    ASSERT_TRUE(r && r->ok()) << (r ? r->error.toStdString() : "no answer");
    EXPECT_NE(rooms->room(r->value->classroomCode.toStdString()), nullptr);
    EXPECT_EQ(lead.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::teacher, r->value->classroomCode}));
}

// With no relay to answer, a request that never went out fails at the end of
// its time limit, saying so: the client tries again meanwhile.
TEST_F(RoomClientTest, ARequestThatFindsNoRelayWithinItsTimeLimitSaysTheRelayCouldNotBeReached) {
    QTcpServer taken;  // a port nobody answers on
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const quint16 port = taken.serverPort();
    taken.close();
    pointClientsAt(QStringLiteral("ws://127.0.0.1:%1").arg(port));
    RoomDevice ann{deployment};
    auto joined =
        ann.room->joinClassroom(std::nullopt, QStringLiteral("123456"), QStringLiteral("Ann"), QStringLiteral("fox"));
    for (int tried = 1; tried <= 5; ++tried) {
        ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("WS ")) >= tried; }));
        EXPECT_FALSE(joined.isReady());
        ann.advance(1500);
    }
    ann.advance(500);
    const auto r = finish(joined);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, QStringLiteral("The classroom relay could not be reached"));
    EXPECT_FALSE(ann.room->classroomInfo.value());
    EXPECT_FALSE(ann.room->autoReconnect());
}

// A join refused because the name is held leaves the device in no room: its
// socket lost later sends nothing in the background, and the pupil's next
// join, under another name, is the one the relay seats.
TEST_F(RoomClientRelayTest, ARefusedJoinIsNotSentAgainWhenTheSocketIsLost) {
    meetInARoom();
    RoomDevice mia{deployment};
    auto refused = mia.room->joinClassroom(std::nullopt, keys.classroomCode, QStringLiteral("Ann"), QStringLiteral("fox"));
    const auto no = finish(refused);
    ASSERT_TRUE(no);
    EXPECT_EQ(no->error, QStringLiteral("Nickname already taken"));
    ASSERT_TRUE(mia.room->isConnected());
    QWebSocket* socket = mia.room->findChild<QWebSocket*>();
    ASSERT_NE(socket, nullptr);
    socket->abort();
    ASSERT_TRUE(waitUntil([&] { return !mia.room->isConnected(); }));
    mia.advance(1500);
    auto joined = mia.room->joinClassroom(std::nullopt, keys.classroomCode, QStringLiteral("Mia"), QStringLiteral("fox"));
    const auto yes = finish(joined);
    ASSERT_TRUE(yes && yes->ok()) << (yes ? yes->error.toStdString() : "no answer");
    ASSERT_TRUE(waitUntil([&] { return lead.seesStudents({QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Mia")}); }));
    mia.advance(60'000);
    EXPECT_FALSE(mia.lastEvent("classroom_closed"));
    EXPECT_EQ(mia.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::student, keys.classroomCode}));
}

TEST_F(RoomClientRelayTest, WithTheRelayGoneForGoodTheClientTriesForMinutesThenSaysSo) {
    ASSERT_NO_FATAL_FAILURE(meetInARoom());
    stopRelay();
    ASSERT_TRUE(waitUntil([&] { return !ann.room->isConnected(); }));
    const int before = logged(QStringLiteral("[ClassroomService] connecting to "));
    int waited = 0;
    for (int attempt = 1; attempt <= ClassroomSessionService::kMaxReconnectAttempts; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(ann.room->reconnectAttempts(), attempt);
        const int delay = std::min(attempt * 1500, 12'000);
        ann.advance(delay - 1);
        EXPECT_EQ(logged(QStringLiteral("[ClassroomService] connecting to ")), before + attempt - 1);
        ann.advance(1);
        waited += delay;
        EXPECT_EQ(logged(QStringLiteral("[ClassroomService] connecting to ")), before + attempt);
        const bool last = attempt == ClassroomSessionService::kMaxReconnectAttempts;
        ASSERT_TRUE(waitUntil([&] {
            return last ? !ann.room->classroomInfo.value() : ann.room->reconnectAttempts() == attempt + 1;
        }));
        // Through a relay's restart of a minute and long after, the pupil is still in its room.
        if (!last) {
            EXPECT_EQ(ann.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::student, keys.classroomCode}));
        }
    }
    EXPECT_GT(waited, 5 * 60'000);
    // Then the pupil is told plainly, as a room closing would, and nothing more is tried.
    const auto closed = ann.lastEvent("classroom_closed");
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->value("reason", ""), "The classroom relay could not be reached");
    EXPECT_EQ(ann.timers.pendingCount(), 0);
}

TEST_F(RoomClientRelayTest, WhatADeviceSendsWhileItReconnectsGoesOutOnceItIsBackInItsRoom) {
    ASSERT_NO_FATAL_FAILURE(meetInARoom());
    EXPECT_TRUE(lead.room->startGame(Json::object(), QStringLiteral("flip_game")));  // points count in a game
    ASSERT_TRUE(waitUntil([&] { return ann.room->lastState() && ann.room->lastState()->currentGame.isActive(); }));
    relayClock.advance(relaySettings.pingTimeoutMs + 1000);
    ASSERT_TRUE(waitUntil([&] { return !lead.room->isConnected() && !ann.room->isConnected() && !bo.room->isConnected(); }));
    // A score and a find made while the socket is down wait for the way back.
    EXPECT_TRUE(ann.room->submitScoreDelta(4));
    EXPECT_TRUE(ann.room->sendGameEvent(QStringLiteral("shared_progress"), Json{{"found", 1}}));
    EXPECT_EQ(ann.room->heldFrames(), 2);
    for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(1500);
    ASSERT_TRUE(waitUntil([&] {
        const auto& s = bo.room->lastState();
        return s && s->students.size() == 2 && s->students[0].score == 4 &&
               bo.lastEvent("classroom_game_event", "shared_progress").has_value();
    }));
    EXPECT_EQ(bo.lastEvent("classroom_game_event", "shared_progress")->value("from", ""), "Ann");
    EXPECT_EQ(ann.room->heldFrames(), 0);
    // Out of a room nothing is held: it is dropped as before.
    ann.room->disconnect();
    EXPECT_FALSE(ann.room->submitScoreDelta(1));
    EXPECT_EQ(ann.room->heldFrames(), 0);
}

TEST_F(RoomClientRelayTest, ALeadsRoomIsKeptForItsOwnerAndTakenBackByTheProgramStartedAgain) {
    QTemporaryDir folder;
    LeadRoomStore store(folder.path() + QStringLiteral("/classroom"));
    lead.room->setLeadRoomStore(&store);
    ASSERT_NO_FATAL_FAILURE(meetInARoom());
    // Kept in a file only its owner may read, with the token, which no log line shows.
    const QFileInfo file(store.filePath());
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    ASSERT_TRUE(store.load());
    EXPECT_EQ(store.load()->classroomCode, keys.classroomCode);
    EXPECT_EQ(store.load()->hostToken, keys.hostToken);
    EXPECT_FALSE(allLogs().contains(keys.hostToken));

    // The teacher's program dies; a new one on the same folder takes the room back.
    lead.room.reset();
    RoomDevice again(deployment);
    again.room->setLeadRoomStore(&store);
    ASSERT_TRUE(again.room->keptLeadRoom());
    EXPECT_EQ(again.room->keptLeadRoom()->classroomCode, keys.classroomCode);
    auto resumed = again.room->resumeLeadRoom();
    const auto r = finish(resumed);
    ASSERT_TRUE(r && r->ok()) << (r ? r->error.toStdString() : "no answer");
    EXPECT_EQ(again.room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::teacher, keys.classroomCode}));
    EXPECT_FALSE(again.room->keptLeadRoom());  // in the room now: nothing to take back
    EXPECT_TRUE(again.room->setSyncMode(SyncMode::locked));
    ASSERT_TRUE(waitUntil([&] { return ann.room->syncMode.value() == SyncMode::locked; }));

    // Closed for everyone: the kept room goes with it.
    again.room->closeClassroom();
    EXPECT_FALSE(store.load());
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));
}

TEST_F(RoomClientRelayTest, AKeptRoomThatTheRelayNoLongerHoldsIsForgottenWhenItIsAskedFor) {
    QTemporaryDir folder;
    LeadRoomStore store(folder.path());
    LeadRoomRecord record;
    record.classroomCode = QStringLiteral("482913");
    record.hostToken = QStringLiteral("an-old-token");
    ASSERT_TRUE(store.save(record));
    RoomDevice device(deployment);
    device.room->setLeadRoomStore(&store);
    auto resumed = device.room->resumeLeadRoom();
    const auto r = finish(resumed);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, QStringLiteral("No room with this code"));
    EXPECT_FALSE(device.room->classroomInfo.value());
    EXPECT_FALSE(store.load());
}

// Two relays on one Redis: the room lives on the first; a pupil whose list
// names an address nobody answers, then the second relay, then the first.
class RoomClientRelayListTest : public RoomClientTest {
protected:
    void SetUp() override {
        RoomClientTest::SetUp();
        std::string redisError;
        ASSERT_TRUE(redis.start(&redisError)) << redisError;
        home = std::make_unique<relay::test::ClusterRelay>(redis.port(), "relay-home");
        away = std::make_unique<relay::test::ClusterRelay>(redis.port(), "relay-away");
        ASSERT_TRUE(home->started && away->started);
        ASSERT_TRUE(waitUntil([&] { return home->cluster->ready() && away->cluster->ready(); }));
        leadDeployment.set(QStringLiteral("relayUrl"), home->url().toString());
        deployment.set(QStringLiteral("relayUrls"),
                       QStringLiteral("ws://127.0.0.1:1, %1").arg(away->url().toString()));
        deployment.set(QStringLiteral("relayUrl"), home->url().toString());
    }
    void TearDown() override {
        lead.reset();
        ann.reset();
        away.reset();
        home.reset();
        RoomClientTest::TearDown();
    }

    relay::test::RedisProcess redis;
    std::unique_ptr<relay::test::ClusterRelay> home, away;
    config::DeploymentSettings leadDeployment;
    std::unique_ptr<RoomDevice> lead = std::make_unique<RoomDevice>(leadDeployment);
    std::unique_ptr<RoomDevice> ann = std::make_unique<RoomDevice>(deployment);
};

TEST_F(RoomClientRelayListTest, APupilWhoseRelayStopsGoesOnThroughTheNextAndKeepsItsSeat) {
    auto created = lead->room->createClassroom(QStringLiteral("Ms Chen"), std::nullopt, false, QStringLiteral("panda"),
                                               QStringLiteral("free"));
    const auto room = finish(created);
    ASSERT_TRUE(room && room->ok()) << (room ? room->error.toStdString() : "no answer");
    const QString code = room->value->classroomCode;
    // The first address answers nothing: the join goes on to the next relay of the list.
    auto joined = ann->room->joinClassroom(std::nullopt, code, QStringLiteral("Ann"), QStringLiteral("fox"));
    const auto j = finish(joined);
    ASSERT_TRUE(j && j->ok()) << (j ? j->error.toStdString() : "no answer");
    EXPECT_EQ(ann->room->currentRelay()->toString(), away->url().toString());
    EXPECT_TRUE(lead->room->startGame(Json::object(), QStringLiteral("flip_game")));  // points count in a game
    ASSERT_TRUE(waitUntil([&] { return ann->room->lastState() && ann->room->lastState()->currentGame.isActive(); }));
    EXPECT_TRUE(ann->room->submitScoreDelta(9));
    ASSERT_TRUE(waitUntil([&] {
        const auto& s = lead->room->lastState();
        return s && s->students.size() == 1 && s->students[0].score == 9;
    }));

    // Her relay stops: she reconnects through the next one, where the room lives, to her own seat.
    away->kill();
    ASSERT_TRUE(waitUntil([&] { return !ann->room->isConnected(); }));
    ann->advance(1500);
    ASSERT_TRUE(waitUntil([&] { return ann->room->reconnectAttempts() == 0; }, 8000));
    EXPECT_EQ(ann->room->currentRelay()->toString(), home->url().toString());
    EXPECT_EQ(ann->room->classroomInfo.value(), (ClassroomInfo{ClassroomRole::student, code}));
    EXPECT_TRUE(ann->room->submitScoreDelta(1));
    ASSERT_TRUE(waitUntil([&] {
        const auto& s = lead->room->lastState();
        return s && s->students.size() == 1 && s->students[0].name == QStringLiteral("Ann") && s->students[0].score == 10;
    }));
    const relay::Room* held = home->rooms->room(code.toStdString());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->seats().size(), 1u);
    EXPECT_NE(held->seats()[0].peer, nullptr);
}

}  // namespace
}  // namespace quillon::test
