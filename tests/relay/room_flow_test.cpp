// A teacher's room run end to end by scripted clients: creating, joining,
// re-joining, a game with rounds, progress and scores, and closing.

#include <regex>

#include "tests/relay/relay_fixture.h"

namespace quillon::relay::test {
namespace {

using RoomFlowTest = RelayFixture;

// Drives a relay from outside, with scripted clients that send JSON frames on sockets of their own
// and check what comes back. Creating a room yields the keys the rest depends on: the code lets
// pupils join, the host token goes with the lead's requests and the display token binds a display.
// Direct answers are read by frame type, while lasting effects are looked for in the room states
// sent to members. Since sockets have no order between them, a test waits for a state showing one
// client's change before another client's step relies on it.
TEST_F(RoomFlowTest, CreateAndJoinGiveCodesTokensAndACompleteStateToEveryMember) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead, "Ms Chen", true);
    // Six digits with no leading zero, so codes run from 100000 to 999999.
    EXPECT_TRUE(std::regex_match(keys.code, std::regex("[1-9][0-9]{5}"))) << keys.code;
    EXPECT_FALSE(keys.hostToken.empty());
    EXPECT_LE(keys.hostToken.size(), 40u);
    EXPECT_TRUE(std::regex_match(keys.displayToken, std::regex("[0-9]{1,6}"))) << keys.displayToken;

    auto pupil = client();
    const Json joined = join(*pupil, keys.code, "Lin", {{"avatar_json", R"({"hair":2})"}});
    EXPECT_EQ(joined.value("ok", false), true) << joined.dump();
    EXPECT_FALSE(joined.value("seat_token", "").empty());
    // The fallback is the opposite of the expected value here and in similar checks, so a reply
    // that lacks the field fails instead of passing by default.
    EXPECT_EQ(joined.value("rejoined", true), false);

    for (auto* c : {lead.get(), pupil.get()}) {
        const auto state = stateWhere(*c, [](const Json& s) { return s["student_names"] == Json::array({"Lin"}); });
        // Has to be an ASSERT: the lines below dereference the state, which is empty when no
        // matching one came.
        ASSERT_TRUE(state) << "no state with the pupil";
        EXPECT_EQ((*state)["classroom_code"], keys.code);
        EXPECT_EQ((*state)["player_pack_ids"]["Lin"], "fox");
        // The avatar stays the text the pupil sent. A relay that parsed it into an object would
        // fail this comparison, even with the same content.
        EXPECT_EQ((*state)["player_avatars"]["Lin"], R"({"hair":2})");
        EXPECT_EQ((*state)["student_scores"]["Lin"], 0);
        EXPECT_EQ((*state)["lead"]["nickname"], "Ms Chen");
        EXPECT_EQ((*state)["lead_is_player"], true);
        EXPECT_EQ((*state)["current_game"]["type"], "idle");
        EXPECT_EQ((*state)["sync_mode"], "passive");
        EXPECT_EQ((*state)["max_seats"], 40);
        EXPECT_EQ((*state)["display_bound"], false);
        EXPECT_EQ((*state)["is_ppt_session"], false);
    }
}

// Hands out the same room code twice before a fresh one.
class RepeatingCodes : public SecretSource {
public:
    // The counter rises before the comparison, so calls 1 to 3 give 424242 and every later call
    // 515151. With one draw per attempt, the first room takes call 1, and the second draws the
    // used code on calls 2 and 3 and gets its own on call 4. There are only two codes, so a third
    // room open at the same time would find no free one.
    std::string roomCode() override { return ++calls_ <= 3 ? "424242" : "515151"; }

private:
    int calls_ = 0;
};

class RoomCodeTest : public RelayFixture {
protected:
    void SetUp() override {
        // Must come before the base SetUp, so that a relay started there already draws its codes
        // from this source.
        secrets = std::make_unique<RepeatingCodes>();
        RelayFixture::SetUp();
    }
};

