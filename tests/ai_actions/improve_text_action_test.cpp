/*
 * Exercises the correction of recognised text, above all its retry rule. A failed call is tried up
 * to three times with a pause of one second between attempts, while a successful status or a
 * missing configuration ends the matter at once. The fake server counts the requests, the
 * fixture's timer records the pauses, and the log capture shows what was reported for each
 * attempt.
 */
#include "app/custom_code/actions/ai/improve_text_action.h"
#include "app/loomwork/custom_functions/prompts/assessment_prompts.h"

#include "tests/ai_actions/ai_test_support.h"
#include "tests/support/log_capture.h"

#include <QCoro/QCoroTask>

namespace quillon {
namespace {

using test::AiActionsTest;
using test::FakeDeepseekServer;
using test::FakeReply;
using test::RecordedRequest;

using ImproveTextActionTest = AiActionsTest;
using namespace std::chrono_literals;

// Wraps content as a complete chat reply, for handlers that must choose between replies and so
// cannot use setReplyContent.
FakeReply chat(const QString& content) {
    return FakeReply::json(QByteArray::fromStdString(FakeDeepseekServer::chatReply(content).dump()));
}

TEST_F(ImproveTextActionTest, AFailedAttemptIsRetriedOnceASecondLater) {
    // The handler holds this counter by reference, so it must outlive the call below. The first
    // request gets the 500, later ones the corrected text.
    int calls = 0;
    deepseek.setHandler([&](const RecordedRequest&) {
        return ++calls == 1 ? FakeReply::json("{\"error\": \"overloaded\"}", 500)
                            : chat(QString::fromUtf8("{\"corrected_text\": \"我今天很开心。\"}"));
    });
    const auto text = QCoro::waitFor(improveTextAction(true, QString::fromUtf8("我今天很开新"), env()));
    EXPECT_EQ(text, QString::fromUtf8("我今天很开心。"));
    EXPECT_EQ(deepseek.requestCount(), 2);
    EXPECT_EQ(timer->pauses, (std::vector<std::chrono::milliseconds>{1000ms}));
    EXPECT_EQ(deepseek.lastPrompt(), buildSTTTextPrompt(QString::fromUtf8("我今天很开新"), true));
}

// Three attempts have only two gaps, so there are two pauses: none follows the last failure.
// Attempts are logged from 0, which makes "attempt 2" the third and final one.
TEST_F(ImproveTextActionTest, ThreeFailuresGiveNothingAfterTwoPauses) {
    test::LogCapture log;
    deepseek.setHandler([](const RecordedRequest&) { return FakeReply::json("{}", 503); });
    const auto result = QCoro::waitFor(improveText(false, QStringLiteral("ocr text"), env()));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failure, AiActionFailure::ServiceError);
    EXPECT_EQ(deepseek.requestCount(), 3);
    EXPECT_EQ(timer->pauses, (std::vector<std::chrono::milliseconds>{1000ms, 1000ms}));
    EXPECT_EQ(deepseek.lastPrompt(), buildSTTTextPrompt(QStringLiteral("ocr text"), false));
    EXPECT_EQ(log.matching(QStringLiteral("DeepSeek improve_text attempt ")).size(), 3);
    EXPECT_EQ(log.matching(QStringLiteral("DeepSeek improve_text attempt 2 failed: HTTP 503")).size(), 1);
}

TEST_F(ImproveTextActionTest, NoReplyAtAllIsLoggedAndRetried) {
    test::LogCapture log;
    // Port 1 of the local machine stands for a server that gives no reply, so the failure has no
    // HTTP status.
    settings.set(QStringLiteral("deepseekHost"), QStringLiteral("http://127.0.0.1:1"));
    EXPECT_EQ(QCoro::waitFor(improveTextAction(true, QStringLiteral("x"), env())), std::nullopt);
    EXPECT_EQ(timer->pauses.size(), 2u);
    EXPECT_EQ(log.matching(QStringLiteral("DeepSeek improve_text attempt 0 failed: ")).size(), 1);
    // The key must not leak into the log along with the failure text.
    EXPECT_TRUE(log.matching(QStringLiteral("ds-key")).isEmpty());
}

// Only the HTTP status decides about a retry. Each of the two calls makes one request, although
// the first reply has no corrected text, which gives an empty text, and the second is not JSON,
// which gives UnreadableReply.
TEST_F(ImproveTextActionTest, ASuccessfulStatusEndsTheAttemptsWhateverItHolds) {
    deepseek.setReplyContent(QStringLiteral("{\"note\": \"nothing to fix\"}"));
    EXPECT_EQ(QCoro::waitFor(improveTextAction(true, QStringLiteral("x"), env())), QString());
    deepseek.setReplyContent(QStringLiteral("no json here"));
    const auto unreadable = QCoro::waitFor(improveText(true, QStringLiteral("x"), env()));
    EXPECT_EQ(unreadable.failure, AiActionFailure::UnreadableReply);
    EXPECT_EQ(deepseek.requestCount(), 2);
    EXPECT_TRUE(timer->pauses.empty());
}

TEST_F(ImproveTextActionTest, NotConfiguredIsNotRetried) {
    // A key made only of spaces counts as no key.
    keys.insert(QStringLiteral("DeepSeekAPIKEY"), QStringLiteral("  "));
    const auto noKey = QCoro::waitFor(improveText(true, QStringLiteral("x"), env()));
    EXPECT_EQ(noKey.failure, AiActionFailure::NotConfigured);
    // The key is restored so that the empty host is the sole cause of the second failure.
    keys.insert(QStringLiteral("DeepSeekAPIKEY"), QStringLiteral("ds-key"));
    settings.set(QStringLiteral("deepseekHost"), QString());
    const auto noHost = QCoro::waitFor(improveText(true, QStringLiteral("x"), env()));
    EXPECT_EQ(noHost.failure, AiActionFailure::NotConfigured);
    EXPECT_EQ(deepseek.requestCount(), 0);
    EXPECT_TRUE(timer->pauses.empty());
}

}  // namespace
}  // namespace quillon
