// The room client's game-status poll, started by the settings screen and
// stopped by the home, against a fake status server on 127.0.0.1.

#include "app/app_state/lw_app_state.h"
#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/pages/dashboard/home_dashboard_widget.h"
#include "app/pages/settings/setting_control.h"
#include "tests/support/fakes/fake_http_peer.h"
#include "tests/support/test_helpers.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillon {
namespace {

using test::FakeHttpPeer;
using test::FakeReply;

class StatusPollTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.set(QStringLiteral("gameStatusHost"), server.baseUrl());
        HomeDashboardWidget::setUpdateCheck([](QWidget*) {});
        HomeDashboardWidget::setStopStatusPolling({});
    }
    void TearDown() override { HomeDashboardWidget::setUpdateCheck({}); }
    ClassroomSessionService& room() { return room_; }

    // Starts the poll with the server answering `reply` and waits for its first check to end.
    void checkOnce(const FakeReply& reply) {
        server.serve(QStringLiteral("/marnik-game/status"), reply);
        const int before = room().finishedStatusChecks();
        room().startStatusPolling();
        ASSERT_TRUE(test::waitUntil([&] { return room().finishedStatusChecks() > before; }));
        room().stopStatusPolling();
    }

    FakeHttpPeer server;
    // The client reads the status host from these settings, not the program's.
    config::DeploymentSettings settings;
    // The poll's period and time limit run on this clock.
    ManualTimerSource timers;
    ClassroomSessionService room_{timers, settings};
};

TEST_F(StatusPollTest, OnlyAnObjectWithActiveTrueOrNotChangesTheStatus) {
    struct Case {
        const char* name;
        FakeReply reply;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {"active true", FakeReply::json(R"({"active":true})"), false, true},
        {"active false", FakeReply::json(R"({"active":false,"rooms":3})"), true, false},
        {"active not a boolean", FakeReply::json(R"({"active":"yes"})"), true, false},
        {"no active field", FakeReply::json(R"({})"), true, false},
        {"server error", FakeReply::json(R"({"active":false})", 503), true, true},
        {"not found", FakeReply::json(R"({"active":true})", 404), false, false},
        {"a list, not an object", FakeReply::json(R"([{"active":false}])"), true, true},
        {"not JSON", FakeReply::text("active"), true, true},
        {"cut short", FakeReply::truncated(R"({"active":true,"padding":"xxxxxxxxxxxxxxxx"})"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room().serverActive.setValue(c.before);
        checkOnce(c.reply);
        EXPECT_EQ(room().serverActive.value(), c.after);
    }
    ASSERT_GT(server.requestCount(), 0);
    EXPECT_EQ(server.lastRequest().method, QByteArray("GET"));
    EXPECT_EQ(server.lastRequest().path, QStringLiteral("/marnik-game/status"));
}

TEST_F(StatusPollTest, ASecondStartKeepsTheOnePollAndStopIsSafeTwice) {
    server.serve(QStringLiteral("/marnik-game/status"), FakeReply::json(R"({"active":true})"));
    room().startStatusPolling();
    room().startStatusPolling();
    ASSERT_TRUE(test::waitUntil([&] { return room().finishedStatusChecks() == 1; }));
    EXPECT_TRUE(room().serverActive.value());
    EXPECT_EQ(server.requestCount(), 1);  // one check at once; the next only after 5 seconds
    timers.advance(ClassroomSessionService::kStatusPeriod - std::chrono::milliseconds(1));
    EXPECT_EQ(room().finishedStatusChecks(), 1);
    timers.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return room().finishedStatusChecks() == 2; }));
    EXPECT_EQ(server.requestCount(), 2);
    room().stopStatusPolling();
    room().stopStatusPolling();
    EXPECT_FALSE(room().isStatusPolling());
}

TEST_F(StatusPollTest, WithNoHostConfiguredNothingIsAsked) {
    settings.clear();
    // The program's settings name a host; the client asks only its own.
    config::DeploymentSettings::instance().set(QStringLiteral("gameStatusHost"), server.baseUrl());
    room().startStatusPolling();
    // Only the next check's timer: no request was made, so no time limit runs for one.
    EXPECT_EQ(timers.pendingCount(), 1);
    timers.advance(ClassroomSessionService::kStatusPeriod * 2);
    EXPECT_EQ(timers.pendingCount(), 1);
    EXPECT_EQ(room().finishedStatusChecks(), 0);  // not even one started
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(room().serverActive.value());
    config::DeploymentSettings::instance().clear();
}

TEST_F(StatusPollTest, SettingsStartsThePollAndOnlyTheHomeGoingAwayStopsIt) {
    server.serve(QStringLiteral("/marnik-game/status"), FakeReply::json(R"({"active":true})"));
    HomeServices services{SettingsServices{LWAppState::instance(), settings}};
    services.settings.room = &room();
    auto home = std::make_unique<HomeDashboardWidget>(services);
    {
        SettingControl settings(services.settings, 400.0, 800.0);
        EXPECT_TRUE(room().isStatusPolling());
        ASSERT_TRUE(test::waitUntil([&] { return room().serverActive.value(); }));
    }
    EXPECT_TRUE(room().isStatusPolling());  // leaving Settings keeps it running
    home.reset();
    EXPECT_FALSE(room().isStatusPolling());
}

}  // namespace
}  // namespace quillon