TEST_F(RoomCodeTest, ACodeInUseIsNeverHandedOutAgain) {
    auto a = client();
    auto b = client();
    // The first room is still open when the second is created, which is what makes 424242 a code
    // in use.
    EXPECT_EQ(createRoom(*a).code, "424242");
    EXPECT_EQ(createRoom(*b).code, "515151");
}

// Runs a table of refused nicknames through one client that stays unseated, then lets that same
// client join, which shows that refusals do not use up the socket. The accepted names that follow
// mark the other side of each rule.
TEST_F(RoomFlowTest, NicknamesAreUniqueAndSensible) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    auto lin = client();
    ASSERT_EQ(join(*lin, keys.code, "Lin").value("ok", false), true);

    struct Case {
        // Json rather than a string, so that the table can also hold a nickname of the wrong type,
        // such as the number 7.
        Json nickname;
        const char* error;
    };
    const Case cases[] = {
        {"Lin", "Nickname already taken"},
        {"Ms Chen", "Nickname already taken"},
        // Names that read as a member's or the lead's: trimmed, then folded
        // for width, case and letters that look alike.
        {" Lin ", "Nickname already taken"},
        {"\u00a0Lin", "Nickname already taken"},
        {"lin", "Nickname already taken"},
        {"\uff2cin", "Nickname already taken"},
        {"L\u0456n", "Nickname already taken"},
        {"ms chen", "Nickname already taken"},
        {"Ms\u00a0Chen", "Nickname already taken"},
        {"Player", "\"Player\" cannot be used as a nickname"},
        {"player", "\"Player\" cannot be used as a nickname"},
        {"   ", "Nickname must not be empty"},
        {"\u3000\u00a0", "Nickname must not be empty"},
        {std::string(33, 'x'), "Nickname is too long (at most 32 characters)"},
        {"Li\nn", "Nickname must not contain control characters"},
        {"Li\xC2\x85" "n", "Nickname must not contain control characters"},
        // Characters that show nothing, or turn the text around.
        {"\u200b\u200b", "Nickname must not contain invisible characters"},
        {"Lin\u200b", "Nickname must not contain invisible characters"},
        {"\u202eMs Chen", "Nickname must not contain invisible characters"},
        {"Ms Chen\u2066", "Nickname must not contain invisible characters"},
        {"Li\u00adn", "Nickname must not contain invisible characters"},
        {"\u3164", "Nickname must not contain invisible characters"},
        {7, "\"nickname\" must be a text"},
    };
    auto other = client();
    for (const auto& c : cases) {
        // Built by hand instead of with join(), because the nickname may be something other than a
        // text.
        other->send({{"action", "join_classroom"}, {"classroom_code", keys.code}, {"nickname", c.nickname}});
        const Json r = other->reply("classroom_joined");
        EXPECT_EQ(r.value("ok", true), false) << c.nickname;
        EXPECT_EQ(r.value("error", ""), c.error) << c.nickname;
    }
    // Thirty-two characters outside the BMP still count as 32.
    std::string wide;
    // Each turn adds one character of four UTF-8 bytes, 128 bytes in all. The limit therefore
    // counts code points, not bytes or UTF-16 units, and 32 is still allowed where the 33 letters
    // above were refused.
    for (int i = 0; i < 32; ++i) wide += "\xF0\x9F\x90\xBC";
    EXPECT_EQ(join(*other, keys.code, wide).value("ok", false), true);
    // A name is seated trimmed, and names of other scripts and emoji are names.
    auto mei = client();
    EXPECT_EQ(join(*mei, keys.code, "\u3000Mei ").value("nickname", ""), "Mei");
    // The heart carries a variation selector, U+FE0F, which shows nothing by itself. It must pass
    // even though zero-width spaces are refused, or common emoji could not be used in names.
    for (const char* name : {"\u5c0f\u660e", "\u2764\ufe0f Ann", "Zo\u00eb"}) {
        auto pupil = client();
        EXPECT_EQ(join(*pupil, keys.code, name).value("ok", false), true) << name;
    }
    // Well formed, but no room can have it, since codes never start with 0.
    other->send({{"action", "join_classroom"}, {"classroom_code", "000000"}, {"nickname", "Mei"}});
    EXPECT_EQ(other->reply("classroom_joined").value("error", ""), "No room with this code");
}

