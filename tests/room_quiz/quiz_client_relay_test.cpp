// The quiz client on the project's relay: a host and thirty pupils play a
// whole quiz (questions pushed, answers scored, swaps, reveals, the final
// ranking), with a pupil and the host reconnecting in the middle. Played
// once on one relay and once on two relays sharing a Redis, the host on the
// quiz's relay and every other pupil on the other one.

#include "common/classroom/classroom_limits.h"
#include "tests/room_quiz/quiz_client_fixture.h"

#include "relay/server/join_rate_limiter.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

#include <QTcpServer>
#include <QTcpSocket>
#include "relay/server/manual_relay_clock.h"
#include "relay/server/quiz_service.h"
#include "relay/server/relay_server.h"
#include "relay/server/room_service.h"
#include "relay/server/secret_source.h"
#include "tests/relay/cluster_relay.h"
#include "tests/relay/redis_process.h"

namespace quillon::test {
namespace {

// Runs a real relay inside the test process and plays quiz clients against it over loopback
// sockets. Sockets deliver real events, while the clients' timers and the relay clock move only
// when a test advances them, so each step waits for an event first and then moves time. The bool
// parameter picks the layout: false gives one relay, true adds a second one joined to it through
// Redis. The larger tests work out scores, cards and ranking on their own and compare them with
// what the clients publish.
class QuizClientRelayTest : public QuizClientTest, public ::testing::WithParamInterface<bool> {
protected:
    bool acrossRelays() const { return GetParam(); }
    void SetUp() override {
        QuizClientTest::SetUp();
        if (acrossRelays()) {
            std::string redisError;
            ASSERT_TRUE(redis.start(&redisError)) << redisError;
        }
        relaySettings.address = QHostAddress::LocalHost;
        // Port 0 lets the system choose a free port, so the client URL can be built only after
        // start() has succeeded and server->port() is known.
        relaySettings.port = 0;
        relaySettings.joinsPerWindow = 1000;  // every device here shares 127.0.0.1
        relaySettings.handshakeTimeoutMs = kTestRelayHandshakeMs;
        server = std::make_unique<relay::RelayServer>(relaySettings, clock);
        limiter = std::make_unique<relay::JoinRateLimiter>(relaySettings.joinsPerWindow, relaySettings.joinWindowMs);
        rooms = std::make_unique<relay::RoomService>(server->settings(), clock, secrets, *limiter);
        // Both services are given the same limiter, so it has to exist before them and outlive
        // them; it is declared ahead of them and TearDown leaves it to the fixture's own
        // destruction.
        quizzes = std::make_unique<relay::QuizService>(server->settings(), clock, secrets, *limiter);
        server->addService(*rooms);
        server->addService(*quizzes);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
        pointClientsAt(QStringLiteral("ws://127.0.0.1:%1").arg(server->port()));
        // On one relay the set-up ends here: cluster and other stay null and otherDeployment gets
        // no URL, which is why peers() and device() check before using the second relay.
        if (!acrossRelays()) return;
        relay::ClusterSettings tuning;
        tuning.redis.port = redis.port();
        tuning.instanceId = "relay-1";
        cluster = std::make_unique<relay::RelayCluster>(tuning, *server);
        cluster->start();
        other = std::make_unique<relay::test::ClusterRelay>(redis.port(), "relay-2");
        ASSERT_TRUE(other->started) << other->error.toStdString();
        // Both relays must be joined before a test body runs, or a pupil on relay-2 could ask for
        // a quiz that lives on relay-1 before the two can reach each other.
        ASSERT_TRUE(waitUntil([&] { return cluster->ready() && other->cluster->ready(); }));
        otherDeployment.set(QStringLiteral("relayUrl"), other->url().toString());
    }
    std::size_t peers() const { return server->peerCount() + (other ? other->server->peerCount() : 0); }
    // Clients go first, then the second relay, then the cluster built on the server, the services
    // and the server itself. The log capture ends last, so lines written during shutdown are still
    // kept. This also runs when SetUp stopped early, and resetting a null pointer does nothing.
    void TearDown() override {
        devices.clear();
        other.reset();
        cluster.reset();
        quizzes.reset();
        rooms.reset();
        server.reset();
        QuizClientTest::TearDown();
    }

