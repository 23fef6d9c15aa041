#pragma once
// A relay on 127.0.0.1 with a free port and a manual clock, and the steps
// every room test starts with: a lead's room, pupils in it. The relay runs
// its rooms and its quizzes, as the program does.

#include <memory>
#include <string>

#include <QTest>
#include <gtest/gtest.h>

#include "relay/server/join_rate_limiter.h"
#include "relay/server/manual_relay_clock.h"
#include "relay/server/quiz_service.h"
#include "relay/server/relay_server.h"
#include "relay/server/room_service.h"
#include "relay/server/secret_source.h"
#include "tests/relay/relay_test_client.h"

namespace quillon::relay::test {

struct RoomKeys {
    std::string code;
    std::string hostToken;
    std::string displayToken;
};

// A lead's "create_classroom".
inline Json createRoomFrame(const std::string& name, bool leadPlays) {
    return {{"action", "create_classroom"},
            {"host_name", name},
            {"plan", "free"},
            {"lead_is_player", leadPlays},
            {"lead_pack_id", "panda"}};
}

// A pupil joins and gets the reply.
inline Json joinRoom(RelayTestClient& pupil, const std::string& code, const std::string& nickname,
                     Json extra = Json::object()) {
    Json frame = {
        {"action", "join_classroom"}, {"classroom_code", code}, {"nickname", nickname}, {"mascot_pack_id", "fox"}};
    frame.update(extra);
    pupil.send(frame);
    return pupil.reply("classroom_joined");
}

class RelayFixture : public ::testing::Test {
protected:
    // Tests that need other settings or secrets change them and call this.
    void startRelay() {
        settings.address = QHostAddress::LocalHost;
        settings.port = 0;
        server = std::make_unique<RelayServer>(settings, clock);
        limiter = std::make_unique<JoinRateLimiter>(settings.joinsPerWindow, settings.joinWindowMs);
        rooms = std::make_unique<RoomService>(server->settings(), clock, *secrets, *limiter);
        quizzes = std::make_unique<QuizService>(server->settings(), clock, *secrets, *limiter);
        server->addService(*rooms);
        server->addService(*quizzes);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    void SetUp() override {
        if (autoStart) startRelay();
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(server->port())); }
    std::unique_ptr<RelayTestClient> client() {
        auto c = std::make_unique<RelayTestClient>(url());
        EXPECT_TRUE(c->connected());
        return c;
    }

    RoomKeys createRoom(RelayTestClient& lead, const std::string& name = "Ms Chen", bool leadPlays = false) {
        lead.send(createRoomFrame(name, leadPlays));
        const Json r = lead.reply("classroom_created");
        EXPECT_EQ(r.value("ok", false), true) << r.dump();
        return {r.value("classroom_code", ""), r.value("host_token", ""), r.value("display_token", "")};
    }

    static Json join(RelayTestClient& pupil, const std::string& code, const std::string& nickname,
                     Json extra = Json::object()) {
        return joinRoom(pupil, code, nickname, std::move(extra));
    }
    // The lead starts a game and waits for its own "game_started".
    static void startGame(RelayTestClient& lead, const RoomKeys& keys, const std::string& gameType) {
        lead.send({{"action", "classroom_start_game"},
                   {"classroom_code", keys.code},
                   {"host_token", keys.hostToken},
                   {"game_type", gameType}});
        EXPECT_TRUE(lead.waitFor("game_started"));
    }

    // Waits for a state push that satisfies the test.
    static std::optional<Json> stateWhere(RelayTestClient& c, const std::function<bool(const Json&)>& test) {
        return c.waitFor("classroom_state", test);
    }

    RelaySettings settings;
    ManualRelayClock clock;
    std::unique_ptr<SecretSource> secrets = std::make_unique<SecretSource>();
    std::unique_ptr<RelayServer> server;
    std::unique_ptr<JoinRateLimiter> limiter;
    std::unique_ptr<RoomService> rooms;
    std::unique_ptr<QuizService> quizzes;
    bool autoStart = true;
};

}  // namespace quillon::relay::test
