// The REST call convention: what ApiManager sends, and how every kind of reply
// or failure comes back as an ApiCallResponse.

#include "app/backend/api_requests/api_manager.h"
#include "tests/api/api_test_support.h"
#include "tests/support/fakes/fake_http_peer.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

using test::FakeHttpPeer;
using test::FakeReply;

// Sends one fixed JSON body and runs the event loop until the reply is there. A timeoutMs of 0
// means that the manager's default applies.
ApiCallResponse post(ApiManager& api, const QString& url, const QVariantMap& headers = {}, int timeoutMs = 0) {
    return QCoro::waitFor(api.makeApiCall(url, u"{\"a\": 1}"_s, u"test call"_s, headers, {}, timeoutMs));
}

// The body must arrive exactly as given, with its space after the colon, so it is not parsed and
// written anew on the way.
TEST(ApiManager, PostsTheBodyWithAJsonContentType) {
    FakeHttpPeer peer;
    peer.serve(u"/echo"_s, FakeReply::json(R"({"ok": true, "n": 3})"));
    ApiManager api;
    const ApiCallResponse r = post(api, peer.baseUrl() + u"/echo"_s, {{u"X-Number"_s, 5}});

    EXPECT_EQ(r.statusCode, 200);
    EXPECT_EQ(r.status, ApiCallStatus::Success);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(r.jsonBody, nlohmann::ordered_json::parse(R"({"ok": true, "n": 3})"));
    ASSERT_EQ(peer.requestCount(), 1);
    const auto& seen = peer.lastRequest();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, "{\"a\": 1}");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    EXPECT_EQ(seen.header("X-Number"), "5");  // header values are sent as text
}

TEST(ApiManager, KeepsTheCallersContentTypeInAnyLetterCase) {
    FakeHttpPeer peer;
    peer.serve(u"/x"_s, FakeReply::json("{}"));
    ApiManager api;
    // The odd spelling matters: a lookup that heeds letter case would miss it and add the JSON
    // type as well.
    post(api, peer.baseUrl() + u"/x"_s, {{u"content-TYPE"_s, u"text/plain"_s}});
    ASSERT_EQ(peer.requestCount(), 1);
    EXPECT_EQ(peer.lastRequest().header("content-type"), "text/plain");
    int contentTypes = 0;
    // Counting the entries reveals a second content type, which reading the header by name could
    // hide.
    for (auto it = peer.lastRequest().headers.cbegin(); it != peer.lastRequest().headers.cend(); ++it)
        if (it.key() == "content-type") ++contentTypes;
    EXPECT_EQ(contentTypes, 1);
}

TEST(ApiManager, AddressWithoutSchemeIsSentOverHttps) {
    // The fake speaks plain HTTP, so an https request to it fails its handshake
    // and the fake never sees a request; an explicit http:// address is used as given.
    FakeHttpPeer peer;
    peer.serve(u"/x"_s, FakeReply::json("{}"));
    ApiManager api;
    // The limit of 2000 ms keeps the test short should the handshake stall instead of failing.
    const ApiCallResponse secure = post(api, u"127.0.0.1:%1/x"_s.arg(peer.port()), {}, 2000);
    EXPECT_EQ(secure.statusCode, -1);
    EXPECT_EQ(peer.requestCount(), 0);
    const ApiCallResponse plain = post(api, peer.baseUrl() + u"/x"_s);
    EXPECT_EQ(plain.statusCode, 200);
    EXPECT_EQ(peer.requestCount(), 1);
}

