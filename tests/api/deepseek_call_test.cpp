// The DeepSeek chat-completion call: the exact request a fake DeepSeek server
// sees, the escaping of prompts, and reading the reply text.

#include "app/backend/api_requests/deepseek_evaluate_audio_call.h"
#include "app/backend/api_requests/api_manager.h"
#include "app/backend/api_requests/json_escape.h"
#include "tests/api/api_test_support.h"
#include "tests/support/fakes/fake_deepseek_server.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Checks the chat call in three layers: the escaping of prompt text, the HTTP exchange with a fake
// server, and the reader that picks the reply text out of decoded JSON. The fixture tests send a
// prompt through the call and pass the response's jsonBody on to evaluateResult, while the plain
// tests feed the escaper and the reader directly and need no server. Failures stay visible at each
// layer, as a status on the response and as an empty optional from the reader.
TEST(JsonEscape, EscapesEveryCharacterJsonNeeds) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {u"plain 中文"_s, u"plain 中文"_s},
        {u"a\\b"_s, u"a\\\\b"_s},
        {u"say \"hi\""_s, u"say \\\"hi\\\""_s},
        {u"l1\nl2\r\n\tx"_s, u"l1\\nl2\\r\\n\\tx"_s},
        {QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f), u"\\u0001\\u001f"_s + QChar(0x7f)},
        {u"\\n"_s, u"\\\\n"_s},  // a backslash and n stay two characters
    };
    for (const auto& c : cases) EXPECT_EQ(escapeStringForJson(c.in), c.out) << c.in.toStdString();
}

class DeepseekCallTest : public ::testing::Test {
protected:
    void SetUp() override { env.settings.set(u"deepseekHost"_s, server.baseUrl()); }

    // Returns the whole response and not just the text, so tests can tell a rejected key from a
    // call that was never sent.
    ApiCallResponse call(const QString& key, const QString& prompt) {
        return QCoro::waitFor(DeepseekEvaluateAudioCall::call(key, prompt, env.context(3000)));
    }

    test::FakeDeepseekServer server;
    test::ApiTestContext env;
};

TEST_F(DeepseekCallTest, SendsTheExactRequest) {
    // Mixes each kind of character the escaper changes with Chinese text and a literal %1. The %1
    // must arrive as typed, although chained QString::arg calls could take it for a placeholder.
    const QString prompt = u"评分 \"quoted\" back\\slash\r\nline\ttab\x02 %1 end"_s;
    server.setExpectedKey(u"sk-test"_s);
    server.setReplyContent(u"{\"corrected_text\": \"好\"}"_s);

    const ApiCallResponse r = call(u"sk-test"_s, prompt);
    ASSERT_EQ(r.statusCode, 200);
    ASSERT_EQ(server.requestCount(), 1);
    const auto& seen = server.lastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, u"/v1/chat/completions"_s);
    EXPECT_EQ(seen.header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    const QByteArray expected =
        "{\n"
        "  \"model\": \"deepseek-chat\",\n"
        "  \"messages\": [\n"
        "    {\n"
        "      \"role\": \"user\",\n"
        "      \"content\": \"\xe8\xaf\x84\xe5\x88\x86 \\\"quoted\\\" back\\\\slash\\r\\nline\\ttab\\u0002 %1 end\"\n"
        "    }\n"
        "  ]\n"
        "}";
    EXPECT_EQ(seen.body, expected);
    EXPECT_EQ(server.lastPrompt(), prompt);  // the body is valid JSON and decodes back to the prompt
    // The reply text is itself JSON here, and the reader hands it back as a plain string without
    // parsing it.
    EXPECT_EQ(DeepseekEvaluateAudioCall::evaluateResult(r.jsonBody), u"{\"corrected_text\": \"好\"}"_s);
}

