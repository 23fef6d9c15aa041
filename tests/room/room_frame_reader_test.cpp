// Reading room states and game starts, the nesting cap on frames, and the
// request frames' keys.

#include "app/custom_code/games/room/room_frame_reader.h"
#include "app/custom_code/games/room/room_requests.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Feeds literal JSON to the room frame parsers and checks the C++ values that come out, then goes
// the other way and checks the text of outgoing requests. State tests go through read(), which
// parses the JSON, hands it to readClassroomState with the client's own code and records a failure
// if the state is refused. Tests that expect a refusal call readClassroomState directly, since
// read() would fail them. The tests share no state and can run in any order.
ClassroomState read(const char* json, std::optional<QString> code = std::nullopt) {
    const auto state = readClassroomState(Json::parse(json), code);
    EXPECT_TRUE(state) << json;
    // EXPECT_TRUE lets the test go on after a refusal, so a default state stands in here and the
    // caller can still read its fields.
    return state.value_or(ClassroomState{});
}

TEST(RoomFrameReaderTest, AnEmptyStateGivesTheDefaultsAndTheClientsOwnCode) {
    const ClassroomState s = read("{}", QStringLiteral("123456"));
    EXPECT_EQ(s.classroomCode, QStringLiteral("123456"));
    EXPECT_TRUE(s.students.isEmpty());
    EXPECT_FALSE(s.lead);
    EXPECT_FALSE(s.leadIsPlayer);
    EXPECT_EQ(s.currentGame.type, QStringLiteral("idle"));
    EXPECT_EQ(s.currentGame.status, QStringLiteral("idle"));
    EXPECT_FALSE(s.currentGame.isActive());
    EXPECT_EQ(s.syncMode, SyncMode::passive);
    EXPECT_FALSE(s.maxSeats);
    EXPECT_FALSE(s.displayBound);
    EXPECT_FALSE(s.presentation);
    EXPECT_FALSE(s.isPptSession);
    // With no code in the JSON and none from the client the state is still accepted. QString's ==
    // treats null and empty alike, so this does not tell them apart.
    EXPECT_EQ(read("{}").classroomCode, QString());
}

TEST(RoomFrameReaderTest, AFullStateReadsEveryPartAndListsThePlayingLeadFirst) {
    const ClassroomState s = read(R"({
        "classroom_code": "654321", "student_names": ["Ann", "Bo"],
        "player_pack_ids": {"Ann": "fox"}, "player_avatars": {"Bo": "{\"hat\":1}"}, "student_scores": {"Bo": 12},
        "lead": {"nickname": "Ms Chen", "pack_id": "owl", "score": 3}, "lead_is_player": true,
        "current_game": {"type": "quiz", "status": "active", "config": {"session_code": "Q1", "n": 3.0},
                         "state": {"last_round": {"i": 2}}},
        "sync_mode": "locked", "max_seats": 0, "display_bound": true, "is_ppt_session": true,
        "presentation": {"name": "Lesson 3", "slideNumber": 4, "totalSlides": 9, "slideshowRunning": true,
                         "activityTypes": ["mcq", 7], "gameTypes": []}})");
    EXPECT_EQ(s.classroomCode, QStringLiteral("654321"));
    // ASSERT stops the test here, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(s.students.size(), 2);
    // student_names gives the seats and their order; the other maps are looked up by name. Ann is
    // missing from student_scores and player_avatars, so she gets 0 and no avatar.
    EXPECT_EQ(s.students[0], (ClassroomStudent{QStringLiteral("Ann"), QStringLiteral("fox"), std::nullopt, 0}));
    // Bo has no entry in player_pack_ids, so his pack falls back to panda. His avatar stays the
    // JSON text it came as.
    EXPECT_EQ(s.students[1],
              (ClassroomStudent{QStringLiteral("Bo"), QStringLiteral("panda"), QStringLiteral("{\"hat\":1}"), 12}));
    EXPECT_TRUE(s.currentGame.isActive());
    EXPECT_EQ(s.currentGame.sessionCode, QStringLiteral("Q1"));
    // The session code is copied out of the config, not moved, so it must still be in here.
    EXPECT_EQ(s.currentGame.config.dump(), R"({"session_code":"Q1","n":3.0})");  // order and 3.0 kept
    EXPECT_EQ(s.currentGame.state["last_round"]["i"], 2);
    EXPECT_EQ(s.syncMode, SyncMode::locked);
    EXPECT_EQ(s.maxSeats, 0);
    EXPECT_TRUE(s.displayBound && s.isPptSession && s.leadIsPlayer);
    ASSERT_TRUE(s.presentation);
    EXPECT_EQ(s.presentation->slideNumber, 4);
    // A number in this list becomes its text, 7 giving "7", while a number among student_names
    // makes the whole state unusable.
    EXPECT_EQ(s.presentation->activityTypes, (QStringList{QStringLiteral("mcq"), QStringLiteral("7")}));

    // lead_is_player is true, so the lead is put before the two students: 1 + 2 = 3 players, with
    // Bo moving from index 1 to 2.
    const QList<RoomPlayer> players = s.gamePlayers();
    ASSERT_EQ(players.size(), 3);
    EXPECT_EQ(players[0], (RoomPlayer{QStringLiteral("Ms Chen"), QStringLiteral("owl"), QString(), 3, true}));
    EXPECT_EQ(players[2].nickname, QStringLiteral("Bo"));
    EXPECT_FALSE(players[2].isLead);
}