TEST_F(RoomFlowTest, ARejoinWithTheSeatTokenTakesTheSeatBackAtOnceAndKeepsTheScore) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    // Score updates are refused while no game runs, so one has to be started before the 30 points
    // can count.
    startGame(*lead, keys, "snake");
    auto first = client();
    const std::string seatToken = join(*first, keys.code, "Lin").value("seat_token", "");
    first->send(
        {{"action", "classroom_score_update"}, {"classroom_code", keys.code}, {"nickname", "Lin"}, {"delta", 30}});
    // Waits until the points are in the room before another socket asks for the seat; otherwise
    // the takeover could overtake the score.
    ASSERT_TRUE(stateWhere(*lead, [](const Json& s) { return s["student_scores"].value("Lin", 0) == 30; }));

    // The old socket is still open: without the token the seat stays taken.
    auto second = client();
    EXPECT_EQ(join(*second, keys.code, "Lin").value("error", ""), "Nickname already taken");
    EXPECT_EQ(join(*second, keys.code, "Lin", {{"seat_token", "not-the-token"}}).value("error", ""),
              "Nickname already taken");

    const Json back = join(*second, keys.code, "Lin", {{"seat_token", seatToken}});
    EXPECT_EQ(back.value("ok", false), true) << back.dump();
    EXPECT_EQ(back.value("rejoined", false), true);
    // Taking the seat over closes the socket that held it, so a seat never answers to two devices.
    EXPECT_TRUE(first->waitClosed());
    // Any state will do: the refused joins seated this client nowhere, so the first state it gets
    // already follows the takeover.
    const auto state = stateWhere(*second, [](const Json&) { return true; });
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)["student_names"], Json::array({"Lin"}));
    EXPECT_EQ((*state)["student_scores"]["Lin"], 30);
    // The seat now answers to the new socket only.
    second->send(
        {{"action", "classroom_score_update"}, {"classroom_code", keys.code}, {"nickname", "Lin"}, {"delta", 5}});
    EXPECT_TRUE(stateWhere(*lead, [](const Json& s) { return s["student_scores"].value("Lin", 0) == 35; }));
}

