// The steps before a recording: signing a recogniser's address or fetching a
// token from the backend callables (fake on 127.0.0.1), then starting with it.

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/speech/speech_signing.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "app/custom_code/actions/speech/tencent_speech_to_text.h"
#include "tests/speech/speech_test_support.h"
#include "tests/support/fakes/fake_callables_server.h"
#include "tests/support/fakes/fake_tencent_asr_server.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrlQuery>

using namespace quillon;
using namespace quillon::speech;
using quillon::test::waitUntil;

// Runs the signing helpers against a local fake of the backend callables and checks both sides of
// each exchange: the request that the backend received and the result struct made from its reply.
// A test sets the reply first, then waits for the helper, then reads the recorded request. The
// helpers get their hosts from the settings through the shared context, so changing or clearing a
// setting in the middle of a test acts on the next call. The first test goes on to start a
// recogniser with the signed address, which ties signing to the speech session.
class SpeechSigningTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the helpers at the fake, so no request leaves the machine. The other hosts only
        // become part of the addresses to be signed.
        settings.set(QStringLiteral("callablesHost"), callables.baseUrl());
        settings.set(QStringLiteral("tencentAsrHost"), QStringLiteral("asr.example.org"));
        settings.set(QStringLiteral("iflytekIatHost"), QStringLiteral("wss://ist.example.org"));
        settings.set(QStringLiteral("iflytekIseHost"), QStringLiteral("wss://ise.example.org"));
        // The context holds a pointer, not a copy, so a later settings.set() is seen without
        // building the context again.
        context.settings = &settings;
    }

    // Reads the newest request to that callable. A missing field comes back as empty text, so it
    // shows up as a failed comparison in the test.
    QString unsignedUrlSent(const char* callable) const {
        return QString::fromStdString(callables.lastData(QString::fromLatin1(callable)).value("unsignedUrl", ""));
    }

    config::DeploymentSettings settings;
    ServiceCallContext context;
    test::FakeCallablesServer callables;
};

