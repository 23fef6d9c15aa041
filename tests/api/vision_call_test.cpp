// The Cloud Vision text detection call: the exact request a fake Vision
// server sees, the key in the address, and reading the detected text.

#include "app/backend/api_requests/google_image_to_text_call.h"
#include "tests/api/api_test_support.h"
#include "tests/support/fakes/fake_vision_server.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

using OrderedJson = nlohmann::ordered_json;

// The server is declared before the context, so it is built first and destroyed last, and the
// context never outlives the server its settings point to. Each test gets a new pair, so the
// request counts begin at zero.
class VisionCallTest : public ::testing::Test {
protected:
    void SetUp() override { env.settings.set(u"visionHost"_s, server.baseUrl()); }

    // Blocks until the coroutine has finished, so a test can read what the server recorded on the
    // next line. A test that waits for a timeout passes a shorter limit.
    ApiCallResponse call(const QString& key, std::optional<QString> image, int timeoutMs = 3000) {
        return QCoro::waitFor(GoogleImageToTextCall::call(key, std::move(image), env.context(timeoutMs)));
    }

    test::FakeVisionServer server;
    test::ApiTestContext env;
};

TEST_F(VisionCallTest, SendsTheExactRequestWithTheKeyEncoded) {
    // Apart from its letters, the key holds characters with a meaning in an address. Sent raw, the
    // & would end the parameter and the # would start the fragment.
    const QString key = u"AIza+/=&?#key"_s;
    server.setExpectedKey(key);
    server.setDetectedText(u"我的作文\n第二行"_s);

    const ApiCallResponse r = call(key, u"aGVsbG8="_s);
    ASSERT_EQ(r.statusCode, 200);
    const auto& seen = server.lastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, u"/v1/images:annotate"_s);
    EXPECT_EQ(seen.rawQuery, "key=AIza%2B%2F%3D%26%3F%23key");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    // The body is compared as text, so the order of the fields and the two-space indentation
    // count, not just the JSON values.
    EXPECT_EQ(seen.body,
              "{\n"
              "  \"requests\": [\n"
              "    {\n"
              "      \"image\": {\n"
              "        \"content\": \"aGVsbG8=\"\n"
              "      },\n"
              "      \"features\": [\n"
              "        {\n"
              "          \"type\": \"DOCUMENT_TEXT_DETECTION\",\n"
              "          \"maxResults\": 1\n"
              "        }\n"
              "      ]\n"
              "    }\n"
              "  ]\n"
              "}");
    EXPECT_EQ(GoogleImageToTextCall::text(r.jsonBody), u"我的作文\n第二行"_s);
}

TEST_F(VisionCallTest, NullImageIsSentEmpty) {
    // A missing image does not stop the call: the request still goes out, with empty content.
    call(u"k"_s, std::nullopt);
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.lastImageContent(), QString());
}

TEST_F(VisionCallTest, KeyNeverReachesALogLineOrError) {
    const QString key = u"SECRET-vision-key+1"_s;
    test::LogCapture log;
    // The server expects another key, so this call is answered with 400; the hanging reply set
    // below then forces the timeout path.
    server.setExpectedKey(u"other"_s);
    const ApiCallResponse rejected = call(key, u"x"_s);
    EXPECT_EQ(rejected.statusCode, 400);
    server.serve(u"/v1/images:annotate"_s, test::FakeReply::hang());
    const ApiCallResponse timedOut = call(key, u"x"_s, 300);
    EXPECT_EQ(timedOut.status, ApiCallStatus::TimedOut);
    for (const auto& r : {rejected, timedOut}) {
        // The prefix has no characters that need encoding, so this finds the key in its raw and
        // its encoded form.
        EXPECT_FALSE(r.error.contains(u"SECRET"_s));
        // An empty error would pass the check above without proving anything.
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_FALSE(log.contains(u"SECRET"_s));
    // Shows that the call did log, so the missing key is not just an empty log.
    EXPECT_TRUE(log.contains(u"google image to text"_s));
}

TEST_F(VisionCallTest, UnconfiguredServiceSendsNothing) {
    env.settings.set(u"visionHost"_s, QString());
    EXPECT_EQ(call(u"k"_s, u"x"_s).status, ApiCallStatus::NotConfigured);
    // The host is put back so that the empty key is the only reason for the second refusal.
    env.settings.set(u"visionHost"_s, server.baseUrl());
    EXPECT_EQ(call(QString(), u"x"_s).status, ApiCallStatus::NotConfigured);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(VisionText, ReadsTheFullTextAnnotation) {
    EXPECT_EQ(
        GoogleImageToTextCall::text(OrderedJson::parse(R"({"responses":[{"fullTextAnnotation":{"text":"字"}}]})")),
        u"字"_s);
    // A response without the annotation, one with an error and a null document all give no text,
    // and none of them throws.
    EXPECT_EQ(GoogleImageToTextCall::text(OrderedJson::parse(R"({"responses":[{}]})")), std::nullopt);
    EXPECT_EQ(GoogleImageToTextCall::text(OrderedJson::parse(R"({"responses":[{"error":{"code":3}}]})")), std::nullopt);
    EXPECT_EQ(GoogleImageToTextCall::text(OrderedJson()), std::nullopt);
}

}  // namespace
}  // namespace quillon
