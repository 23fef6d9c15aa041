// The relay's side of the presentation add-in: a room it opens as its own
// host and bound display, its presentation in every later state, the
// controller code that its QR carries in place of the host token (one
// controller socket at a time, attachable again once that socket is gone,
// revoked by a new code), its events only from a display or the host, the
// slide bound of a display's socket, and the pupils' multiple-choice answers,
// which reach the room's hosts and displays (in the add-in's own room and in
// a room the app made) and no other pupil.

#include "tests/relay/relay_fixture.h"

namespace quillon::relay::test {
namespace {

class PresentationRoomTest : public RelayFixture {
protected:
    struct AddinRoom {
        std::string code, hostToken, pin, controllerCode;
    };
    AddinRoom openAddinRoom(RelayTestClient& addin) {
        addin.send({{"action", "create_classroom"},
                    {"host_name", "PPT"},
                    {"plan", ""},
                    {"lead_is_player", false},
                    {"lead_pack_id", "panda"},
                    {"is_ppt_session", true}});
        const Json r = addin.reply("classroom_created");
        EXPECT_EQ(r.value("ok", false), true) << r.dump();
        return {r.value("classroom_code", ""), r.value("host_token", ""), r.value("display_token", ""),
                r.value("controller_code", "")};
    }
    static Json attach(RelayTestClient& c, const std::string& code, const std::string& token) {
        c.send({{"action", "rejoin_classroom"}, {"classroom_code", code}, {"host_token", token}});
        return c.reply("classroom_rejoined");
    }
    static Json slideEvent(const std::string& code, std::size_t bytes) {
        return {{"action", "classroom_game_event"},
                {"classroom_code", code},
                {"event", "presentation_slide"},
                {"data", {{"imageBase64", std::string(bytes, 'A')}, {"slideNumber", 1}}},
                {"to", "all"}};
    }
};

TEST_F(PresentationRoomTest, TheAddinsRoomIsItsOwnAndReportsItsPresentation) {
    auto addin = client();
    const AddinRoom room = openAddinRoom(*addin);
    ASSERT_FALSE(room.controllerCode.empty());
    EXPECT_NE(room.controllerCode, room.hostToken);
    auto first = stateWhere(*addin, [](const Json& s) { return s.value("is_ppt_session", false); });
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["display_bound"], true);
    EXPECT_FALSE(first->contains("presentation"));

    addin->send({{"action", "set_presentation"},
                 {"classroom_code", room.code},
                 {"presentation", {{"name", "Deck"}, {"slideNumber", 2}, {"totalSlides", 9}}}});
    auto lead = client();
    ASSERT_EQ(attach(*lead, room.code, room.controllerCode).value("ok", false), true);
    auto seen = stateWhere(*lead, [](const Json& s) { return s.contains("presentation"); });
    ASSERT_TRUE(seen);
    EXPECT_EQ((*seen)["presentation"]["slideNumber"], 2);

    // The controller's display commands reach the add-in.
    lead->send({{"action", "display_command"},
                {"classroom_code", room.code},
                {"host_token", room.controllerCode},
                {"command", {{"type", "slide.next"}}}});
    const auto command = addin->waitFor("display_command");
    ASSERT_TRUE(command);
    EXPECT_EQ((*command)["command"]["type"], "slide.next");

    // A pupil may not report the presentation.
    auto pupil = client();
    join(*pupil, room.code, "Ann");
    pupil->send({{"action", "set_presentation"}, {"classroom_code", room.code}, {"presentation", {{"name", "Mine"}}}});
    EXPECT_EQ(pupil->reply("error").value("action", ""), "set_presentation");
}

TEST_F(PresentationRoomTest, TheControllerCodeServesOneSocketAtATimeAndANewCodeRevokesIt) {
    auto addin = client();
    const AddinRoom room = openAddinRoom(*addin);
    auto lead = client();
    ASSERT_EQ(attach(*lead, room.code, room.controllerCode).value("ok", false), true);
    // A second device with the same code is refused while the first is there.
    auto other = client();
    const Json refused = attach(*other, room.code, room.controllerCode);
    EXPECT_EQ(refused.value("ok", true), false);
    // The code works only on the socket that attached with it.
    other->send({{"action", "set_sync_mode"},
                 {"classroom_code", room.code},
                 {"host_token", room.controllerCode},
                 {"sync_mode", "locked"}});
    EXPECT_EQ(other->reply("error").value("error", ""), "Wrong host token");
    lead->send({{"action", "set_sync_mode"},
                {"classroom_code", room.code},
                {"host_token", room.controllerCode},
                {"sync_mode", "active"}});
    EXPECT_TRUE(stateWhere(*addin, [](const Json& s) { return s.value("sync_mode", "") == "active"; }));

    // Once the controller's socket is gone the code attaches again (a reconnect).
    lead.reset();
    // Each try waits for the relay's answer; the relay lets it in once it has seen the old socket go.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto retry = client();
        if (!attach(*retry, room.code, room.controllerCode).value("ok", false)) return false;
        lead = std::move(retry);
        return true;
    }, 20000));

    // A new code: the old controller leaves the room and its code no longer attaches.
    addin->send({{"action", "renew_controller_code"}, {"classroom_code", room.code}, {"host_token", room.hostToken}});
    const Json renewed = addin->reply("controller_code_renewed");
    ASSERT_EQ(renewed.value("ok", false), true);
    const std::string fresh = renewed.value("controller_code", "");
    EXPECT_NE(fresh, room.controllerCode);
    EXPECT_TRUE(lead->waitFor("classroom_closed"));
    auto stale = client();
    EXPECT_EQ(attach(*stale, room.code, room.controllerCode).value("ok", true), false);
    EXPECT_EQ(attach(*stale, room.code, fresh).value("ok", false), true);
    // Only the host token renews the code.
    stale->send({{"action", "renew_controller_code"}, {"classroom_code", room.code}, {"host_token", fresh}});
    EXPECT_EQ(stale->reply("error").value("action", ""), "renew_controller_code");
}