TEST_F(SpeechSigningTest, TencentAddressIsSignedWithAFreshVoiceIdAndStartsTheRecogniser) {
    test::FakeTencentAsrServer recogniser;
    ASSERT_TRUE(recogniser.listen());
    // The backend's answer is the fake recogniser's own address, so the result of signing can be
    // used for a real connection further down.
    callables.setResult(QStringLiteral("signTencentRequest"), {{"signedUrl", recogniser.signedUrl().toStdString()}});

    const TencentSigning first = QCoro::waitFor(signTencentAddress(context));
    ASSERT_TRUE(first.response.succeeded);
    EXPECT_EQ(first.signedUrl, recogniser.signedUrl());
    const QUrl sent(unsignedUrlSent("signTencentRequest"));
    // The setting holds a bare host; the scheme and the path are added by the helper before the
    // address is sent for signing.
    EXPECT_EQ(sent.scheme(), QStringLiteral("https"));
    EXPECT_EQ(sent.host(), QStringLiteral("asr.example.org"));
    EXPECT_EQ(sent.path(), QStringLiteral("/asr/v2"));
    const QString voiceId = QUrlQuery(sent).queryItemValue(QStringLiteral("voice_id"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{8}$")).match(voiceId).hasMatch()) << voiceId.toStdString();

    // Signs again only to make a second request. The voice id is read from what was sent, and it
    // must differ, so it is made for each signing and not once for the process.
    QCoro::waitFor(signTencentAddress(context));
    EXPECT_NE(QUrlQuery(QUrl(unsignedUrlSent("signTencentRequest"))).queryItemValue(QStringLiteral("voice_id")),
              voiceId);

    // The start takes the shared session and the stop takes no argument, so this test has to use
    // the shared microphone and not one of its own.
    test::FakePcmRecorder& mic = test::sharedMicrophone();
    QStringList finals;
    auto listening = tencentSpeechToTextStartListening(
        test::sharedSession(), first.signedUrl, [&](const QString& t) { finals << t; }, [](const QString&) {},
        [](const QString&) {});
    ASSERT_TRUE(waitUntil([&] { return mic.isRecording(); }));
    mic.deliverInChunks(test::tonePcm(1000), 3200);
    // The final text has to arrive while recording is still on. The stop after it also ends the
    // use of finals, which the callback holds by reference.
    ASSERT_TRUE(waitUntil([&] { return finals.size() == 1; }));
    QCoro::waitFor(speechToTextStopListening());
    EXPECT_EQ(recogniser.connectionCount(), 1);
}

TEST_F(SpeechSigningTest, FailuresAreKeptInTheResponseAndNothingIsSentWithoutAHost) {
    callables.setError(QStringLiteral("signTencentRequest"), QStringLiteral("UNAUTHENTICATED"), QStringLiteral("no"),
                       401);
    const TencentSigning refused = QCoro::waitFor(signTencentAddress(context));
    EXPECT_FALSE(refused.response.succeeded);
    // A refused signing leaves the address empty, so nothing half-made can be passed on to a
    // start.
    EXPECT_TRUE(refused.signedUrl.isEmpty());

    settings.set(QStringLiteral("tencentAsrHost"), QString());
    // Taken before the call, because the refused attempt above has already been counted. An equal
    // number afterwards shows that the missing host was noticed before any request went out.
    const int requests = callables.requestCount();
    const TencentSigning unconfigured = QCoro::waitFor(signTencentAddress(context));
    EXPECT_FALSE(unconfigured.response.succeeded);
    // This status lets a caller tell a missing setting from a refusal by the backend.
    EXPECT_EQ(unconfigured.response.status, ApiCallStatus::NotConfigured);
    EXPECT_EQ(callables.requestCount(), requests);
}

TEST_F(SpeechSigningTest, AliTokenIsAskedWithAnEmptyMapAndReadAsAToken) {
    callables.setResult(QStringLiteral("generateAliToken"),
                        {{"token", "tok-123"}, {"expires", 1700000000}, {"appKey", "app-key-1"}});
    const AliTokenGrant grant = QCoro::waitFor(fetchAliToken(context));
    ASSERT_TRUE(grant.response.succeeded);
    // The data must be an empty object, which is not the same as null or a missing field.
    EXPECT_EQ(callables.lastData(QStringLiteral("generateAliToken")), nlohmann::json::object());
    ASSERT_TRUE(grant.token.has_value());
    EXPECT_EQ(grant.token->expires(), 1700000000);
    EXPECT_EQ(grant.tokenText, QStringLiteral("tok-123"));
    EXPECT_EQ(grant.appKey, QStringLiteral("app-key-1"));

    // A reply without token and app key still counts as a succeeded call. A caller therefore has
    // to look at the texts themselves, as the response alone does not say that a token came.
    callables.setResult(QStringLiteral("generateAliToken"), {{"expires", 1}});
    const AliTokenGrant partial = QCoro::waitFor(fetchAliToken(context));
    EXPECT_TRUE(partial.response.succeeded);
    EXPECT_TRUE(partial.tokenText.isEmpty());
    EXPECT_TRUE(partial.appKey.isEmpty());
}

TEST_F(SpeechSigningTest, IflytekSignsDictationThenEvaluation) {
    // Both signings go to the same callable, so a fixed reply would not do. The handler tells them
    // apart by the path in the address it is asked to sign.
    callables.setHandler([&](const test::RecordedRequest& request) {
        const auto body = nlohmann::json::parse(request.body.toStdString());
        const std::string address = body["data"]["unsignedUrl"];
        const bool dictation = address.find("/v2/ist") != std::string::npos;
        nlohmann::json result = {{"signedUrl", address + "?authorization=signed"}};
        // Only the dictation reply carries the app key, so appId can only have come from the first
        // signing.
        if (dictation) result["appKey"] = "ifly-app";
        return test::FakeReply::json(QByteArray::fromStdString(nlohmann::json{{"result", result}}.dump()));
    });
    const IflytekSigning signing = QCoro::waitFor(signIflytekAddresses(context));
    ASSERT_TRUE(signing.listenSigned() && signing.evaluateSigned());
    EXPECT_EQ(signing.appId, QStringLiteral("ifly-app"));
    // The suffix was added by the handler to the address it received, so this also checks the host
    // and path that were sent.
    EXPECT_EQ(signing.listenUrl, QStringLiteral("wss://ist.example.org/v2/ist?authorization=signed"));
    EXPECT_EQ(signing.evaluateUrl, QStringLiteral("wss://ise.example.org/v2/ise?authorization=signed"));
    EXPECT_EQ(callables.requestCount(), 2);
}

TEST_F(SpeechSigningTest, IflytekStopsAtTheFirstFailedSigning) {
    callables.setError(QStringLiteral("signiFlyTekRequest"), QStringLiteral("INTERNAL"), QStringLiteral("down"), 500);
    const IflytekSigning failed = QCoro::waitFor(signIflytekAddresses(context));
    EXPECT_FALSE(failed.listenSigned());
    // No value means that the evaluation signing was never tried, as the first failure ends the
    // sequence; the single request confirms it.
    EXPECT_FALSE(failed.evaluateResponse.has_value());
    EXPECT_EQ(callables.requestCount(), 1);

    callables.setResult(QStringLiteral("signiFlyTekRequest"), {{"signedUrl", "wss://x/v2/ist?a=1"}, {"appKey", "a"}});
    settings.set(QStringLiteral("iflytekIseHost"), QString());
    const IflytekSigning noEvaluation = QCoro::waitFor(signIflytekAddresses(context));
    EXPECT_TRUE(noEvaluation.listenSigned());
    // Here the step was reached, so there is a response, and it says why no address was signed.
    // The dictation address stays usable without it.
    ASSERT_TRUE(noEvaluation.evaluateResponse.has_value());
    EXPECT_FALSE(noEvaluation.evaluateSigned());
    EXPECT_EQ(noEvaluation.evaluateResponse->status, ApiCallStatus::NotConfigured);
    // One request from the failed attempt and one for the dictation just signed; the evaluation
    // without a host added none.
    EXPECT_EQ(callables.requestCount(), 2);
}