TEST_F(RoomFlowTest, AGameRunsFromStartThroughRoundsAndScoresToTheSortedLeaderboard) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead, "Ms Chen", true);
    auto lin = client();
    auto mei = client();
    join(*lin, keys.code, "Lin");
    join(*mei, keys.code, "Mei");
    // Takes the frame by value and returns it with the room code and host token added, so each
    // lead request below states only what is particular to it.
    auto leadFrame = [&](Json f) {
        f["classroom_code"] = keys.code;
        f["host_token"] = keys.hostToken;
        return f;
    };

    lead->send(leadFrame({{"action", "classroom_start_game"},
                          {"game_type", "flip_game"},
                          {"config", {{"hostLesson", {{"lesson", "3"}}}}}}));
    for (auto* c : {lead.get(), lin.get(), mei.get()}) {
        const Json started = c->reply("game_started");
        EXPECT_EQ(started["game_type"], "flip_game");
        EXPECT_EQ(started["config"]["hostLesson"]["lesson"], "3");
        EXPECT_TRUE(stateWhere(*c, [](const Json& s) {
            return s["current_game"]["type"] == "flip_game" && s["current_game"]["status"] == "active";
        }));
    }

    // The lead's round reaches everybody, the lead included, marked as the host's.
    lead->send(leadFrame({{"action", "classroom_game_event"},
                          {"event", "round_data"},
                          {"data", {{"round_index", 0}, {"cards", {1, 2}}}},
                          {"to", "all"}}));
    // The event above is a message passed on once, while this request writes into the room's own
    // state, where last_round stays until the next game clears it.
    lead->send(leadFrame({{"action", "classroom_game_state"}, {"state", {{"last_round", {{"round_index", 0}}}}}}));
    for (auto* c : {lead.get(), lin.get(), mei.get()}) {
        const auto round = c->waitFor("classroom_game_event", [](const Json& f) { return f["event"] == "round_data"; });
        ASSERT_TRUE(round);
        // The lead's frame names no sender. The relay fills in "from" and "from_host" itself, from
        // what it knows of the socket.
        EXPECT_EQ((*round)["from"], "Ms Chen");
        EXPECT_EQ((*round)["from_host"], true);
        EXPECT_EQ((*round)["data"]["cards"], Json::array({1, 2}));
        EXPECT_TRUE(stateWhere(*c, [](const Json& s) { return s["current_game"]["state"].contains("last_round"); }));
    }

    // Deltas are clamped to the bound, both ways.
    for (int delta : {250, 7}) {
        // 250 counts as 100, and 7 is within the bound, so Lin ends at 107.
        lin->send({{"action", "classroom_score_update"},
                   {"classroom_code", keys.code},
                   {"nickname", "Lin"},
                   {"delta", delta}});
    }
    // Counts as -100, and the 150 after it as +100, which brings Mei back to 0. Totals may go
    // below zero on the way: a floor at zero would leave her with 100.
    mei->send(
        {{"action", "classroom_score_update"}, {"classroom_code", keys.code}, {"nickname", "Mei"}, {"delta", -900}});
    mei->send(
        {{"action", "classroom_score_update"}, {"classroom_code", keys.code}, {"nickname", "Mei"}, {"delta", 150}});
    lead->send(leadFrame({{"action", "classroom_lead_score"}, {"delta", 40}}));
    // The scores came over three sockets, so all of them must have landed before the game is
    // ended, or the leaderboard could be missing some.
    ASSERT_TRUE(stateWhere(*lead, [](const Json& s) {
        return s["student_scores"]["Lin"] == 107 && s["student_scores"]["Mei"] == 0 && s["lead"]["score"] == 40;
    }));

    lead->send(leadFrame({{"action", "classroom_end_game"}}));
    for (auto* c : {lead.get(), lin.get(), mei.get()}) {
        const Json ended = c->reply("game_ended");
        // Arrays compare in order, so this checks the ranking too: 107, 40, 0. The lead is ranked
        // among the pupils, as the room was created with the lead playing.
        EXPECT_EQ(ended["leaderboard"], Json::parse(R"([
            {"nickname":"Lin","score":107,"is_lead":false},
            {"nickname":"Ms Chen","score":40,"is_lead":true},
            {"nickname":"Mei","score":0,"is_lead":false}])"));
    }

    // The next game starts everyone from zero.
    lead->send(leadFrame({{"action", "classroom_restart_game"}, {"game_type", "flip_game"}}));
    const auto restarted = lin->reply("game_started");
    EXPECT_EQ(restarted["config"]["hostLesson"]["lesson"], "3");
    EXPECT_TRUE(stateWhere(*lin, [](const Json& s) {
        return s["current_game"]["status"] == "active" && s["student_scores"]["Lin"] == 0 && s["lead"]["score"] == 0 &&
               s["current_game"]["state"].empty();
    }));
}

TEST_F(RoomFlowTest, LeadSettingsReachEveryoneInTheNextState) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    auto lin = client();
    join(*lin, keys.code, "Lin");
    lead->send({{"action", "set_sync_mode"},
                {"classroom_code", keys.code},
                {"host_token", keys.hostToken},
                {"sync_mode", "locked"}});
    lead->send({{"action", "set_lead_player"},
                {"classroom_code", keys.code},
                {"host_token", keys.hostToken},
                {"lead_is_player", true},
                {"lead_nickname", "Teacher Chen"},
                {"lead_pack_id", "owl"}});
    // One predicate covers both requests, so a state sent between the two is passed over.
    EXPECT_TRUE(stateWhere(*lin, [](const Json& s) {
        return s["sync_mode"] == "locked" && s["lead_is_player"] == true && s["lead"]["nickname"] == "Teacher Chen" &&
               s["lead"]["pack_id"] == "owl";
    }));
    // A lead nickname that a pupil holds is refused.
    lead->send({{"action", "set_lead_player"},
                {"classroom_code", keys.code},
                {"host_token", keys.hostToken},
                {"lead_is_player", true},
                {"lead_nickname", "Lin"}});
    // The refusal comes as a general "error" frame, not as a reply type of its own.
    EXPECT_EQ(lead->reply("error").value("error", ""), "Nickname already taken");
}