TEST_F(PresentationRoomTest, PresentationEventsComeOnlyFromTheDisplayOrTheHostAndSlidesHaveTheirOwnBound) {
    auto addin = client();
    const AddinRoom room = openAddinRoom(*addin);
    auto pupil = client();
    join(*pupil, room.code, "Ann");
    for (const char* event : {"presentation_slide", "presentation_activity", "presentation_activity_closed"}) {
        pupil->send({{"action", "classroom_game_event"},
                     {"classroom_code", room.code},
                     {"event", event},
                     {"data", Json::object()}});
        EXPECT_EQ(pupil->reply("error").value("action", ""), "classroom_game_event") << event;
    }
    // A slide of 600 KiB from the display reaches the pupils.
    addin->send(slideEvent(room.code, 600 * 1024));
    const auto slide = pupil->waitFor("classroom_game_event", [](const Json& f) {
        return f.value("event", "") == "presentation_slide";
    });
    ASSERT_TRUE(slide);
    EXPECT_EQ((*slide)["from"], "PPT");
    // Another socket keeps the ordinary bound: the relay closes it.
    pupil->send(slideEvent(room.code, 200 * 1024));
    EXPECT_TRUE(pupil->waitClosed());
}

TEST_F(PresentationRoomTest, AnAnswerReachesTheHostsAndDisplaysAndNoOtherPupilUnderTheSendersName) {
    auto answerFrom = [](const std::string& code, const std::string& to, const std::string& claimed) {
        return Json{{"action", "classroom_game_event"},
                    {"classroom_code", code},
                    {"event", "presentation_mcq_answer"},
                    {"data", {{"activityId", "q1"}, {"nickname", claimed}, {"selectedIndex", 1}, {"selectedIndices", {1}}}},
                    {"to", to}};
    };
    auto isAnswer = [](const Json& f) { return f.value("event", "") == "presentation_mcq_answer"; };

    // The add-in's own room: it is the host and the display, and hears each answer once.
    auto addin = client();
    const AddinRoom room = openAddinRoom(*addin);
    auto lead = client();
    ASSERT_EQ(attach(*lead, room.code, room.controllerCode).value("ok", false), true);
    auto ann = client(), bo = client();
    join(*ann, room.code, "Ann");
    join(*bo, room.code, "Bo");
    // Addressed to everyone or with another pupil's name, it is still Ann's and still only for the hosts.
    ann->send(answerFrom(room.code, "all", "Bo"));
    const auto atAddin = addin->waitFor("classroom_game_event", isAnswer);
    ASSERT_TRUE(atAddin);
    EXPECT_EQ((*atAddin)["data"]["nickname"], "Ann");
    EXPECT_EQ((*atAddin)["from"], "Ann");
    EXPECT_EQ((*atAddin)["data"]["selectedIndices"], Json::array({1}));
    ASSERT_TRUE(lead->waitFor("classroom_game_event", isAnswer));
    // A later event for everyone reaches Bo: the answer before it did not.
    addin->send({{"action", "classroom_game_event"}, {"classroom_code", room.code}, {"event", "presentation_activity_closed"},
                 {"data", Json::object()}, {"to", "all"}});
    ASSERT_TRUE(bo->waitFor("classroom_game_event", [](const Json& f) {
        return f.value("event", "") == "presentation_activity_closed";
    }));
    for (RelayTestClient* c : {bo.get(), ann.get()})
        for (const Json& f : c->all("classroom_game_event")) EXPECT_FALSE(isAnswer(f)) << f.dump();
    ASSERT_TRUE(addin->waitFor("classroom_game_event", [](const Json& f) {
        return f.value("event", "") == "presentation_activity_closed";
    }));
    int heard = 0;
    for (const Json& f : addin->all("classroom_game_event")) heard += isAnswer(f) ? 1 : 0;
    EXPECT_EQ(heard, 1);

    // A room the app made, with the add-in bound only as its display: the answer reaches both.
    auto teacher = client();
    teacher->send({{"action", "create_classroom"}, {"host_name", "Ms Chen"}, {"plan", ""}, {"lead_is_player", false},
                   {"lead_pack_id", "panda"}});
    const Json made = teacher->reply("classroom_created");
    ASSERT_EQ(made.value("ok", false), true);
    const std::string code = made.value("classroom_code", "");
    auto display = client();
    display->send({{"action", "bind_display"}, {"classroom_code", code}, {"display_token", made.value("display_token", "")}});
    ASSERT_EQ(display->reply("display_bound").value("ok", false), true);
    auto cy = client(), di = client();
    join(*cy, code, "Cy");
    join(*di, code, "Di");
    cy->send(answerFrom(code, "host", "Cy"));
    ASSERT_TRUE(display->waitFor("classroom_game_event", isAnswer));
    ASSERT_TRUE(teacher->waitFor("classroom_game_event", isAnswer));
    display->send({{"action", "classroom_game_event"}, {"classroom_code", code}, {"event", "presentation_activity_closed"},
                   {"data", Json::object()}, {"to", "all"}});
    ASSERT_TRUE(di->waitFor("classroom_game_event", [](const Json& f) {
        return f.value("event", "") == "presentation_activity_closed";
    }));
    for (const Json& f : di->all("classroom_game_event")) EXPECT_FALSE(isAnswer(f)) << f.dump();
}

}  // namespace
}  // namespace quillon::relay::test