    // A device on the quiz's relay, or (across relays) on the other one.
    QuizDevice& device(bool onTheOtherRelay = false) {
        // The vector holds pointers, so the returned reference stays valid as more devices are
        // added. On one relay the flag has no effect.
        devices.push_back(
            std::make_unique<QuizDevice>(onTheOtherRelay && acrossRelays() ? otherDeployment : deployment));
        return *devices.back();
    }
    // Cuts a device's socket as a network would, and brings it back through its back-off.
    static void reconnect(QuizDevice& d) {
        // The count is taken before the cut, so the wait below needs a new reconnecting state and
        // can't be met by one from an earlier cut.
        const int before = d.reconnectingStates();
        ASSERT_NE(d.socket(), nullptr);
        // abort() drops the connection without a WebSocket closing handshake. Client time moves
        // only after the loss has been published.
        d.socket()->abort();
        ASSERT_TRUE(waitUntil([&] { return d.reconnectingStates() > before; }));
        d.advance(1000);
        ASSERT_TRUE(waitUntil([&] { return d.quiz->isConnected(); }));
        d.advance(300);
        // An open socket is not enough: the helper returns once the attempt count is back to 0, so
        // the caller goes on with a settled client.
        ASSERT_TRUE(waitUntil([&] { return d.quiz->reconnectAttempts() == 0; }));
    }
    static bool allSee(const std::vector<QuizDevice*>& group,
                       const std::function<bool(const ClassroomSessionState&)>& test) {
        // Looks at each device's latest state that is not a reconnecting one, not at its history,
        // so a state that is soon replaced can be missed. A device with no such state yet counts
        // as not seeing it, and an empty group passes at once.
        return waitUntil([&] {
            return std::all_of(group.begin(), group.end(), [&](QuizDevice* d) { return d->last() && test(*d->last()); });
        });
    }

