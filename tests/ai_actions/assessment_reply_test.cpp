// The one reader of the AI's scoring and correction replies, case by case:
// every screen accepts exactly the replies accepted here.

#include "app/backend/config/online_service_text.h"
#include "app/custom_code/actions/ai/assessment_reply.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {
namespace {

// Puts the text where the reader looks for it, as the content of the message in the first choice.
// The extra pair of braces around the message object is what makes nlohmann build choices as a
// list holding one object. A status other than 200 becomes HttpError but keeps the content, so an
// error case can carry perfectly readable scores.
ApiCallResponse reply(const char* content, int status = 200) {
    ApiCallResponse r;
    r.statusCode = status;
    r.status = status == 200 ? ApiCallStatus::Success : ApiCallStatus::HttpError;
    r.jsonBody = {{"choices", {{{"message", {{"content", content}}}}}}};
    return r;
}

// One row of the table. A row with scores expects success and AiActionFailure::None; a row with
// nullopt expects a refusal with the given failure. The name becomes part of the generated test's
// name, so it must be unique and fit an identifier.
struct ReplyCase {
    const char* name;
    ApiCallResponse response;
    AiActionFailure failure;
    // The scores read, when it is an assessment: content, expression, fluency, overall.
    std::optional<std::array<double, 4>> scores;
};

class AssessmentReplyReader : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(AssessmentReplyReader, ReadsOneReply) {
    const ReplyCase& c = GetParam();
    const auto result = readAssessmentReply(c.response, QStringLiteral("a.wav"), QStringLiteral("答案"));
    EXPECT_EQ(result.failure, c.failure);
    // This asserts instead of expecting, because the lines below dereference result.value and must
    // not run after a wrong outcome.
    ASSERT_EQ(result.ok(), c.scores.has_value());
    // A refusal must explain itself in both languages, whatever its kind.
    if (!c.scores) {
        EXPECT_FALSE(result.message.isEmpty());
        EXPECT_FALSE(result.messageChinese.isEmpty());
        return;
    }
    const StudentResultStruct& r = *result.value;
    EXPECT_EQ(r.fileName(), QStringLiteral("a.wav"));
    EXPECT_EQ(r.inputText(), QStringLiteral("答案"));
    EXPECT_EQ(r.scoreContent(), (*c.scores)[0]);
    EXPECT_EQ(r.scoreExpression(), (*c.scores)[1]);
    EXPECT_EQ(r.scoreFluency(), (*c.scores)[2]);
    EXPECT_EQ(r.scoreOverall(), (*c.scores)[3]);
}

// Sets the status alone, so the reader has to recognise it without a body.
ApiCallResponse notConfigured() {
    ApiCallResponse r;
    r.status = ApiCallStatus::NotConfigured;
    return r;
}

// Starts from a successful 200 reply and swaps only its body, so a refusal can come from nothing
// but the body's shape.
ApiCallResponse withBody(nlohmann::ordered_json body) {
    ApiCallResponse r = reply("");
    r.jsonBody = std::move(body);
    return r;
}

using Scores = std::array<double, 4>;

// A score may be a number or text such as "7/10", which reads as 7; spaces are allowed, so " 8 /
// 10 " reads as 8, but true and "7分" are refused. A missing fluency counts as 0, while a missing
// overall makes the reply unreadable. Scores are not checked against each other: 8, 7 and 6 pass
// with an overall of 15. ServerError carries complete scores and is still refused, so a failed
// status outweighs readable content.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssessmentReplyReader,
    ::testing::Values(
        ReplyCase{"AllScores",
                  reply(R"({"score-content": 8, "score-expression": 7, "score-fluency": 6, "score-overall": 15,)"
                        R"( "remarks": "Good", "remarks-Chinese": "好"})"),
                  AiActionFailure::None, Scores{8, 7, 6, 15}},
        ReplyCase{"ProseAndFence",
                  reply("好的：\n```json\n{\"score-content\": \"7/10\", \"score-expression\": \" 8 / 10 \","
                        " \"score-overall\": 15}\n```\n谢谢"),
                  AiActionFailure::None, Scores{7, 8, 0, 15}},
        ReplyCase{"NoFluency", reply(R"({"score-content": 4, "score-expression": 3, "score-overall": 7})"),
                  AiActionFailure::None, Scores{4, 3, 0, 7}},
        ReplyCase{"NoOverall", reply(R"({"score-content": 4, "score-expression": 3})"),
                  AiActionFailure::UnreadableReply, std::nullopt},
        ReplyCase{"RemarksOnly", reply(R"({"remarks": "Nice", "remarks-Chinese": "好"})"),
                  AiActionFailure::UnreadableReply, std::nullopt},
        ReplyCase{"ScoreAsFlag", reply(R"({"score-content": true, "score-expression": 3, "score-overall": 7})"),
                  AiActionFailure::UnreadableReply, std::nullopt},
        ReplyCase{"ScoreWithUnit", reply(R"({"score-content": 4, "score-expression": 3, "score-overall": "7分"})"),
                  AiActionFailure::UnreadableReply, std::nullopt},
        ReplyCase{"List", reply("[8, 7, 15]"), AiActionFailure::UnreadableReply, std::nullopt},
        ReplyCase{"Prose", reply("I cannot score this answer."), AiActionFailure::UnreadableReply, std::nullopt},
        ReplyCase{"NoChoices", withBody({{"choices", nlohmann::ordered_json::array()}}),
                  AiActionFailure::UnreadableReply, std::nullopt},
        ReplyCase{"ServerError", reply(R"({"score-content": 8, "score-expression": 7, "score-overall": 15})", 500),
                  AiActionFailure::ServiceError, std::nullopt},
        ReplyCase{"NotSetUp", notConfigured(), AiActionFailure::NotConfigured, std::nullopt}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST(AssessmentReplyReaderMessages, NotSetUpSaysSoInBothLanguagesWithoutInvitingARetry) {
    const auto result = readAssessmentReply(notConfigured(), {}, {});
    // The expected wording comes from the shared configuration text, so the reader must pass it on
    // unchanged in both languages.
    const config::BilingualText text = config::notSetUpText(config::OnlineService::AiScoring);
    EXPECT_EQ(result.message, text.english);
    EXPECT_EQ(result.messageChinese, text.chinese);
    EXPECT_FALSE(result.message.contains(QStringLiteral("try again")));
    EXPECT_TRUE(result.message.contains(QStringLiteral("not set up on this computer")));
}

// An object without corrected_text gives an empty text, whereas a reply without JSON is a failure.
// The 502 case holds a usable text and must still fail.
TEST(CorrectionReplyReader, GivesTheCorrectedTextOrWhyNot) {
    EXPECT_EQ(readCorrectionReply(reply(R"({"corrected_text": "你好。"})")).value, QStringLiteral("你好。"));
    EXPECT_EQ(readCorrectionReply(reply(R"({"other": 1})")).value, QString());
    EXPECT_EQ(readCorrectionReply(reply("no json")).failure, AiActionFailure::UnreadableReply);
    EXPECT_EQ(readCorrectionReply(reply(R"({"corrected_text": "x"})", 502)).failure, AiActionFailure::ServiceError);
    EXPECT_EQ(readCorrectionReply(notConfigured()).failure, AiActionFailure::NotConfigured);
}

}  // namespace
}  // namespace quillon
