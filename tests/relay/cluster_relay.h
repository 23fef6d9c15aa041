#pragma once
// A relay of rooms and quizzes on 127.0.0.1 (a free port, a manual clock)
// that shares a Redis with other relays, as the program runs with --redis.
// Tests that run several relays make one of these per relay.

#include <memory>
#include <string>

#include <QString>
#include <QUrl>

#include "relay/cluster/relay_cluster.h"
#include "relay/server/join_rate_limiter.h"
#include "relay/server/manual_relay_clock.h"
#include "relay/server/quiz_service.h"
#include "relay/server/relay_server.h"
#include "relay/server/room_service.h"
#include "relay/server/secret_source.h"
#include "tests/support/test_helpers.h"

namespace quillon::relay::test {

struct ClusterRelay {
    // Starts the relay and its cluster; `started` says whether it listens
    // (`ready()` on the cluster, once it has reached Redis).
    ClusterRelay(int redisPort, const std::string& instanceId, ClusterSettings tuning = {},
                 std::unique_ptr<SecretSource> ownSecrets = nullptr, RelaySettings settings = {}) {
        if (ownSecrets) secrets = std::move(ownSecrets);
        settings.address = QHostAddress::LocalHost;
        settings.port = 0;
        settings.socketThreads = 1;
        settings.joinsPerWindow = 1000;  // every device of a test shares 127.0.0.1
        if (settings.handshakeTimeoutMs == RelaySettings{}.handshakeTimeoutMs) {
            settings.handshakeTimeoutMs = quillon::test::kTestRelayHandshakeMs;
        }
        server = std::make_unique<RelayServer>(settings, clock);
        limiter = std::make_unique<JoinRateLimiter>(settings.joinsPerWindow, settings.joinWindowMs);
        rooms = std::make_unique<RoomService>(server->settings(), clock, *secrets, *limiter);
        quizzes = std::make_unique<QuizService>(server->settings(), clock, *secrets, *limiter);
        server->addService(*rooms);
        server->addService(*quizzes);
        started = server->start(&error);
        tuning.redis.port = redisPort;
        tuning.instanceId = instanceId;
        cluster = std::make_unique<RelayCluster>(tuning, *server);
        cluster->start();
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server->port())); }
    // Stops it as SIGKILL would: nothing is given up, its keys just stop being refreshed.
    void kill() {
        cluster.reset();
        server.reset();
    }

    ManualRelayClock clock;
    std::unique_ptr<SecretSource> secrets = std::make_unique<SecretSource>();
    std::unique_ptr<RelayServer> server;
    std::unique_ptr<JoinRateLimiter> limiter;
    std::unique_ptr<RoomService> rooms;
    std::unique_ptr<QuizService> quizzes;
    std::unique_ptr<RelayCluster> cluster;
    bool started = false;
    QString error;
};

}  // namespace quillon::relay::test
