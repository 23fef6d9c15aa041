// Hostile and careless clients are contained: lead actions need the host
// token, pupils act only under their own seat, "from" is the relay's, and
// the room's limits and time-outs hold. Every refusal leaves the room as it was.

#include <QtGlobal>

#include <optional>

#include "tests/relay/relay_fixture.h"
#include "tests/support/log_capture.h"

namespace quillon::relay::test {
namespace {

// A room with a lead and two seated pupils. The tests mostly let lin misbehave and watch through
// mei, whose frames show what the relay really passed on.
class RoomAuthorityTest : public RelayFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because client() needs a running relay.
        RelayFixture::SetUp();
        lead = client();
        keys = createRoom(*lead, "Ms Chen", true);
        lin = client();
        join(*lin, keys.code, "Lin");
        mei = client();
        join(*mei, keys.code, "Mei");
    }
    // A change only the lead can make, and its state reaching a member: the
    // proof that whatever was sent before it changed nothing in between.
    Json markerState(RelayTestClient& c, const std::string& mode) {
        lead->send({{"action", "set_sync_mode"},
                    {"classroom_code", keys.code},
                    {"host_token", keys.hostToken},
                    {"sync_mode", mode}});
        // Pass a mode the room has not been in yet, or an older state could match and prove
        // nothing. A time-out gives a null Json.
        return stateWhere(c, [&](const Json& s) { return s["sync_mode"] == mode; }).value_or(Json());
    }

    std::unique_ptr<RelayTestClient> lead, lin, mei;
    RoomKeys keys;
};

TEST_F(RoomAuthorityTest, EveryLeadActionNeedsTheRoomsHostToken) {
    // These frames are complete except for the room code and token, which the loop adds, so the
    // token is the one thing left to refuse them for.
    const Json leadActions[] = {
        {{"action", "set_sync_mode"}, {"sync_mode", "locked"}},
        {{"action", "set_lead_player"}, {"lead_is_player", false}},
        {{"action", "classroom_start_game"}, {"game_type", "snake"}, {"config", Json::object()}},
        {{"action", "classroom_restart_game"}, {"game_type", "snake"}},
        {{"action", "classroom_end_game"}},
        {{"action", "classroom_game_state"}, {"state", {{"last_round", 1}}}},
        {{"action", "classroom_lead_score"}, {"delta", 50}},
        {{"action", "classroom_bunny_round"}, {"holes", {1}}},
        {{"action", "display_command"}, {"command", {{"type", "slide.next"}}}},
        {{"action", "close_classroom"}},
    };
    for (const Json& action : leadActions) {
        // The four cases are no token, a wrong one, the right one with a letter added, which would
        // pass a comparison by prefix, and a number instead of a text. Ten actions by four tokens
        // give 40 refusals.
        for (const Json& token : {Json(), Json("x"), Json(keys.hostToken + "x"), Json(42)}) {
            Json frame = action;
            frame["classroom_code"] = keys.code;
            // The null entry stands for a frame without the key, not for a key holding null.
            if (!token.is_null()) frame["host_token"] = token;
            lin->send(frame);
            const Json r = lin->reply("error");
            // The default is true, so a reply that lacks "ok" fails the check as well.
            EXPECT_EQ(r.value("ok", true), false) << frame.dump();
            EXPECT_EQ(r.value("action", ""), action["action"]) << frame.dump();
        }
    }
    // Taken after the last refusal, this state would show a started game, a changed lead or an
    // added score if one of the frames had got through.
    const Json state = markerState(*mei, "active");
    EXPECT_EQ(state["current_game"]["type"], "idle");
    EXPECT_EQ(state["lead_is_player"], true);
    EXPECT_EQ(state["lead"]["score"], 0);
    EXPECT_TRUE(state["current_game"]["state"].empty());
    EXPECT_TRUE(mei->all("game_started").empty());
    EXPECT_TRUE(mei->all("bunny_round").empty());
    EXPECT_TRUE(mei->all("classroom_closed").empty());
}