    relay::RelaySettings relaySettings;
    relay::ManualRelayClock clock;
    relay::SecretSource secrets;
    std::unique_ptr<relay::RelayServer> server;
    std::unique_ptr<relay::JoinRateLimiter> limiter;
    std::unique_ptr<relay::RoomService> rooms;
    std::unique_ptr<relay::QuizService> quizzes;
    std::vector<std::unique_ptr<QuizDevice>> devices;
    relay::test::RedisProcess redis;
    std::unique_ptr<relay::RelayCluster> cluster;
    std::unique_ptr<relay::test::ClusterRelay> other;  // across relays: the one the quiz does not live on
    config::DeploymentSettings otherDeployment;
};

INSTANTIATE_TEST_SUITE_P(OneAndTwoRelays, QuizClientRelayTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("AcrossTwoRelays") : std::string("OnOneRelay");
                         });

TEST_P(QuizClientRelayTest, AHostAndThirtyPupilsPlayAWholeQuiz) {
    constexpr int kPupils = 30;
    constexpr int kQuestions = 4;
    QuizDevice& host = device();
    std::vector<ClassroomQuestionPayload> list;
    // Question q has option q as its right answer, so the four questions use 0, 1, 2 and 3 in
    // turn.
    for (int q = 0; q < kQuestions; ++q) list.push_back(question(q % 4));
    auto created = host.quiz->createSession(QStringLiteral("Ms Chen"), list, QStringLiteral("Tones"));
    const auto code = finishTask(created);
    ASSERT_TRUE(code && code->ok()) << code->error.toStdString();
    host.quiz->startPolling(*code->value);

    std::vector<QuizDevice*> pupils;
    std::vector<QString> names;
    for (int i = 0; i < kPupils; ++i) {
        // Odd indexes go to the other relay, which gives 15 pupils on each when there are two.
        QuizDevice& d = device(i % 2 == 1);
        names.push_back(QStringLiteral("P%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        auto joined = d.quiz->joinSession(*code->value, names.back(), std::nullopt, QStringLiteral("panda"));
        // Each join is awaited before the next one starts. This fixes the seating order, which the
        // expected ranking uses to break ties.
        const auto r = finishTask(joined);
        ASSERT_TRUE(r && r->ok()) << r->error.toStdString();
        EXPECT_EQ(r->value->title, QStringLiteral("Tones"));
        d.quiz->startPolling(*code->value, names.back());
        pupils.push_back(&d);
    }
    std::vector<QuizDevice*> everyone = pupils;
    everyone.push_back(&host);
    // The host must see 30 as well, so it is not counted as a player.
    ASSERT_TRUE(allSee(everyone, [&](const ClassroomSessionState& s) { return s.playerCount == kPupils; }));

    // Pupil i answers question q right unless i % (q + 2) == 0; expected scores follow.
    std::vector<qint64> expected(kPupils, 0);
    std::vector<int> streak(kPupils, 0);
    // A card comes with every third right answer in a row, with at most two held. Pupil 1 is right
    // four times and has one card from the third; pupil 0 is wrong each time and has none.
    std::vector<int> cards(kPupils, 0);
    for (int q = 0; q < kQuestions; ++q) {
        SCOPED_TRACE(q);
        host.quiz->pushQuestion(*code->value, q);
        // The index is checked along with the status, because a device may still hold the state of
        // the question before.
        ASSERT_TRUE(allSee(everyone, [&](const ClassroomSessionState& s) {
            return s.status == ClassroomGameStatus::active && s.questionIndex == q;
        }));
        // While a question is open the pupil's state carries -1 in place of the right option.
        EXPECT_EQ(pupils[0]->last()->question->correctIndex, -1);
        EXPECT_EQ(pupils[0]->last()->countdownRemaining, 20);
        // The cut falls between the push and the answers. Pupil 7 has two right answers by then
        // and earns a card with the third, so the card check below holds only if the streak
        // survives the reconnect.
        if (q == 2) {
            reconnect(*pupils[7]);
            reconnect(host);
        }
        // All thirty answers are sent before the first is awaited, so the relay has many in hand
        // at once.
        std::vector<QCoro::Task<RoomResult<QVariantMap>>> answers;
        for (int i = 0; i < kPupils; ++i) {
            const bool right = i % (q + 2) != 0;
            // A wrong answer is the next option, wrapping round: for q = 3 the right one is 3 and
            // the wrong one is 0.
            const int option = right ? q % 4 : (q + 1) % 4;
            answers.push_back(pupils[std::size_t(i)]->quiz->submitAnswer(*code->value, names[std::size_t(i)], option));
            if (right) {
                expected[std::size_t(i)] += 10;
                if (++streak[std::size_t(i)] % 3 == 0 && cards[std::size_t(i)] < 2) ++cards[std::size_t(i)];
            } else {
                streak[std::size_t(i)] = 0;
            }
        }
        for (int i = 0; i < kPupils; ++i) {
            const auto ack = finishTask(answers[std::size_t(i)]);
            ASSERT_TRUE(ack && ack->ok()) << i << " " << ack->error.toStdString();
            EXPECT_EQ(ack->value->value(QStringLiteral("correct")).toBool(), i % (q + 2) != 0) << i;
            // The reply tells a pupil whether the answer was right but holds back the right option
            // until the reveal, even from those who missed it.
            EXPECT_EQ(ack->value->value(QStringLiteral("correct_index")).toInt(), -1) << i;
            EXPECT_EQ(ack->value->value(QStringLiteral("swap_cards")).toInt(), cards[std::size_t(i)]) << i;
        }
        host.quiz->revealAnswer(*code->value);
        ASSERT_TRUE(allSee(everyone, [&](const ClassroomSessionState& s) {
            return s.status == ClassroomGameStatus::reveal && s.questionIndex == q;
        }));
        EXPECT_EQ(pupils[1]->last()->question->correctIndex, q % 4);
        // Pupil 1 is right on each question, since 1 % (q + 2) is 1 for q from 0 to 3, so its own
        // answer equals the right option.
        EXPECT_EQ(pupils[1]->last()->myAnswerIndex, q % 4);
        EXPECT_EQ(pupils[1]->last()->answeredCount, kPupils);
    }

    // Those who earned a card swap it, lowest first; each swap is worked out here too.
    for (int i = kPupils - 1; i >= 0; --i) {
        if (cards[std::size_t(i)] == 0) continue;
        auto swap = pupils[std::size_t(i)]->quiz->useSwapCard(*code->value, names[std::size_t(i)]);
        // Each swap is finished before the next is sent, because its outcome depends on the scores
        // the earlier ones left.
        const auto used = finishTask(swap);
        ASSERT_TRUE(used && used->ok());
        // The nearest player ranked above with a higher score.
        std::vector<int> order(kPupils);
        std::iota(order.begin(), order.end(), 0);
        // The ranking is rebuilt for each swap; the stable sort keeps equal scores in joining
        // order.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return expected[std::size_t(a)] > expected[std::size_t(b)]; });
        const auto at = std::find(order.begin(), order.end(), i);
        int above = -1;
        // Walks up from the pupil and passes over equal scores. Pupil 29 has 40 with nobody
        // higher, so above stays -1. Pupil 26 has 30, and the nearest higher score is pupil 29's
        // 40, so P27 swaps with P30 and they end on 40 and 30.
        for (auto it = at; it != order.begin();) {
            --it;
            if (expected[std::size_t(*it)] > expected[std::size_t(i)]) {
                above = *it;
                break;
            }
        }
        // With nobody to swap with, the request itself still succeeds and the refusal is in the
        // reply's "ok" value.
        EXPECT_EQ(used->value->value(QStringLiteral("ok")).toBool(), above >= 0) << i;
        if (above >= 0) {
            EXPECT_EQ(used->value->value(QStringLiteral("swapped_with")).toString(), names[std::size_t(above)]);
            std::swap(expected[std::size_t(i)], expected[std::size_t(above)]);
        }
    }

    host.quiz->endSession(*code->value);
    ASSERT_TRUE(allSee(everyone, [](const ClassroomSessionState& s) { return s.status == ClassroomGameStatus::ended; }));
    std::vector<int> order(kPupils);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return expected[std::size_t(a)] > expected[std::size_t(b)]; });
    const auto& board = host.last()->leaderboard;
    ASSERT_EQ(board.size(), std::size_t(kPupils));
    for (int k = 0; k < kPupils; ++k) {
        // Names are compared place by place as well as scores, so the order among equal scores is
        // checked too.
        EXPECT_EQ(board[std::size_t(k)].nickname, names[std::size_t(order[std::size_t(k)])]) << k;
        EXPECT_EQ(board[std::size_t(k)].score, expected[std::size_t(order[std::size_t(k)])]) << k;
    }
    // 2 s after the ended state every client closes its connection.
    for (QuizDevice* d : everyone) d->advance(2000);
    EXPECT_TRUE(waitUntil([&] { return peers() == 0; }));
    // The log is shared by all 31 clients, so a count of exactly one shows that nobody rejoined
    // beyond the two cut on purpose.
    EXPECT_EQ(logged(QStringLiteral("ClassroomGameService host re-joined session ") + *code->value), 1);
    EXPECT_EQ(logged(QStringLiteral("ClassroomGameService student re-joined ")), 1);
    EXPECT_EQ(quizzes->sessionCount(), 0u);
}

TEST_P(QuizClientRelayTest, NamesLongerThanTheRelaysLimitAreSeatedCutAndStillAnswer) {
    const QString longName = QStringLiteral("Annabelle-Christina Wolkenstein-Hohenberg");
    // left() counts UTF-16 units while the limit counts code points; the two agree here because
    // the name is plain ASCII.
    const QString seated = longName.left(int(classroom::kMaxNicknameCodePoints));
    QuizDevice& host = device();
    auto created = host.quiz->createSession(longName, {question(0)}, QStringLiteral("Tones"));
    const auto code = finishTask(created);
    ASSERT_TRUE(code && code->ok()) << code->error.toStdString();
    host.quiz->startPolling(*code->value);
    QuizDevice& pupil = device(true);
    auto joined = pupil.quiz->joinSession(*code->value, longName, std::nullopt, QStringLiteral("panda"));
    const auto r = finishTask(joined);
    ASSERT_TRUE(r && r->ok()) << r->error.toStdString();
    pupil.quiz->startPolling(*code->value, longName);
    ASSERT_TRUE(allSee({&host, &pupil}, [&](const ClassroomSessionState& s) { return s.playerNames == QStringList{seated}; }));
    host.quiz->pushQuestion(*code->value, 0);
    ASSERT_TRUE(allSee({&pupil}, [](const ClassroomSessionState& s) { return s.questionIndex == 0; }));
    // The answer under the name as typed counts for the seated name.
    auto answered = pupil.quiz->submitAnswer(*code->value, longName, 0);
    const auto a = finishTask(answered);
    ASSERT_TRUE(a && a->ok()) << a->error.toStdString();
    ASSERT_TRUE(allSee({&host}, [&](const ClassroomSessionState& s) {
        return s.leaderboard.size() == 1 && s.leaderboard[0].nickname == seated && s.leaderboard[0].score == 10;
    }));
}

// A relay cuts a socket whose WebSocket does not open within its handshake
// time-out, as it does to a device too busy to answer in time: a create or
// join meant for that socket never went out, and goes out on the next one.
// Each device's list names an address that cuts once, then the relay.
TEST_P(QuizClientRelayTest, ACreateOrJoinWhoseSocketWasCutBeforeItOpenedGoesOutOnTheNextOne) {
    struct CutOnce {
        QTcpServer server;
        config::DeploymentSettings deployment;
    };
    // The array never moves its elements, which matters because each handler below keeps a
    // reference to its own.
    std::array<CutOnce, 2> cut;
    for (CutOnce& c : cut) {
        ASSERT_TRUE(c.server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&c.server, &QTcpServer::newConnection, [&c] {
            while (QTcpSocket* s = c.server.nextPendingConnection()) s->abort();
            // Closing the listener after the first cut means a later attempt at this address is
            // refused instead of being cut again.
            c.server.close();
        });
        c.deployment.set(QStringLiteral("relayUrls"), QStringLiteral("ws://127.0.0.1:%1, ws://127.0.0.1:%2")
                                                          .arg(c.server.serverPort())
                                                          .arg(server->port()));
    }
    // The current relay's port tells the two addresses apart: once it is the real server's, the
    // client has left the cutting one.
    const auto cutAndMovedOn = [&](QuizDevice& d) {
        return waitUntil([&] { return d.quiz->currentRelay() && d.quiz->currentRelay()->port() == server->port(); });
    };
    QuizDevice host(cut[0].deployment);
    auto created = host.quiz->createSession(QStringLiteral("Ms Chen"), {question(0)}, QStringLiteral("Tones"));
    // The next relay of the list is tried at once: no step of the clock is needed.
    ASSERT_TRUE(cutAndMovedOn(host));
    const auto code = finishTask(created);
    ASSERT_TRUE(code && code->ok()) << (code ? code->error.toStdString() : "no answer");

    QuizDevice pupil(cut[1].deployment);
    auto joined = pupil.quiz->joinSession(*code->value, QStringLiteral("Mia"), std::nullopt, QStringLiteral("panda"));
    ASSERT_TRUE(cutAndMovedOn(pupil));
    const auto r = finishTask(joined);
    ASSERT_TRUE(r && r->ok()) << (r ? r->error.toStdString() : "no answer");
    EXPECT_EQ(r->value->title, QStringLiteral("Tones"));
}

// With no relay to answer, a create fails at the end of its time limit saying so.
TEST_F(QuizClientTest, ACreateThatFindsNoRelayWithinItsTimeLimitSaysTheRelayCouldNotBeReached) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // The port is read while the server still listens, as it reads 0 after close(). Nothing
    // listens there afterwards, so connections are refused.
    pointClientsAt(QStringLiteral("ws://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    QuizDevice host(deployment);
    auto created = host.quiz->createSession(QStringLiteral("Ms Chen"), {question(0)}, QStringLiteral("Tones"));
    // Six steps of 1.5 s and a last one of 1 s make 10 s of client time. Each step waits for one
    // more "WS " log line, so time does not run ahead of the attempts, and the create must still
    // be pending at 7.5 s.
    for (int tried = 1; tried <= 6; ++tried) {
        ASSERT_TRUE(waitUntil([&] { return logged(QStringLiteral("WS ")) >= tried; }));
        ASSERT_FALSE(created.isReady());
        host.advance(1500);
    }
    host.advance(1000);
    const auto r = finishTask(created);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, QStringLiteral("The classroom relay could not be reached"));
}

TEST_P(QuizClientRelayTest, APupilWaitingInTheLobbyLongerThanThePingTimeOutStaysConnected) {
    QuizDevice& host = device();
    auto created = host.quiz->createSession(QStringLiteral("Ms Chen"), {question(0)}, QStringLiteral("Tones"));
    const auto code = finishTask(created);
    ASSERT_TRUE(code && code->ok()) << code->error.toStdString();
    QuizDevice& pupil = device(true);
    auto joined = pupil.quiz->joinSession(*code->value, QStringLiteral("Mia"), std::nullopt, QStringLiteral("panda"));
    const auto r = finishTask(joined);
    ASSERT_TRUE(r && r->ok()) << r->error.toStdString();
    // Kept for comparison at the end: the same pointer shows that the client never replaced its
    // socket.
    QWebSocket* socket = pupil.socket();
    ASSERT_NE(socket, nullptr);
    // The relay answers a ping with a pong: a device's next pong is its ping heard.
    std::map<QuizDevice*, int> pongs{{&host, 0}, {&pupil, 0}};
    for (QuizDevice* d : {&host, &pupil}) {
        ASSERT_NE(d->socket(), nullptr);
        // The count is tied to this socket, so pongs on a replacement would go uncounted and the
        // wait below would fail.
        QObject::connect(d->socket(), &QWebSocket::textMessageReceived, d->socket(), [&pongs, d](const QString& text) {
            if (text.contains(QStringLiteral("\"pong\""))) ++pongs[d];
        });
    }
    // Three minutes in the lobby: the pupil's ping reaches the relay before each time-out.
    for (int elapsed = 0; elapsed < 180'000; elapsed += 25'000) {
        SCOPED_TRACE(elapsed);
        const std::map<QuizDevice*, int> heard = pongs;
        for (QuizDevice* d : {&host, &pupil}) d->advance(25'000);
        // The pong shows that the relay heard the ping at its present clock time, so the next step
        // leaves it at most 25 s of silence. Eight passes make 200 s in all.
        ASSERT_TRUE(waitUntil([&] { return pongs[&host] > heard.at(&host) && pongs[&pupil] > heard.at(&pupil); }));
        clock.advance(25'000);
        // The second relay keeps its own clock, and the pupil is connected there, so it must move
        // in step for the time-out to be tested at all.
        if (other) other->clock.advance(25'000);
        // The relay drops a socket that missed its time-out as its clock moves.
        ASSERT_EQ(logged(QStringLiteral("nothing received within the ping time-out")), 0);
    }
    // Lets events already queued, such as a close from the relay, reach the client before the
    // final checks.
    turnEventLoop();
    EXPECT_TRUE(pupil.quiz->isConnected());
    EXPECT_EQ(pupil.socket(), socket);
    EXPECT_EQ(pupil.reconnectingStates(), 0);
}

}  // namespace
}  // namespace quillon::test