// Any status here other than 200 is an HttpError, though a JSON body is still decoded for the
// caller. A 200 whose body is not valid JSON is a ParseError that keeps its status code. A reply
// cut off midway has no usable status and gives -1, even though part of it was sent.
TEST(ApiManager, RepliesOfEveryKindBecomeResponses) {
    struct Case {
        const char* name;
        FakeReply reply;
        int statusCode;
        ApiCallStatus status;
        // Tells whether jsonBody holds a value afterwards, which is independent of success: the
        // 500 case is an error with a decoded body.
        bool bodyDecoded;
    };
    const Case cases[] = {
        {"server error with JSON body", FakeReply::json(R"({"error":{"message":"boom"}})", 500), 500,
         ApiCallStatus::HttpError, true},
        {"not found with text body", FakeReply::text("Not Found", 404), 404, ApiCallStatus::HttpError, false},
        {"plain text", FakeReply::text("hello there"), 200, ApiCallStatus::ParseError, false},
        {"not UTF-8", FakeReply::json("{\"a\": \"\xff\xfe\"}"), 200, ApiCallStatus::ParseError, false},
        {"empty body", FakeReply::json(""), 200, ApiCallStatus::ParseError, false},
        {"JSON list", FakeReply::json("[1, 2.0]"), 200, ApiCallStatus::Success, true},
        {"truncated body", FakeReply::truncated(R"({"choices":[{"message":{"content":"abc"}}]})"), -1,
         ApiCallStatus::NetworkError, false},
    };
    FakeHttpPeer peer;
    ApiManager api;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is served anew in each round, replacing the reply of the round before.
        peer.serve(u"/r"_s, c.reply);
        const ApiCallResponse r = post(api, peer.baseUrl() + u"/r"_s, {}, 3000);
        EXPECT_EQ(r.statusCode, c.statusCode);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(!r.jsonBody.is_null(), c.bodyDecoded);
        // The error text is empty exactly when the call succeeded, so callers may rely on finding
        // one after a failure.
        EXPECT_EQ(r.status == ApiCallStatus::Success, r.error.isEmpty());
    }
    // The path still serves the last case, the truncated reply, so this checks succeeded() on a
    // network failure.
    EXPECT_EQ(post(api, peer.baseUrl() + u"/r"_s).succeeded(), false);
}

TEST(ApiManager, ServiceCallsDoNotFollowRedirects) {
    FakeHttpPeer peer;
    // The target of the redirect would answer 200, so following it would show up twice: in the
    // status code and in the list of requests.
    peer.setHandler([&peer](const test::RecordedRequest& r) {
        if (r.path == u"/moved"_s) return FakeReply::json("{}");
        FakeReply redirect = FakeReply::json("{}", 302);
        redirect.headers = {{"Location", (peer.baseUrl() + u"/moved"_s).toUtf8()}};
        return redirect;
    });
    ApiManager api;
    const ApiCallResponse r = post(api, peer.baseUrl() + u"/call"_s);
    // The 302 is handed back as the final answer and counts as a failure.
    EXPECT_EQ(r.statusCode, 302);
    EXPECT_FALSE(r.succeeded());
    for (const auto& seen : peer.requests()) EXPECT_NE(seen.path, u"/moved"_s);  // the request is not sent on
}

TEST(ApiManager, ServerThatNeverAnswersTimesOut) {
    FakeHttpPeer peer;
    peer.serve(u"/slow"_s, FakeReply::hang());
    ApiManager api;
    QElapsedTimer clock;
    clock.start();
    const ApiCallResponse r = post(api, peer.baseUrl() + u"/slow"_s, {}, 300);
    // The wide margin over the 300 ms limit keeps a slow machine from failing the test, while an
    // endless wait is still caught.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(r.statusCode, -1);
    EXPECT_EQ(r.status, ApiCallStatus::TimedOut);
    EXPECT_TRUE(r.jsonBody.is_null());
    // A timed-out call is not repeated by the manager itself.
    EXPECT_EQ(peer.requestCount(), 1);

    // The default time-out applies when the call names none.
    api.setDefaultTimeoutMs(300);
    EXPECT_EQ(post(api, peer.baseUrl() + u"/slow"_s).status, ApiCallStatus::TimedOut);
}