TEST(RoomFrameReaderTest, LooseValuesFallBackWhereTheProtocolSaysSo) {
    struct Case {
        const char* json;
        std::function<bool(const ClassroomState&)> holds;
    };
    // Each state here must be accepted and show its fallback. In the first, the blank nickname
    // leaves no lead, so gamePlayers() holds Ann alone although lead_is_player is true. The flags
    // take neither the text "true" nor the number 1 for true.
    const Case cases[] = {
        {R"({"lead": {"nickname": ""}, "lead_is_player": true, "student_names": ["Ann"]})",
         [](const ClassroomState& s) { return !s.lead && s.gamePlayers().size() == 1; }},
        {R"({"lead": {"pack_id": "owl"}})", [](const ClassroomState& s) { return !s.lead; }},
        {R"({"lead": "Ms Chen"})", [](const ClassroomState& s) { return !s.lead; }},
        {R"({"sync_mode": "LOCKED"})", [](const ClassroomState& s) { return s.syncMode == SyncMode::passive; }},
        {R"({"sync_mode": "sideways"})", [](const ClassroomState& s) { return s.syncMode == SyncMode::passive; }},
        {R"({"lead_is_player": "true", "display_bound": 1})",
         [](const ClassroomState& s) { return !s.leadIsPlayer && !s.displayBound; }},
        {R"({"current_game": {"type": "idle", "status": "active"}})",
         [](const ClassroomState& s) { return !s.currentGame.isActive(); }},
        {R"({"current_game": {"type": "quiz", "status": "ended"}})",
         [](const ClassroomState& s) { return !s.currentGame.isActive(); }},
        {R"({"presentation": 3, "max_seats": null})",
         [](const ClassroomState& s) { return !s.presentation && !s.maxSeats; }},
    };
    for (const Case& c : cases) {
        // The predicates give only a bool, so the trace names the JSON that failed.
        SCOPED_TRACE(c.json);
        EXPECT_TRUE(c.holds(read(c.json)));
    }
}

TEST(RoomFrameReaderTest, AValueOfTheWrongKindMakesTheWholeStateUnusable) {
    // Unlike an unknown value of the right kind, a wrong kind is not replaced by a default:
    // sync_mode "sideways" reads as passive, but sync_mode true refuses the state. Fractions count
    // as a wrong kind for scores and seats.
    for (const char* json : {
             R"({"student_names": ["Ann", 7]})",
             R"({"student_names": "Ann"})",
             R"({"student_names": ["Ann"], "student_scores": {"Ann": 1.5}})",
             R"({"student_names": ["Ann"], "player_pack_ids": {"Ann": 3}})",
             R"({"player_avatars": []})",
             R"({"current_game": {"config": "quiz"}})",
             R"({"current_game": {"type": 3}})",
             R"({"current_game": []})",
             R"({"lead": {"nickname": "Ms Chen", "score": "3"}})",
             R"({"presentation": {"slideNumber": "4"}})",
             R"({"presentation": {"gameTypes": "flip"}})",
             R"({"max_seats": 40.5})",
             R"({"classroom_code": 123456})",
             R"({"sync_mode": true})",
         }) {
        // A fallback code is passed, yet the numeric classroom_code is still refused: the fallback
        // serves a missing key, not a bad one.
        EXPECT_FALSE(readClassroomState(Json::parse(json), QStringLiteral("1"))) << json;
    }
}