// The client forges the sender in the envelope and again inside data. Both must be overwritten
// with the seat's nickname, while the payload beside them passes unchanged.
TEST_F(RoomAuthorityTest, FromAndFromHostAreSetByTheRelayNeverTakenFromTheClient) {
    lin->send({{"action", "classroom_game_event"},
               {"classroom_code", keys.code},
               {"event", "shared_progress"},
               {"from", "Ms Chen"},
               {"from_host", true},
               {"data", {{"action", "flip"}, {"payload", {{"card", 3}}}, {"from", "Mei"}}}});
    // The sender is in the list too: an event for the room also comes back to the pupil who sent
    // it.
    for (auto* c : {lead.get(), lin.get(), mei.get()}) {
        const auto note = c->waitFor("classroom_game_event");
        ASSERT_TRUE(note);
        EXPECT_EQ((*note)["from"], "Lin");
        EXPECT_EQ((*note)["from_host"], false);
        EXPECT_EQ((*note)["data"]["from"], "Lin");
        EXPECT_EQ((*note)["data"]["payload"]["card"], 3);
    }
}

TEST_F(RoomAuthorityTest, APupilCannotSteerTheGameNorScoreForSomeoneElse) {
    // These event names are kept for the host. The refusal quotes the name, so the expected text
    // is built from it.
    for (const char* event : {"round_data", "round_end", "lesson_sync"}) {
        lin->send({{"action", "classroom_game_event"},
                   {"classroom_code", keys.code},
                   {"event", event},
                   {"data", {{"round_index", 9}}}});
        EXPECT_EQ(lin->reply("error").value("error", ""),
                  std::string("Only the room's host may send \"") + event + "\"");
    }
    // The room and the nickname both exist; what fails is that Mei's seat belongs to another
    // connection.
    lin->send(
        {{"action", "classroom_score_update"}, {"classroom_code", keys.code}, {"nickname", "Mei"}, {"delta", 50}});
    EXPECT_EQ(lin->reply("error").value("error", ""), "This connection is not seated as that nickname");
    lin->send(
        {{"action", "classroom_bunny_tap"}, {"classroom_code", keys.code}, {"nickname", "Mei"}, {"is_correct", true}});
    EXPECT_EQ(lin->reply("error").value("error", ""), "This connection is not seated as that nickname");
    // A stranger outside the room cannot post into it.
    auto stranger = client();
    // Knowing the room code is not enough to post: this connection has no seat and is not the
    // lead.
    stranger->send({{"action", "classroom_game_event"},
                    {"classroom_code", keys.code},
                    {"event", "shared_progress"},
                    {"data", Json::object()}});
    EXPECT_EQ(stranger->reply("error").value("error", ""), "Not a member of this room");

    // The marker reaches mei after anything relayed earlier, so the empty lists below are final
    // and not just early.
    const Json state = markerState(*mei, "active");
    EXPECT_EQ(state["student_scores"]["Mei"], 0);
    EXPECT_TRUE(mei->all("classroom_game_event").empty());
    EXPECT_TRUE(mei->all("classroom_bunny_tap").empty());
}

TEST_F(RoomAuthorityTest, BunnyTapsScoreTheTappersOwnSeatWithClampedPoints) {
    lead->send({{"action", "classroom_start_game"},
                {"classroom_code", keys.code},
                {"host_token", keys.hostToken},
                {"game_type", "whack_bunny"}});
    lead->send({{"action", "classroom_bunny_round"},
                {"classroom_code", keys.code},
                {"host_token", keys.hostToken},
                {"round_index", 2}});
    // Frames from different sockets have no order between them. Waiting until the round has
    // reached a pupil makes sure the relay knows it before lin taps.
    ASSERT_TRUE(mei->waitFor("bunny_round"));
    lin->send({{"action", "classroom_bunny_tap"},
               {"classroom_code", keys.code},
               {"nickname", "Lin"},
               {"is_correct", true},
               {"round_index", 2},
               {"points", 500}});
    // The tap is read at mei, which shows that the relay announces the points it counted, 10, and
    // not the 500 that lin claimed.
    const Json tap = mei->reply("classroom_bunny_tap");
    EXPECT_EQ(tap["nickname"], "Lin");
    EXPECT_EQ(tap["points"], 10);
    EXPECT_EQ(tap["leaderboard"][0], Json({{"nickname", "Lin"}, {"score", 10}, {"is_lead", false}}));
    lin->send({{"action", "classroom_bunny_tap"},
               {"classroom_code", keys.code},
               {"nickname", "Lin"},
               {"is_correct", false},
               {"round_index", 3}});
    // A wrong tap is still announced, but without a points field, not with a zero.
    EXPECT_FALSE(mei->reply("classroom_bunny_tap").contains("points"));
}