TEST_F(DeepseekCallTest, RejectedKeyGivesTheStatusAndNoText) {
    server.setExpectedKey(u"right"_s);
    const ApiCallResponse r = call(u"wrong"_s, u"p"_s);
    EXPECT_EQ(r.statusCode, 401);
    EXPECT_EQ(r.status, ApiCallStatus::HttpError);
    // The body of a failed reply is decoded too, so callers must look at the status and not take a
    // filled jsonBody for success.
    EXPECT_TRUE(r.jsonBody.is_object());
    EXPECT_EQ(DeepseekEvaluateAudioCall::evaluateResult(r.jsonBody), std::nullopt);
}

TEST_F(DeepseekCallTest, UnconfiguredServiceSendsNothing) {
    env.settings.set(u"deepseekHost"_s, QString());
    const ApiCallResponse noHost = call(u"k"_s, u"p"_s);
    // No HTTP exchange took place, so there is no real status code and -1 stands in its place.
    EXPECT_EQ(noHost.statusCode, -1);
    EXPECT_EQ(noHost.status, ApiCallStatus::NotConfigured);
    EXPECT_TRUE(noHost.error.contains(u"not configured"_s));

    // With the host back in place, the missing key is the one reason left for the next refusal.
    env.settings.set(u"deepseekHost"_s, server.baseUrl());
    const ApiCallResponse noKey = call(QString(), u"p"_s);
    EXPECT_EQ(noKey.status, ApiCallStatus::NotConfigured);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(DeepseekEvaluateResult, ReadsTheSingleMessageContent) {
    // Text comes back only when exactly one choice has a message content and that content is a
    // string. No match or two matches give nothing, as do null and 42. A choice that holds just a
    // delta is not counted, so the row with "only" still has a single match.
    const struct {
        const char* body;
        std::optional<QString> text;
    } cases[] = {
        {R"({"choices":[{"message":{"role":"assistant","content":"答"}}]})", u"答"_s},
        {R"({"choices":[]})", std::nullopt},
        {R"({"error":{"message":"boom"}})", std::nullopt},
        {R"({"choices":[{"message":{"content":null}}]})", std::nullopt},
        {R"({"choices":[{"message":{"content":42}}]})", std::nullopt},
        {R"({"choices":[{"message":{"content":"a"}},{"message":{"content":"b"}}]})", std::nullopt},
        {R"({"choices":[{"delta":{}}, {"message":{"content":"only"}}]})", u"only"_s},
        {R"({"choices":{"message":{"content":"not a list"}}})", std::nullopt},
        {R"(["choices"])", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeepseekEvaluateAudioCall::evaluateResult(OrderedJson::parse(c.body)), c.text) << c.body;
}

TEST(DeepseekEvaluateResult, DeeplyNestedContentIsRefusedNotCrashedOn) {
    // A reply whose message content is 50,000 nested brackets (100 KB).
    const QByteArray deep = QByteArray(R"({"choices":[{"message":{"role":"assistant","content":)") +
                            QByteArray(50'000, '[') + QByteArray(50'000, ']') + "}}]}";
    // Built by hand to reach decodeReply without a network. With the outcome Replied and status
    // 200, the nesting is what must cause the ParseError.
    HttpReply reply;
    reply.outcome = HttpReply::Outcome::Replied;
    reply.statusCode = 200;
    reply.body = deep;
    const ApiCallResponse r = ApiManager::decodeReply(reply);
    EXPECT_EQ(r.status, ApiCallStatus::ParseError);
    EXPECT_TRUE(r.error.contains(u"nested deeper than 128 levels"_s)) << r.error.toStdString();
    EXPECT_EQ(DeepseekEvaluateAudioCall::evaluateResult(r.jsonBody), std::nullopt);

    // The reader itself looks at the kind of a match before copying anything,
    // so even a document decoded without the cap reads as "no text".
    const OrderedJson uncapped = OrderedJson::parse(deep.constData(), deep.constData() + deep.size());
    // The one match is an array and not a string, so the result is empty.
    EXPECT_EQ(DeepseekEvaluateAudioCall::evaluateResult(uncapped), std::nullopt);
}

}  // namespace
}  // namespace quillon