TEST(RoomFrameReaderTest, GameStartsAndFramesAreReadWithoutTrustingThePeer) {
    EXPECT_EQ(readGameStartEvent(Json::parse(R"({"type":"game_started"})")),
              (GameStartEvent{QStringLiteral("whack_bunny"), QString()}));
    EXPECT_EQ(readGameStartEvent(Json::parse(R"({"game_type":"quiz","config":{"session_code":"Q9"}})")),
              (GameStartEvent{QStringLiteral("quiz"), QStringLiteral("Q9")}));
    // A game start has no refusal: a game_type or config of the wrong kind falls back as if it
    // were missing.
    EXPECT_EQ(readGameStartEvent(Json::parse(R"({"game_type":5,"config":"x"})")).gameType,
              QStringLiteral("whack_bunny"));

    // The outer object is one level, so depth - 1 arrays go inside it: nested(3) gives {"a":[[]]}.
    // The depth must be at least 1, as depth - 1 is used as a string length.
    const auto nested = [](int depth) {
        return QString::fromStdString("{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}");
    };
    // The cap is inclusive: a frame exactly this deep is read, and one level more is refused.
    EXPECT_TRUE(decodeRoomFrame(nested(kMaxRoomFrameDepth)));
    EXPECT_FALSE(decodeRoomFrame(nested(kMaxRoomFrameDepth + 1)));
    EXPECT_FALSE(decodeRoomFrame(nested(200000)));
    // Brackets inside texts (escaped quotes too) are not nesting.
    EXPECT_TRUE(decodeRoomFrame(QString::fromStdString(R"({"a":"\")" + std::string(100, '[') + "\"}")));
    // Valid JSON is not enough, as a frame must be an object at the top.
    EXPECT_FALSE(decodeRoomFrame(QStringLiteral("[]")));
    EXPECT_FALSE(decodeRoomFrame(QStringLiteral("{\"a\":1} x")));
}

TEST(RoomRequestsTest, OptionalKeysAreWrittenOnlyWhenGiven) {
    namespace rq = room_requests;
    const QString code = QStringLiteral("123456");
    // Comparing the dumped text also pins the order of the keys, so reordering them in the builder
    // fails here.
    EXPECT_EQ(rq::joinClassroom(code, QStringLiteral("Ann"), QStringLiteral("fox"), std::nullopt).dump(),
              R"({"action":"join_classroom","classroom_code":"123456","nickname":"Ann","mascot_pack_id":"fox"})");
    EXPECT_EQ(rq::joinClassroom(code, QStringLiteral("Ann"), std::nullopt, QStringLiteral("{}")).dump(),
              R"({"action":"join_classroom","classroom_code":"123456","nickname":"Ann","avatar_json":"{}"})");
    // The last argument, 10, leaves no key in the frame of this incorrect tap.
    EXPECT_EQ(
        rq::bunnyTap(code, QStringLiteral("Ann"), false, 2, 10).dump(),
        R"({"action":"classroom_bunny_tap","classroom_code":"123456","nickname":"Ann","is_correct":false,"round_index":2})");
    EXPECT_EQ(
        rq::gameEvent(code, std::nullopt, QStringLiteral("shared_progress"), Json::object(), QStringLiteral("all"))
            .contains("host_token"),
        false);
    EXPECT_EQ(
        rq::gameEvent(code, QStringLiteral("t"), QStringLiteral("round_end"), Json::object(), QStringLiteral("all"))
            .value("host_token", ""),
        "t");
    rq::CreateRequest create;
    create.hostName = QStringLiteral("Ms Chen");
    create.debug = true;
    create.leadPackId = QStringLiteral("panda");
    create.leadAvatarJson = QStringLiteral("{}");
    // plan and lead_is_player were not set above but are written all the same, as "" and false.
    EXPECT_EQ(
        rq::createClassroom(create).dump(),
        R"({"action":"create_classroom","host_name":"Ms Chen","plan":"","lead_is_player":false,"debug":true,"lead_pack_id":"panda","lead_avatar_json":"{}"})");
    // A lead request's own keys cannot be overwritten by the caller's.
    EXPECT_EQ(
        rq::leadRequest("classroom_bunny_round", code, QStringLiteral("t"), Json{{"host_token", "x"}, {"r", 1}}).dump(),
        R"({"action":"classroom_bunny_round","classroom_code":"123456","host_token":"t","r":1})");
}

}  // namespace
}  // namespace quillon