TEST_F(RoomAuthorityTest, BadFramesGetAClearErrorAndTheRelayKeepsServing) {
    // The text is sent raw, since several cases could not be built from a Json object.
    struct Case {
        QString text;
        const char* error;
    };
    // In the cases with a room code, %1 takes the real one, so the named field is what fails.
    // Numbers are not converted: the text "9" and the fraction 2.5 are both refused as a delta.
    const Case cases[] = {
        {QStringLiteral("not json"), "Frame is not valid JSON"},
        {QStringLiteral("[1,2]"), "Frame is not a JSON object"},
        {QStringLiteral(R"({"no_action":1})"), "Missing \"action\""},
        {QStringLiteral(R"({"action":5})"), "\"action\" must be a text"},
        {QStringLiteral(R"({"action":"launch_rockets"})"), "Unknown action"},
        {QStringLiteral(R"({"action":"classroom_score_update","classroom_code":"%1","nickname":"Lin","delta":"9"})"),
         "\"delta\" must be an integer"},
        {QStringLiteral(R"({"action":"classroom_score_update","classroom_code":"%1","nickname":"Lin","delta":2.5})"),
         "\"delta\" must be an integer"},
        {QStringLiteral(R"({"action":"classroom_game_event","classroom_code":"%1","event":"x","data":[1]})"),
         "\"data\" must be an object"},
        {QStringLiteral(R"({"action":"classroom_game_event","classroom_code":"%1","event":"x","to":"everyone"})"),
         "\"to\" must be \"all\" or \"host\""},
    };
    for (const auto& c : cases) {
        // QString::arg prints a warning when the text has no placeholder, so it is called just
        // where %1 occurs.
        lin->sendText(c.text.contains(QLatin1String("%1")) ? c.text.arg(QString::fromStdString(keys.code)) : c.text);
        // Reading the error before the next send keeps replies paired with their cases.
        EXPECT_EQ(lin->reply("error").value("error", ""), c.error) << c.text.toStdString();
    }
    // A binary frame is refused by its kind, but the socket stays open: the same connection then
    // gets its pong.
    lin->socket().sendBinaryMessage(QByteArray("\x01\x02"));
    EXPECT_EQ(lin->reply("error").value("error", ""), "Binary frames are not accepted; send JSON text");
    lin->send({{"action", "ping"}});
    EXPECT_TRUE(lin->waitFor("pong"));
    // The two refused score updates must have left no points behind.
    EXPECT_EQ(markerState(*mei, "active")["student_scores"]["Lin"], 0);
}

TEST_F(RoomAuthorityTest, LogLinesNameRoomEventsButNeverATokenOrPin) {
    // Held in an optional so that capturing can be ended before the checks, while the copied lines
    // live on.
    std::optional<quillon::test::LogCapture> log;
    log.emplace();
    auto late = client();
    const std::string seatToken = join(*late, keys.code, "Bo").value("seat_token", "");
    // One connection presents three kinds of secret in turn: it got a seat token, and now sends
    // the host token and then the display token. Waiting for each reply makes sure the relay has
    // handled the request before the log is read.
    late->send({{"action", "rejoin_classroom"}, {"classroom_code", keys.code}, {"host_token", keys.hostToken}});
    late->reply("classroom_rejoined");
    late->send({{"action", "bind_display"}, {"classroom_code", keys.code}, {"display_token", keys.displayToken}});
    late->reply("display_bound");
    lead->send({{"action", "classroom_start_game"},
                {"classroom_code", keys.code},
                {"host_token", keys.hostToken},
                {"game_type", "snake"}});
    lin->reply("game_started");
    lin->send({{"action", "set_sync_mode"},
               {"classroom_code", keys.code},
               {"host_token", keys.hostToken + "0"},
               {"sync_mode", "locked"}});
    lin->reply("error");
    const QStringList captured = log->lines();
    log.reset();

    const QString all = captured.join(QLatin1Char('\n'));
    // The refused token is in the list too: a near miss in the log would give away nearly the
    // whole secret.
    for (const std::string& secret : {keys.hostToken, keys.hostToken + "0", keys.displayToken, seatToken}) {
        EXPECT_FALSE(all.contains(QString::fromStdString(secret))) << all.toStdString();
    }
    // With the room prefix in front, an event logged without its room does not count as found.
    const QString room = QStringLiteral("[relay] room ") + QString::fromStdString(keys.code);
    for (const char* event :
         {" pupil \"Bo\" joined", " host attached", " game started: snake", " refused set_sync_mode"}) {
        EXPECT_TRUE(all.contains(room + QLatin1String(event))) << event << "\n" << all.toStdString();
    }
}

