// The lead's leaving and coming back: the pupils hear of it at once and
// again when it is back, a room whose lead stays away closes after the lead
// hold, and every "classroom_closed" names its reason by a stable code.

#include "common/classroom/room_notices.h"
#include "tests/relay/relay_fixture.h"

namespace quillon::relay::test {
namespace {

class RoomLeadTest : public RelayFixture {
protected:
    void SetUp() override {
        autoStart = false;
        settings.pingTimeoutMs = 24 * 3600'000;  // only the room's clock matters here
        settings.idleRoomMs = 60 * 60'000;
        settings.leadHoldMs = 10 * 60'000;
        startRelay();
        lead = client();
        keys = createRoom(*lead);
        lin = client();
        ASSERT_EQ(join(*lin, keys.code, "Lin").value("ok", false), true);
    }

    Json rejoinLead(RelayTestClient& c) {
        c.send({{"action", "rejoin_classroom"}, {"classroom_code", keys.code}, {"host_token", keys.hostToken}});
        return c.reply("classroom_rejoined");
    }
    static bool noticeIs(const std::optional<Json>& notice, std::string_view code) {
        return notice && notice->value("code", "") == code;
    }

    std::unique_ptr<RelayTestClient> lead, lin;
    RoomKeys keys;
};

TEST_F(RoomLeadTest, PupilsAreToldAtOnceWhenTheLeadLeavesAndAgainWhenItIsBack) {
    ASSERT_TRUE(stateWhere(*lin, [](const Json& s) { return s.value("lead_connected", false); }));
    lead.reset();  // the teacher's program is killed
    const auto left = lin->waitFor("classroom_notice");
    ASSERT_TRUE(noticeIs(left, classroom::kNoticeLeadLeft)) << (left ? left->dump() : "no notice");
    EXPECT_EQ(left->value("message", ""), "The teacher has left the room");
    EXPECT_EQ(left->value("classroom_code", ""), keys.code);
    EXPECT_TRUE(stateWhere(*lin, [](const Json& s) { return s.value("lead_connected", true) == false; }));

    // A pupil who comes in meanwhile hears it too, after its join reply.
    auto mei = client();
    ASSERT_EQ(join(*mei, keys.code, "Mei").value("ok", false), true);
    EXPECT_TRUE(noticeIs(mei->waitFor("classroom_notice"), classroom::kNoticeLeadLeft));

    // The restarted program takes its room back with the host token.
    auto back = client();
    ASSERT_EQ(rejoinLead(*back).value("ok", false), true);
    for (auto* pupil : {lin.get(), mei.get()}) {
        const auto notice = pupil->waitFor("classroom_notice");
        EXPECT_TRUE(noticeIs(notice, classroom::kNoticeLeadBack)) << (notice ? notice->dump() : "no notice");
        EXPECT_TRUE(stateWhere(*pupil, [](const Json& s) { return s.value("lead_connected", false); }));
    }
    // The lead is not told of itself, and a second host socket changes nothing.
    EXPECT_TRUE(back->all("classroom_notice").empty());
    auto second = client();
    ASSERT_EQ(rejoinLead(*second).value("ok", false), true);
    second.reset();
    back->send({{"action", "set_sync_mode"}, {"classroom_code", keys.code}, {"host_token", keys.hostToken},
                {"sync_mode", "active"}});
    ASSERT_TRUE(stateWhere(*lin, [](const Json& s) { return s["sync_mode"] == "active"; }));
    EXPECT_EQ(lin->all("classroom_notice").size(), 2u);
}

TEST_F(RoomLeadTest, ARoomWhoseLeadStaysAwayClosesAfterTheLeadHoldNotTheIdleTime) {
    lead.reset();
    ASSERT_TRUE(lin->waitFor("classroom_notice"));
    // The pupil's requests keep the room from idling, not the lead away.
    clock.advance(9 * 60'000);
    lin->send({{"action", "classroom_game_event"},
               {"classroom_code", keys.code},
               {"event", "shared_progress"},
               {"data", {{"action", "wave"}}}});
    ASSERT_TRUE(lin->waitFor("classroom_game_event"));
    EXPECT_EQ(rooms->roomCount(), 1u);
    clock.advance(60'000);
    const auto closed = lin->waitFor("classroom_closed");
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->value("reason_code", ""), classroom::kClosedLeadGone);
    EXPECT_EQ(closed->value("reason", ""), "The teacher did not come back to the room");
    EXPECT_EQ(rooms->roomCount(), 0u);
}

TEST_F(RoomLeadTest, ALeadBackWithinTheHoldKeepsTheRoom) {
    lead.reset();
    ASSERT_TRUE(lin->waitFor("classroom_notice"));
    clock.advance(9 * 60'000);
    auto back = client();
    ASSERT_EQ(rejoinLead(*back).value("ok", false), true);
    clock.advance(5 * 60'000);
    EXPECT_EQ(rooms->roomCount(), 1u);
    // Away again: the hold starts again from the new leaving.
    back.reset();
    ASSERT_TRUE(lin->waitFor("classroom_notice", [](const Json& n) { return n["code"] == "lead_left"; }));
    clock.advance(9 * 60'000);
    EXPECT_EQ(rooms->roomCount(), 1u);
    EXPECT_TRUE(lin->all("classroom_closed").empty());
}

TEST_F(RoomLeadTest, EveryClosingNamesItsReasonByCode) {
    // The teacher closes one room; another idles out.
    lead->send({{"action", "close_classroom"}, {"classroom_code", keys.code}, {"host_token", keys.hostToken}});
    const Json closed = lin->reply("classroom_closed");
    EXPECT_EQ(closed.value("reason_code", ""), classroom::kClosedByTeacher);
    EXPECT_EQ(closed.value("reason", ""), "The teacher closed the room");

    auto otherLead = client();
    const RoomKeys other = createRoom(*otherLead);
    auto mei = client();
    ASSERT_EQ(join(*mei, other.code, "Mei").value("ok", false), true);
    clock.advance(60 * 60'000);
    const Json idle = mei->reply("classroom_closed");
    EXPECT_EQ(idle.value("reason_code", ""), classroom::kClosedIdle);
    EXPECT_EQ(idle.value("reason", ""), "The room closed after a long time without activity");
}

}  // namespace
}  // namespace quillon::relay::test
