// The backend callables over the callable protocol, against a fake callables
// server: the address and body each callable sends, and every kind of outcome.

#include "app/backend/api_requests/generate_ali_token_cloud_function_call_response.h"
#include "app/backend/api_requests/sign_tencent_request_cloud_function_call_response.h"
#include "app/backend/api_requests/signi_fly_tek_request_cloud_function_call_response.h"
#include "tests/api/api_test_support.h"
#include "tests/support/fakes/fake_callables_server.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

using Json = nlohmann::json;

// Drives three backend callables against a fake server and checks both the request it recorded and
// the decoded outcome. SetUp puts the server's address into env.settings before a test body runs,
// and env.context hands the call pointers to that same object, so a setting changed later in a
// test counts for the next call. A test scripts a reply by callable name or by raw path, waits for
// the coroutine, then reads the request log and the response. GoogleTest builds a new fixture for
// each test, so request counts start fresh.
class CloudFunctionTest : public ::testing::Test {
protected:
    void SetUp() override { env.settings.set(u"callablesHost"_s, server.baseUrl()); }

    SignTencentRequestCloudFunctionCallResponse signTencent(const QString& url) {
        return QCoro::waitFor(SignTencentRequestCloudFunctionCallResponse::call(url, env.context(3000)));
    }

    // Declared before env and so destroyed after it: the ApiManager goes away while the server it
    // talked to still exists.
    test::FakeCallablesServer server;
    test::ApiTestContext env;
};

TEST_F(CloudFunctionTest, SignTencentRequestSendsTheUnsignedAddress) {
    server.setResult(u"signTencentRequest"_s, {{"signedUrl", "wss://asr.example/asr/v2?sig=1"}, {"success", true}});
    // The characters ?, = and & need no JSON escaping, so the expected body below can be built by
    // plain concatenation.
    const QString unsigned_ = u"https://asr.example/asr/v2?engine_model_type=16k_zh&voice_id=abcdefgh"_s;

    const auto r = signTencent(unsigned_);
    ASSERT_TRUE(r.succeeded);
    EXPECT_EQ(r.status, ApiCallStatus::Success);
    ASSERT_EQ(server.requestCount(), 1);
    const auto& seen = server.lastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, u"/asia-southeast1/signTencentRequest"_s);
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    EXPECT_EQ(seen.body, QByteArray(R"({"data":{"unsignedUrl":")") + unsigned_.toUtf8() + "\"}}");
    const auto signed_ = r.result();
    // An ASSERT, because the lines after it dereference the optional.
    ASSERT_TRUE(signed_.has_value());
    EXPECT_EQ(signed_->signedUrl(), u"wss://asr.example/asr/v2?sig=1"_s);
    EXPECT_TRUE(signed_->success());
}

TEST_F(CloudFunctionTest, GenerateAliTokenSendsAnEmptyMap) {
    // expires is sent as the floating-point number 1767225600.0 and has to come out as the integer
    // 1767225600.
    server.setResult(u"generateAliToken"_s, {{"token", "tok"}, {"expires", 1767225600.0}, {"appKey", "app"}});
    const auto r = QCoro::waitFor(GenerateAliTokenCloudFunctionCallResponse::call(env.context(3000)));
    ASSERT_TRUE(r.succeeded);
    EXPECT_EQ(server.lastRequest().path, u"/asia-southeast1/generateAliToken"_s);
    // A callable without arguments still sends the data key, holding an empty object.
    EXPECT_EQ(server.lastRequest().body, R"({"data":{}})");
    const auto token = r.result();
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(token->token(), u"tok"_s);
    EXPECT_EQ(token->expires(), 1767225600);
    EXPECT_EQ(token->appKey(), u"app"_s);
}

TEST_F(CloudFunctionTest, SigniFlyTekRequestUsesItsOwnName) {
    // The reply leaves out success, and a struct must still come back.
    server.setResult(u"signiFlyTekRequest"_s, {{"signedUrl", "wss://iat.example/v2/iat?authorization=x"}});
    const auto r = QCoro::waitFor(
        SigniFlyTekRequestCloudFunctionCallResponse::call(u"wss://iat.example/v2/iat"_s, env.context(3000)));
    ASSERT_TRUE(r.succeeded);
    EXPECT_EQ(server.lastData(u"signiFlyTekRequest"_s), Json({{"unsignedUrl", "wss://iat.example/v2/iat"}}));
    EXPECT_EQ(r.result()->signedUrl(), u"wss://iat.example/v2/iat?authorization=x"_s);
}

TEST_F(CloudFunctionTest, CallableErrorIsNotASuccess) {
    server.setError(u"signTencentRequest"_s, u"PERMISSION_DENIED"_s, u"not allowed"_s, 403);
    const auto r = signTencent(u"https://a/b"_s);
    EXPECT_FALSE(r.succeeded);
    // The 403 carries a callable error body, so it counts as ApiError; the 502 without one in the
    // table below is an HttpError.
    EXPECT_EQ(r.status, ApiCallStatus::ApiError);
    EXPECT_TRUE(r.jsonBody.is_null());
    EXPECT_EQ(r.result(), std::nullopt);
    EXPECT_TRUE(r.error.contains(u"not allowed"_s));
}

TEST_F(CloudFunctionTest, ResultsOfTheWrongShapeGiveNoStruct) {
    // The callable succeeded, but its data is not a map, or holds a value of the wrong kind.
    server.setResult(u"signTencentRequest"_s, "just text");
    // succeeded speaks for the call and result() for the shape of its data, so the first stays
    // true while the second is empty.
    auto r = signTencent(u"u"_s);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.result(), std::nullopt);

    server.setResult(u"signTencentRequest"_s, {{"signedUrl", 5}});
    r = signTencent(u"u"_s);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(r.result(), std::nullopt);
}

TEST_F(CloudFunctionTest, BrokenRepliesAndMissingServers) {
    const struct {
        const char* name;
        test::FakeReply reply;
        ApiCallStatus status;
    } cases[] = {
        {"not JSON", test::FakeReply::text("<html>oops</html>"), ApiCallStatus::ParseError},
        {"no result", test::FakeReply::json(R"({"data":1})"), ApiCallStatus::ParseError},
        {"server error without callable error", test::FakeReply::text("bad gateway", 502), ApiCallStatus::HttpError},
        {"truncated", test::FakeReply::truncated(R"({"result":{"signedUrl":"wss://x"}})"), ApiCallStatus::NetworkError},
        {"never answered", test::FakeReply::hang(), ApiCallStatus::TimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(u"/asia-southeast1/signTencentRequest"_s, c.reply);
        // The limit is 300 ms instead of the helper's 3000, so the reply that hangs ends the case
        // quickly.
        const auto r = QCoro::waitFor(SignTencentRequestCloudFunctionCallResponse::call(u"u"_s, env.context(300)));
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.result(), std::nullopt);
    }

    // The table above has already raised the count, so the check that nothing is sent compares
    // with this value and not with zero.
    const int before = server.requestCount();
    env.settings.set(u"callablesHost"_s, QString());
    const auto r = signTencent(u"u"_s);
    EXPECT_FALSE(r.succeeded);
    EXPECT_EQ(r.status, ApiCallStatus::NotConfigured);
    EXPECT_EQ(server.requestCount(), before);
}

}  // namespace
}  // namespace quillon