// Small limits that a test can reach with a few sockets, on a clock that moves when the test moves
// it.
class RoomLimitsTest : public RelayFixture {
protected:
    void SetUp() override {
        autoStart = false;
        settings.maxSeats = 3;
        settings.joinsPerWindow = 5;
        settings.joinWindowMs = 10'000;
        settings.pingTimeoutMs = 60'000;
        settings.idleRoomMs = 30 * 60'000;
        startRelay();
    }
};

TEST_F(RoomLimitsTest, ARoomHoldsItsSeatLimit) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    auto a = client(), b = client(), c = client(), d = client();
    // The four joins stay below the budget of five, so the last one is refused for lack of a seat
    // and not for haste.
    EXPECT_EQ(join(*a, keys.code, "A").value("ok", false), true);
    EXPECT_EQ(join(*b, keys.code, "B").value("ok", false), true);
    EXPECT_EQ(join(*c, keys.code, "C").value("ok", false), true);
    EXPECT_EQ(join(*d, keys.code, "D").value("error", ""), "Room is full");
    EXPECT_TRUE(stateWhere(*a, [](const Json& s) { return s["max_seats"] == 3 && s["student_names"].size() == 3; }));
}

// A class behind one address (a school's NAT): the budget of the address.
class JoinBudgetTest : public RelayFixture {
protected:
    void SetUp() override {
        autoStart = false;
        // More seats than joins in the budget, so a refused pupil cannot be a matter of a full
        // room.
        settings.maxSeats = 70;
        settings.joinsPerWindow = 60;
        settings.joinWindowMs = 60'000;
        // A whole day, so that moving the clock does not drop the sockets.
        settings.pingTimeoutMs = 24 * 3600'000;
        startRelay();
    }
};

TEST_F(JoinBudgetTest, AClassBehindOneAddressJoinsAtOnceAndAFloodingDeviceIsSlowedNotTheClass) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    // One device that keeps trying: a third of the address's budget, then held back.
    auto flooder = client();
    int passed = 0;
    for (int i = 0; i < 40; ++i) {
        // A wrong code costs budget like a good one, which is what slows down guessing at codes.
        const Json r = join(*flooder, "000000", "F" + std::to_string(i));
        if (r.value("error", "") == "No room with this code") ++passed;
        else EXPECT_EQ(r.value("error", ""), "Too many attempts from this address; wait a moment and try again");
    }
    // One connection may use a third of the address's 60, so 20 tries get the normal answer and
    // the other 20 are held back.
    EXPECT_EQ(passed, 20);
    // The rest of the address's minute is the class's: every pupil is seated at once.
    std::vector<std::unique_ptr<RelayTestClient>> pupils;
    // The test moves the clock by hand, so no budget comes back during these joins, however slow
    // the machine is.
    for (int i = 0; i < 39; ++i) {
        pupils.push_back(client());
        EXPECT_EQ(join(*pupils.back(), keys.code, "P" + std::to_string(i)).value("ok", false), true) << i;
    }
    auto late = client();
    // The flooder's 20 and these 39 make 59 of 60; the refusal expected here fits if creating the
    // room took one as well.
    EXPECT_EQ(join(*late, keys.code, "Late").value("ok", true), false);
    // The budget comes back steadily, a join a second, and still not to the flooder first.
    clock.advance(1000);
    // The flooder asks first and is refused. That refusal must not use up the one join that came
    // back, or Late would fail on the next line.
    EXPECT_EQ(join(*flooder, keys.code, "F").value("ok", true), false);
    EXPECT_EQ(join(*late, keys.code, "Late").value("ok", false), true);
    // The 39 pupils and Late; the flooder has no seat.
    EXPECT_EQ(rooms->room(keys.code)->seats().size(), 40u);
}

