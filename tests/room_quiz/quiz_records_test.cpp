// Reading the quiz's state frames: defaults for what is missing or null,
// and a whole frame dropped for any key of the wrong kind.

#include "app/custom_code/actions/classroom_game/classroom_game_records.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// The explicit null for "question" must behave like a key that is absent, and the session code
// comes from the second argument because this frame carries none.
TEST(QuizRecordsTest, MissingAndNullKeysTakeTheirDefaults) {
    const auto empty = ClassroomSessionState::fromJson(Json{{"type", "state"}, {"question", nullptr}},
                                                       QStringLiteral("123456"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, ClassroomGameStatus::waiting);
    EXPECT_EQ(empty->sessionCode, QStringLiteral("123456"));
    // 0 is a real index for both questions and answers (the full frame below sends my_answer_index
    // 0), so absence has to be -1; a default of 0 would read as the first option having been
    // chosen.
    EXPECT_EQ(empty->questionIndex, -1);
    EXPECT_EQ(empty->playerCount, 0);
    EXPECT_EQ(empty->myAnswerIndex, -1);
    EXPECT_EQ(empty->updatedAt, 0);
    EXPECT_FALSE(empty->question);
    EXPECT_FALSE(empty->countdownRemaining);  // none, not 0
    EXPECT_TRUE(empty->leaderboard.empty());
    EXPECT_TRUE(empty->answerDistribution.isEmpty());
    EXPECT_TRUE(empty->playerAvatars.isEmpty());

    const auto q = ClassroomQuestion::fromJson(Json::object());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->index, 0);
    EXPECT_EQ(q->total, 1);
    EXPECT_EQ(q->type, QStringLiteral("charToPinyin"));
    EXPECT_EQ(q->correctIndex, -1);
    // The text under swap_cards does not reject the entry, unlike a wrong kind under the keys
    // listed in the last test.
    const auto e = LeaderboardEntry::fromJson(Json{{"swap_cards", "any"}});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->score, 0);
    EXPECT_FALSE(e->answered);
}

TEST(QuizRecordsTest, AFullFrameReadsEveryField) {
    // Several values are picked to catch a shortcut: session_code differs from the code passed in,
    // countdown_remaining is 0 rather than absent, updated_at exceeds 32 bits, and Bo's entry
    // leaves out "answered" and "swap_cards". The avatar is escaped JSON text, so it arrives as a
    // string and not as a nested object.
    const Json frame = Json::parse(R"({"type":"state","session_code":"999999","status":"reveal","title":"Tones",
        "question_index":2,"player_count":3,"answered_count":2,
        "question":{"index":2,"total":5,"zi":"妈","pinyin":"ma1","translation":"mother","type":"toneSelect",
                    "options":["1","2","3","4"],"correct_index":0},
        "leaderboard":[{"nickname":"Lin","score":30,"answered":true,"swap_cards":1},{"nickname":"Bo","score":0}],
        "my_answer_index":0,"updated_at":1734300000000,"countdown_remaining":0,"answer_distribution":[2,0,0,0],
        "player_names":["Lin","Bo","Mei"],"player_avatars":{"Lin":"{\"hair\":2}"}})");
    const auto s = ClassroomSessionState::fromJson(frame, QStringLiteral("123456"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->status, ClassroomGameStatus::reveal);
    EXPECT_EQ(s->sessionCode, QStringLiteral("123456"));  // the client's, not the frame's
    EXPECT_EQ(s->question->zi, QStringLiteral("妈"));
    EXPECT_EQ(s->question->options.size(), 4);
    EXPECT_EQ(s->leaderboard.size(), 2u);
    EXPECT_EQ(s->leaderboard[0].score, 30);
    EXPECT_TRUE(s->leaderboard[0].answered);
    EXPECT_EQ(s->updatedAt, 1734300000000);
    // An empty optional never equals 0, so this also proves that a countdown of zero is kept as a
    // value.
    EXPECT_EQ(s->countdownRemaining, 0);
    EXPECT_EQ(s->answerDistribution, (QList<int>{2, 0, 0, 0}));
    EXPECT_EQ(s->playerNames, (QStringList{"Lin", "Bo", "Mei"}));
    EXPECT_EQ(s->playerAvatars.value(QStringLiteral("Lin")), QStringLiteral(R"({"hair":2})"));
}

// The match is exact and case-sensitive. "notFound" reads as waiting too, although the enum has a
// notFound value that the flow tests push directly.
TEST(QuizRecordsTest, StatusTextsOutsideTheFourReadAsWaiting) {
    const std::pair<const char*, ClassroomGameStatus> cases[] = {
        {"waiting", ClassroomGameStatus::waiting}, {"active", ClassroomGameStatus::active},
        {"reveal", ClassroomGameStatus::reveal},   {"ended", ClassroomGameStatus::ended},
        {"notFound", ClassroomGameStatus::waiting}, {"ENDED", ClassroomGameStatus::waiting},
    };
    for (const auto& [text, status] : cases) {
        const auto s = ClassroomSessionState::fromJson(Json{{"status", text}}, QString());
        ASSERT_TRUE(s) << text;
        EXPECT_EQ(s->status, status) << text;
    }
}

TEST(QuizRecordsTest, AKeyOfTheWrongKindDropsTheWholeFrame) {
    // Besides plain type mismatches, the list holds numbers that cannot be taken as they are: 2.5
    // is fractional, and 18446744073709551615 is above the signed 64-bit maximum. Nested faults
    // count as well: one null option or one textual score refuses the frame around it.
    const Json cases[] = {
        {{"status", 1}},
        {{"question_index", "2"}},
        {{"player_count", 2.5}},
        {{"countdown_remaining", 1e12}},
        {{"updated_at", 18446744073709551615u}},
        {{"question", "Q1"}},
        {{"question", {{"options", {"a", nullptr}}}}},
        {{"leaderboard", {{{"nickname", "Lin"}, {"score", "10"}}}}},
        {{"leaderboard", {"Lin"}}},
        {{"answer_distribution", {1, "2"}}},
        {{"player_names", "Lin"}},
        {{"player_avatars", {{"Lin", Json::object()}}}},
        {{"my_answer_index", true}},
    };
    // The failing frame is printed as JSON, since the cases carry no names.
    for (const Json& c : cases) {
        EXPECT_FALSE(ClassroomSessionState::fromJson(c, QStringLiteral("123456"))) << c.dump();
    }
}

}  // namespace
}  // namespace quillon
