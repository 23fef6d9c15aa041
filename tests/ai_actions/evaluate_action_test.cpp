/*
 * Runs the scoring action against a fake DeepSeek server and checks both directions: the prompt
 * and key that go out, and the result or failure that comes back. The fixture holds the pupil's
 * level, the keys, the settings and a timer that records pauses, and env() hands them to the
 * action. evaluateAnswer reports why a call failed, while evaluateAction reduces a failure to
 * nullopt. Tests change the fixture first and then call, since the action works from the state at
 * that moment.
 */
#include "app/backend/config/online_service_text.h"
#include "app/custom_code/actions/ai/evaluate_action.h"
#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"

#include "tests/ai_actions/ai_test_support.h"

#include <QCoro/QCoroTask>

namespace quillon {
namespace {

using test::AiActionsTest;
using test::FakeDeepseekServer;
using test::FakeReply;

using EvaluateActionTest = AiActionsTest;

TEST_F(EvaluateActionTest, ScoresTheAnswerAgainstTheLevelsRubric) {
    level = 3;  // Primary4
    // The reply is deliberately untidy: prose before a fenced block, a score written as "8/10", no
    // fluency score, and a real line feed inside the remarks string, which strict JSON forbids.
    // The reader must cope with all of it and keep the line feed in the remarks.
    deepseek.setReplyContent(QString::fromUtf8(
        "好的，评分如下：\n```json\n{\"score-content\": \"8/10\", \"score-expression\": 7, \"score-overall\": 15,"
        " \"remarks\": \"- Clear\n- Lively\", \"remarks-Chinese\": \"- 清楚\"}\n```"));
    const auto result =
        QCoro::waitFor(evaluateAnswer(true, QStringLiteral("我的假期"), QStringLiteral("去哪里"),
                                      QStringLiteral("pupil01.wav"), QString::fromUtf8("我去了海边。"), env()));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    const StudentResultStruct& r = *result.value;
    EXPECT_EQ(r.fileName(), QStringLiteral("pupil01.wav"));
    EXPECT_EQ(r.inputText(), QString::fromUtf8("我去了海边。"));
    EXPECT_EQ(r.scoreContent(), 8.0);
    EXPECT_EQ(r.scoreExpression(), 7.0);
    EXPECT_TRUE(r.hasScoreFluency());  // missing in the reply: 0
    EXPECT_EQ(r.scoreFluency(), 0.0);
    EXPECT_EQ(r.scoreOverall(), 15.0);
    EXPECT_EQ(r.remarks(), QStringLiteral("- Clear\n- Lively"));
    EXPECT_EQ(r.remarksChinese(), QString::fromUtf8("- 清楚"));

    // Checked first, because lastRequest and lastPrompt mean something only once a request has
    // arrived.
    ASSERT_EQ(deepseek.requestCount(), 1);
    EXPECT_EQ(deepseek.lastRequest().header("Authorization"), QByteArray("Bearer ds-key"));
    // The whole prompt is compared with the builder's own output, so a swapped argument, a wrong
    // rubric letter or a wrong level shows up here. Level 3 of the oral exam takes rubric D.
    EXPECT_EQ(deepseek.lastPrompt(),
              buildEvaluationPrompt(QString::fromUtf8("我去了海边。"), true, QStringLiteral("我的假期"),
                                    QStringLiteral("去哪里"), moeRubricText('D'), 3));
}

// Without a level the prompt is built for level 2 but with an empty rubric, so the fallback level
// does not bring its rubric along. Absent question texts go into the prompt as empty texts, and an
// absent file name stays unset in the result.
TEST_F(EvaluateActionTest, UnsetLevelIsScoredAsPrimary3WithoutRubric) {
    level.reset();
    deepseek.setReplyContent(QStringLiteral("{\"score-content\": 1, \"score-expression\": 2, \"score-overall\": 3}"));
    const auto result =
        QCoro::waitFor(evaluateAction(false, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("text"), env()));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->hasFileName());
    EXPECT_EQ(result->remarks(), QString());
    EXPECT_EQ(deepseek.lastPrompt(), buildEvaluationPrompt(QStringLiteral("text"), false, {}, {}, {}, 2));
}

// Covers prose, a score with a unit, remarks alone, an empty object and a list. The server answers
// with success here, so the refusal comes from the content alone.
TEST_F(EvaluateActionTest, RepliesThatAreNoAssessmentGiveNoResult) {
    // Each of these would otherwise be stored as a result without scores.
    for (const char* content :
         {"I cannot assess this answer.", "{\"score-overall\": \"7分\"}", "{\"remarks\": \"good\"}", "{}", "[1, 2]"}) {
        deepseek.setReplyContent(QString::fromUtf8(content));
        const auto result =
            QCoro::waitFor(evaluateAnswer(true, {}, {}, QStringLiteral("a.wav"), QStringLiteral("answer"), env()));
        EXPECT_FALSE(result.ok()) << content;
        EXPECT_EQ(result.failure, AiActionFailure::UnreadableReply) << content;
    }
    // A reply body without any message content reads as "", which is no assessment either.
    deepseek.setHandler([](const test::RecordedRequest&) { return FakeReply::json("{\"choices\": []}"); });
    EXPECT_EQ(QCoro::waitFor(evaluateAction(true, {}, {}, {}, QStringLiteral("answer"), env())), std::nullopt);
}

// Scoring makes a single attempt: a 500 leads to one request and no recorded pause, unlike the
// text improvement action, which tries again.
TEST_F(EvaluateActionTest, OneCallWithoutRetryAndNothingWithoutAnAnswerOrAKey) {
    deepseek.setHandler([](const test::RecordedRequest&) { return FakeReply::json("{\"error\": \"busy\"}", 500); });
    const auto failed = QCoro::waitFor(evaluateAnswer(true, {}, {}, {}, QStringLiteral("answer"), env()));
    EXPECT_EQ(failed.failure, AiActionFailure::ServiceError);
    EXPECT_EQ(deepseek.requestCount(), 1);
    EXPECT_TRUE(timer->pauses.empty());

    // Starting the count afresh lets the final zero cover both calls below: the one without an
    // answer and the one without a key.
    deepseek.clearRequests();
    EXPECT_EQ(QCoro::waitFor(evaluateAction(true, {}, {}, {}, std::nullopt, env())), std::nullopt);
    keys.insert(QStringLiteral("DeepSeekAPIKEY"), QString());
    const auto unconfigured = QCoro::waitFor(evaluateAnswer(true, {}, {}, {}, QStringLiteral("answer"), env()));
    EXPECT_EQ(unconfigured.failure, AiActionFailure::NotConfigured);
    EXPECT_EQ(unconfigured.message, config::notSetUpText(config::OnlineService::AiScoring).english);
    EXPECT_EQ(unconfigured.messageChinese, config::notSetUpText(config::OnlineService::AiScoring).chinese);
    EXPECT_EQ(deepseek.requestCount(), 0);
}

// The same call fails with an empty key and succeeds once the key is set, with no restart between.
// The count of 1 shows that only the second call reached the server.
TEST_F(EvaluateActionTest, KeyIsReadAtEachCall) {
    deepseek.setReplyContent(QStringLiteral("{\"score-content\": 1, \"score-expression\": 2, \"score-overall\": 3}"));
    keys.insert(QStringLiteral("DeepSeekAPIKEY"), QString());
    EXPECT_EQ(QCoro::waitFor(evaluateAction(true, {}, {}, {}, QStringLiteral("a"), env())), std::nullopt);
    keys.insert(QStringLiteral("DeepSeekAPIKEY"), QStringLiteral("ds-key"));
    EXPECT_TRUE(QCoro::waitFor(evaluateAction(true, {}, {}, {}, QStringLiteral("a"), env())).has_value());
    EXPECT_EQ(deepseek.requestCount(), 1);
}

}  // namespace
}  // namespace quillon
