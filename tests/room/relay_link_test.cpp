// The relay link under both relay clients, against a scripted relay on
// 127.0.0.1 and on manual timers: replies matched to their own waits, time
// limits (and what a request that never went out is told), the two clients'
// back-off schedules, requests never sent going out on a later socket, and
// requests that went out failing with their socket.

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/actions/classroom_game/classroom_game_service.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/relay_link.h"
#include "tests/support/fakes/fake_room_relay.h"
#include "tests/support/test_helpers.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;
using std::chrono::milliseconds;
using Role = RelayLink::WaitRole;

Json frameOf(const std::string& action) { return Json{{"action", action}}; }

// Matches a frame of this "type".
RelayLink::Matcher replyOfType(std::string type) {
    return [type](const Json& frame) -> std::optional<RelayReply> {
        if (frame.value("type", "") != type) return std::nullopt;
        RelayReply reply;
        reply.kind = RelayReply::Kind::replied;
        reply.frame = frame;
        return reply;
    };
}

// A TCP listener that cuts the first connection before its handshake, as a
// relay's handshake time-out does, and then stops listening.
struct CutOnce {
    CutOnce() {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) s->abort();
            server.close();
        });
    }
    QString url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort()); }
    QTcpServer server;
};

// A link on manual timers, with every outcome and every loss it reported.
class RelayLinkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(relay.listen()); }

    void makeLink(RelayBackOff backOff = {}) {
        RelayLinkSettings settings;
        settings.backOff = std::move(backOff);
        link = std::make_unique<RelayLink>(timers, deployment, settings);
        RelayLink::Handlers handlers;
        handlers.lost = [this](bool reached) { losses.push_back(reached); };
        handlers.frame = [this](const Json& frame) { link->settleWaits(frame); };
        link->setHandlers(std::move(handlers));
    }
    void pointAt(const QString& urls) { deployment.set(QStringLiteral("relayUrls"), urls); }
    RelayLink::Done keep(std::optional<RelayReply>& into) {
        return [&into](const RelayReply& r) {
            EXPECT_FALSE(into) << "settled twice";
            into = r;
        };
    }
    void advance(int ms) { timers.advance(milliseconds(ms)); }

    FakeRoomRelay relay;
    config::DeploymentSettings deployment;
    ManualTimerSource timers;
    std::unique_ptr<RelayLink> link;
    std::vector<bool> losses;
};

TEST_F(RelayLinkTest, EachReplySettlesOnlyItsOwnWaitAndALateOneChangesNothing) {
    pointAt(relay.url());
    makeLink();
    std::optional<RelayReply> created, joined;
    link->await(Role::request, {frameOf("create")}, milliseconds(8000), replyOfType("created"), keep(created));
    link->await(Role::request, {frameOf("join")}, milliseconds(8000), replyOfType("joined"), keep(joined));
    // Written once the socket is up, in order.
    ASSERT_TRUE(waitUntil([&] { return relay.actions().size() == 2; }));
    EXPECT_EQ(relay.actions(), (std::vector<std::string>{"create", "join"}));

    relay.send(Json{{"type", "joined"}, {"ok", true}});
    ASSERT_TRUE(waitUntil([&] { return joined.has_value(); }));
    EXPECT_TRUE(joined->ok());
    EXPECT_FALSE(created);

    // The other's time limit passes: a reply after it is nobody's.
    advance(8000);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->kind, RelayReply::Kind::timedOut);
    EXPECT_EQ(created->error, RelayLink::kTimedOut);
    EXPECT_FALSE(link->settleWaits(Json{{"type", "created"}}));
    EXPECT_FALSE(link->hasWaits());
}

TEST_F(RelayLinkTest, ARequestThatNeverWentOutSaysNoRelayWasReachedAndNeverGoesOutLate) {
    relay.setStallHandshake(true);
    pointAt(relay.url());
    makeLink();
    std::optional<RelayReply> outcome;
    link->await(Role::request, {frameOf("create")}, milliseconds(8000), replyOfType("created"), keep(outcome));
    ASSERT_TRUE(waitUntil([&] { return relay.tcpConnectionCount() == 1; }));
    advance(7999);
    EXPECT_FALSE(outcome);
    advance(1);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->error, RelayLink::kUnreachable);
    EXPECT_TRUE(relay.requests().empty());
}

TEST_F(RelayLinkTest, WithNoRelaySetUpAWaitFailsAtOnceAndNothingOpens) {
    makeLink();
    std::optional<RelayReply> outcome;
    link->await(Role::request, {frameOf("create")}, milliseconds(8000), replyOfType("created"), keep(outcome));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->error, RelayLink::kNotSetUp);
    EXPECT_FALSE(link->hasSocket());
    EXPECT_FALSE(link->queue(frameOf("push_q")));
}

// Each client's rule, as the client gives it to its link.
TEST(RelayBackOffTest, EachClientWaitsItsOwnScheduleBeforeEachAttempt) {
    struct Case {
        int attempt;
        std::optional<int> roomMs;
        int quizMs;
    };
    const Case cases[] = {{1, 1500, 1000},  {2, 3000, 2000},   {3, 4500, 4000},    {5, 7500, 16000},
                          {6, 9000, 30000}, {8, 12000, 30000}, {30, 12000, 30000}, {31, std::nullopt, 30000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempt);
        const auto room = ClassroomSessionService::reconnectDelay(c.attempt);
        EXPECT_EQ(room ? std::optional<int>(int(room->count())) : std::nullopt, c.roomMs);
        EXPECT_EQ(ClassroomGameService::reconnectDelay(c.attempt), milliseconds(c.quizMs));
    }
}