TEST_F(RoomFlowTest, AnAttachedControllerAndTheDisplayTakePartInTheRoom) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    auto controller = client();
    // A wrong token is refused without costing the connection: the same socket tries again with
    // the right one and gets in.
    controller->send({{"action", "rejoin_classroom"}, {"classroom_code", keys.code}, {"host_token", "wrong"}});
    EXPECT_EQ(controller->reply("classroom_rejoined").value("error", ""), "Wrong host token");
    controller->send({{"action", "rejoin_classroom"}, {"classroom_code", keys.code}, {"host_token", keys.hostToken}});
    EXPECT_EQ(controller->reply("classroom_rejoined").value("ok", false), true);

    auto display = client();
    // Seven digits, while a display token has at most six, so this can never be the right PIN by
    // chance.
    display->send({{"action", "bind_display"}, {"classroom_code", keys.code}, {"display_token", "0000000"}});
    EXPECT_EQ(display->reply("display_bound").value("error", ""), "Wrong display PIN");
    display->send({{"action", "bind_display"}, {"classroom_code", keys.code}, {"display_token", keys.displayToken}});
    EXPECT_EQ(display->reply("display_bound").value("ok", false), true);
    EXPECT_TRUE(stateWhere(*controller, [](const Json& s) { return s["display_bound"] == true; }));

    controller->send({{"action", "display_command"},
                      {"classroom_code", keys.code},
                      {"host_token", keys.hostToken},
                      {"command", {{"type", "slide.next"}}}});
    const Json command = display->reply("display_command");
    // The command object arrives just as the controller sent it, with nothing added inside.
    EXPECT_EQ(command["command"], Json({{"type", "slide.next"}}));

    // Events for the host reach both host sockets, not the display.
    auto lin = client();
    join(*lin, keys.code, "Lin");
    lin->send({{"action", "classroom_game_event"},
               {"classroom_code", keys.code},
               {"event", "presentation_mcq_answer"},
               {"data", {{"answer", 2}}},
               {"to", "host"}});
    for (auto* c : {lead.get(), controller.get()}) {
        const auto answer = c->waitFor("classroom_game_event");
        ASSERT_TRUE(answer);
        EXPECT_EQ((*answer)["from"], "Lin");
        EXPECT_EQ((*answer)["from_host"], false);
    }
    // Destroying the client drops its socket. No unbind request is sent, so the relay has to
    // notice the loss and clear display_bound by itself.
    display.reset();
    EXPECT_TRUE(stateWhere(*lead, [](const Json& s) { return s["display_bound"] == false; }));
    // Checked last, when both host sockets have long had the event, so an echo to the sender would
    // have had time to arrive.
    EXPECT_TRUE(lin->all("classroom_game_event").empty());
}

TEST_F(RoomFlowTest, ClosingTheRoomTellsEveryMemberAndForgetsTheCode) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    auto lin = client();
    join(*lin, keys.code, "Lin");
    lead->send({{"action", "close_classroom"}, {"classroom_code", keys.code}, {"host_token", keys.hostToken}});
    for (auto* c : {lead.get(), lin.get()})
        EXPECT_EQ(c->reply("classroom_closed").value("reason", ""), "The teacher closed the room");
    // Lin's socket outlives the room and can still ask. The code is gone for former members as
    // well, so having held a seat does not help.
    EXPECT_EQ(join(*lin, keys.code, "Lin").value("error", ""), "No room with this code");
}

}  // namespace
}  // namespace quillon::relay::test