class RoomExpiryTest : public RelayFixture {
protected:
    void SetUp() override {
        autoStart = false;
        settings.pingTimeoutMs = 24 * 3600'000;  // only the room's clock matters here
        settings.idleRoomMs = 30 * 60'000;
        // Shorter than the idle limit, so an empty seat is given up while its room is still open.
        settings.vacantSeatMs = 10 * 60'000;
        startRelay();
    }
};

TEST_F(RoomExpiryTest, ASeatLeftEmptyIsGivenUpAfterTheHoldTime) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    auto stays = client();
    join(*stays, keys.code, "A");
    {
        // The inner block ends this client's life, and its destructor aborts the socket without a
        // goodbye.
        auto leaves = client();
        join(*leaves, keys.code, "B");
        ASSERT_TRUE(stateWhere(*lead, [](const Json& s) { return s["student_names"].size() == 2; }));
    }
    // The relay must have seen the socket go before the clock moves, or the ten minutes would
    // start too late.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->peerCount() == 2; }, 5000));
    clock.advance(9 * 60'000);
    // Nine minutes in, a request from the lead brings out a new state to read the seats from.
    lead->send({{"action", "set_sync_mode"},
                {"classroom_code", keys.code},
                {"host_token", keys.hostToken},
                {"sync_mode", "active"}});
    const auto held = stateWhere(*lead, [](const Json& s) { return s["sync_mode"] == "active"; });
    ASSERT_TRUE(held);
    EXPECT_EQ((*held)["student_names"], Json::array({"A", "B"}));
    // This makes exactly ten minutes, so the hold ends when its time is reached, not after it is
    // passed.
    clock.advance(60'000);
    EXPECT_TRUE(stateWhere(*stays, [](const Json& s) { return s["student_names"] == Json::array({"A"}); }));
}

// The idle time runs from the last room request. At 40 minutes the room is open because 20 have
// passed since the request at 20; at 50 it has been idle for the full 30 and closes.
TEST_F(RoomExpiryTest, IdleRoomsExpireOnTheClockAndActivityKeepsThemOpen) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    auto pupil = client();
    join(*pupil, keys.code, "A");
    clock.advance(20 * 60'000);
    // Keep both sockets alive for the ping time-out; a room request keeps the room.
    lead->send({{"action", "set_sync_mode"},
                {"classroom_code", keys.code},
                {"host_token", keys.hostToken},
                {"sync_mode", "active"}});
    // The clock may jump only after the request has been handled, or its activity would be counted
    // at the later time.
    ASSERT_TRUE(stateWhere(*pupil, [](const Json& s) { return s["sync_mode"] == "active"; }));
    clock.advance(20 * 60'000);
    EXPECT_EQ(rooms->roomCount(), 1u);
    EXPECT_TRUE(pupil->all("classroom_closed").empty());
    clock.advance(10 * 60'000);
    // The count is read without a wait, so expiry has to be complete when advance() returns.
    EXPECT_EQ(rooms->roomCount(), 0u);
    const Json closed = pupil->reply("classroom_closed");
    EXPECT_EQ(closed.value("reason", ""), "The room closed after a long time without activity");
}

// Both sockets are 60 seconds old at the end, but the lead spoke at 30. The silent one reaches the
// limit; the lead is halfway there.
TEST_F(RoomLimitsTest, ASilentSocketIsDroppedAfterThePingTimeOutAndFreesItsSeat) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    auto silent = client();
    const std::string seatToken = join(*silent, keys.code, "A").value("seat_token", "");
    clock.advance(30'000);
    lead->send({{"action", "ping"}});
    // The pong shows that the ping was counted before the clock moves on.
    ASSERT_TRUE(lead->waitFor("pong"));
    clock.advance(30'000);
    EXPECT_TRUE(silent->waitClosed());
    EXPECT_TRUE(lead->socket().isValid());
    auto back = client();
    // With its token the pupil gets the old seat back under the same nickname, reported as
    // rejoined and not as a new join.
    EXPECT_EQ(join(*back, keys.code, "A", {{"seat_token", seatToken}}).value("rejoined", false), true);
}

}  // namespace
}  // namespace quillon::relay::test