TEST_F(RelayLinkTest, AttemptsRunAfterTheBackOffAndStopWhereTheRuleEnds) {
    makeLink([](int attempt) -> std::optional<milliseconds> {
        if (attempt > 3) return std::nullopt;
        return milliseconds(1000 * attempt);
    });
    int ran = 0;
    const auto attempt = [&ran] { ++ran; };
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(link->scheduleReconnect(attempt), milliseconds(1000 * n));
        EXPECT_EQ(link->reconnectAttempts(), n);
        advance(1000 * n - 1);
        EXPECT_EQ(ran, n - 1);
        advance(1);
        EXPECT_EQ(ran, n);
    }
    EXPECT_FALSE(link->scheduleReconnect(attempt));
    EXPECT_EQ(link->reconnectAttempts(), 3);
    EXPECT_FALSE(link->isReconnectScheduled());

    // A success starts the count over; a new schedule replaces one pending.
    link->resetReconnectAttempts();
    link->scheduleReconnect(attempt);
    link->scheduleReconnect(attempt);
    advance(60'000);
    EXPECT_EQ(ran, 4);
}

TEST_F(RelayLinkTest, ARequestCutBeforeItsSocketOpenedGoesOutAtOnceOnTheNextRelay) {
    CutOnce cut;
    pointAt(cut.url() + QStringLiteral(", ") + relay.url());
    makeLink();
    relay.setAnswer([](FakeRoomRelay& r, const Json&) { r.send(Json{{"type", "created"}}); });
    std::optional<RelayReply> outcome;
    link->await(Role::request, {frameOf("create")}, milliseconds(8000), replyOfType("created"), keep(outcome));
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->ok());
    EXPECT_EQ(link->currentRelay()->port(), relay.port());
    EXPECT_TRUE(losses.empty());  // the client heard of no loss
    EXPECT_EQ(relay.count("create"), 1);
}

TEST_F(RelayLinkTest, ARequestCutWithNoRelayLeftToTryGoesOutOnTheRetryAStepLater) {
    CutOnce cut;
    pointAt(cut.url());
    makeLink();
    relay.setAnswer([](FakeRoomRelay& r, const Json&) { r.send(Json{{"type", "joined"}}); });
    std::optional<RelayReply> outcome;
    link->await(Role::request, {frameOf("join")}, milliseconds(8000), replyOfType("joined"), keep(outcome));
    ASSERT_TRUE(waitUntil([&] { return losses.size() == 1; }));
    EXPECT_FALSE(losses[0]);  // the relay was never reached
    link->failWaitsExceptUnsentRequests(QStringLiteral("lost"));
    EXPECT_FALSE(outcome);
    ASSERT_TRUE(link->retryUnsentRequests());
    pointAt(relay.url());  // the relay is back, at the address the list now gives
    advance(1499);
    EXPECT_FALSE(link->hasSocket());
    advance(1);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->ok());
    EXPECT_EQ(relay.count("join"), 1);
}

TEST_F(RelayLinkTest, ARequestThatWentOutFailsWithItsSocketAndIsNotSentAgain) {
    pointAt(relay.url());
    makeLink();
    std::optional<RelayReply> created, answered;
    link->await(Role::request, {frameOf("create")}, milliseconds(8000), replyOfType("created"), keep(created));
    ASSERT_TRUE(waitUntil([&] { return relay.count("create") == 1; }));
    relay.closeClient();
    ASSERT_TRUE(waitUntil([&] { return !losses.empty(); }));
    turnEventLoop();
    // One loss, after the relay was reached, however the socket reported it.
    EXPECT_EQ(losses, std::vector<bool>{true});
    link->failWaitsExceptUnsentRequests(QStringLiteral("lost"));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->error, QStringLiteral("lost"));
    EXPECT_FALSE(link->retryUnsentRequests());
    advance(10'000);
    EXPECT_EQ(relay.count("create"), 1);
}

TEST_F(RelayLinkTest, ASocketThatCannotConnectIsOneLoss) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    pointAt(QStringLiteral("ws://127.0.0.1:%1").arg(port));
    makeLink();
    ASSERT_TRUE(link->open());
    ASSERT_TRUE(waitUntil([&] { return !losses.empty(); }));
    turnEventLoop();  // the close that follows the error is no second loss
    EXPECT_EQ(losses, std::vector<bool>{false});
}

TEST(RelayLinkRelaysTest, ARelayWithoutTheRoomIsLeftUntilEveryRelayHasSaidSo) {
    config::DeploymentSettings deployment;
    deployment.set(QStringLiteral("relayUrls"), QStringLiteral("ws://127.0.0.1:31701, ws://127.0.0.1:31702"));
    ManualTimerSource timers;
    RelayLink link(timers, deployment, RelayLinkSettings{});
    EXPECT_TRUE(link.leaveRelayWithoutRoom());
    EXPECT_EQ(link.currentRelay()->port(), 31702);
    EXPECT_FALSE(link.leaveRelayWithoutRoom());
    EXPECT_EQ(link.currentRelay()->port(), 31702);
    // Once a relay took the client back, the list is tried again.
    link.forgetRelaysWithoutRoom();
    EXPECT_TRUE(link.leaveRelayWithoutRoom());
    EXPECT_EQ(link.currentRelay()->port(), 31701);
}

}  // namespace
}  // namespace quillon::test