TEST(ApiManager, UnreachableOrInvalidAddressesFail) {
    // A short-lived peer supplies a port number that was just in use. It is destroyed at the end
    // of the inner block, so nothing of its own listens there when the call is made.
    quint16 closedPort = 0;
    {
        FakeHttpPeer gone;
        closedPort = gone.port();
    }
    ApiManager api;
    const ApiCallResponse refused = post(api, u"http://127.0.0.1:%1/x"_s.arg(closedPort));
    EXPECT_EQ(refused.statusCode, -1);
    EXPECT_EQ(refused.status, ApiCallStatus::NetworkError);

    // Covers a missing host, a malformed host and a scheme other than HTTP. Only the lack of a
    // status code and the failure are fixed here, not which failure status is chosen.
    for (const QString& bad : {u"http://"_s, u"http:// spaces in host/x"_s, u"ftp://127.0.0.1/x"_s}) {
        const ApiCallResponse r = post(api, bad);
        EXPECT_EQ(r.statusCode, -1) << bad.toStdString();
        EXPECT_FALSE(r.succeeded());
    }
}

// A device that takes only its first few bytes, like a full disk.
class FullDevice : public QBuffer {
protected:
    // A write that would bring the total above 8 bytes is refused whole: after 5 bytes, another 4
    // would make 9, so nothing of them is stored. Returning -1 is how a QIODevice reports a failed
    // write.
    qint64 writeData(const char* data, qint64 len) override {
        if (size() + len > 8) return -1;
        return QBuffer::writeData(data, len);
    }
};

TEST(ApiManager, AStreamedReplyGoesToTheSinkAndAFailedWriteEndsIt) {
    FakeHttpPeer peer;
    peer.serve(u"/file"_s, FakeReply::make(200, QByteArray(100000, 'z'), "video/mp4"));
    ApiManager api;
    // The request carries a plain pointer to the sink, so the device must be open and outlive the
    // call; waitFor ensures that by returning only when the transfer is over.
    auto get = [&](QIODevice* sink) {
        HttpRequest request;
        request.method = "GET";
        request.url = QUrl(peer.baseUrl() + u"/file"_s);
        request.sink = sink;
        return QCoro::waitFor(api.send(std::move(request)));
    };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const HttpReply streamed = get(&buffer);
    EXPECT_EQ(streamed.outcome, HttpReply::Outcome::Replied);
    EXPECT_EQ(streamed.contentType, "video/mp4");
    // The bytes went to the sink, so they are not held in memory a second time as the body.
    EXPECT_TRUE(streamed.body.isEmpty());
    EXPECT_EQ(buffer.data(), QByteArray(100000, 'z'));

    FullDevice full;
    full.open(QIODevice::WriteOnly);
    const HttpReply failed = get(&full);
    // The server did reply, yet a sink that refuses data turns the outcome into a NetworkError,
    // and only the error text tells the two causes apart.
    EXPECT_EQ(failed.outcome, HttpReply::Outcome::NetworkError);
    EXPECT_EQ(failed.error, u"the reply could not be written"_s);
}

// Looks at the description of a call without sending it. Equality goes by content: two separately
// built descriptions match, and a different body alone is enough to tell them apart.
TEST(ApiManager, CallOptionsDescribeAJsonPost) {
    const ApiCallOptions a = ApiManager::callOptions(u"u"_s, u"b"_s, u"n"_s, {{u"h"_s, 1}}, {});
    EXPECT_EQ(a.callType, ApiCallType::POST);
    EXPECT_EQ(a.bodyType, BodyType::JSON);
    EXPECT_EQ(apiCallTypeText(a.callType), u"ApiCallType.POST"_s);
    EXPECT_EQ(bodyTypeText(a.bodyType), u"BodyType.JSON"_s);
    EXPECT_TRUE(a.returnBody);
    EXPECT_FALSE(a.encodeBodyAsUtf8);
    EXPECT_TRUE(a.decodeReplyAsUtf8);
    EXPECT_FALSE(a.cacheReply || a.streamReply || a.alwaysSendBody);
    EXPECT_EQ(a, ApiManager::callOptions(u"u"_s, u"b"_s, u"n"_s, {{u"h"_s, 1}}, {}));
    EXPECT_FALSE(a == ApiManager::callOptions(u"u"_s, u"b2"_s, u"n"_s, {{u"h"_s, 1}}, {}));
}

}  // namespace
}  // namespace quillon
