// Alibaba Cloud real-time transcription through the shared session against
// the fake gateway, its start frame, and its event reader.

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/speech/ali_speech_to_text.h"
#include "app/custom_code/actions/speech/speech_frame_json.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "tests/speech/speech_test_support.h"
#include "tests/support/fakes/fake_ali_asr_server.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace quillon;
using namespace quillon::speech;
using quillon::config::DeploymentSettings;
using quillon::test::LogCapture;
using quillon::test::waitUntil;

namespace {

using Collected = quillon::test::CollectedTexts;

// Collects the keys in iteration order. ordered_json keeps insertion order, so comparing the
// result with a list checks the order in which the fields were written as well as their presence.
// A plain nlohmann::json would sort them and hide a change of order.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Accepts exactly 32 lower-case hexadecimal digits. An id with dashes or upper-case letters fails,
// and so does any JSON value that is not a string, which is turned away before get() could throw
// on it.
bool isId(const nlohmann::ordered_json& value) {
    if (!value.is_string()) return false;
    const std::string id = value.get<std::string>();
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

// Each test gets its own fake gateway, while the microphone, the session and the deployment
// settings are shared by the whole process. The gateway address therefore has to be set before a
// start and cleared afterwards, and microphone counts are compared with a value taken inside the
// test.
class AliRecogniserTest : public ::testing::Test {
protected:
    void SetUp() override {
        mic = &test::sharedMicrophone();
        // The server must be listening before its address is stored, because the recogniser reads
        // the gateway from the settings when a test starts it.
        ASSERT_TRUE(server.listen());
        DeploymentSettings::instance().set(QStringLiteral("aliGatewayHost"), server.gatewayHost());
    }
    // The settings outlive the fixture, so without this reset later tests would see the address of
    // a server that no longer exists.
    void TearDown() override { DeploymentSettings::instance().set(QStringLiteral("aliGatewayHost"), QString()); }

    // Borrowed from the test support code and never deleted here.
    test::FakePcmRecorder* mic = nullptr;
    test::FakeAliAsrServer server;
    Collected got;
};

// Follows one whole recording. 700 ms of tone is 22400 bytes at 32 bytes per millisecond, so it
// arrives as seven chunks of 3200. With 9600 bytes to a sentence, chunks 3 and 6 complete one
// each, and the seventh leaves a third sentence open for the stop to finish.
TEST_F(AliRecogniserTest, StartFrameThenAudioThenPartialAndFinalSentences) {
    // A token with characters a query would otherwise misread goes percent-encoded.
    const QString token = QStringLiteral("a1b2+c3/d4=&e5#");
    server.setExpectedToken(token);
    server.setExpectedAppKey(QStringLiteral("app-key-1"));
    server.setSentences({QStringLiteral("今天天气很好。")});
    server.setBytesPerSentence(9600);

    auto listening = aliSpeechToTextStartListening(test::sharedSession(), token, QStringLiteral("app-key-1"),
                                                   got.onFinal(), got.onPartial(), got.onError());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    // Recording and the accepted start frame are separate conditions. Waiting for both before
    // delivering audio keeps the frame order checked below from depending on timing.
    ASSERT_TRUE(waitUntil([&] { return server.transcriptionStarted(); }));
    // Two sentences and a third of another, still being spoken at the stop.
    const QByteArray pcm = test::tonePcm(700);
    mic->deliverInChunks(pcm, 3200);
    // Two partials for each finished sentence and one for the open one make five. Stopping earlier
    // could leave the third sentence unopened, and its final text would then prove nothing about
    // the stop.
    ASSERT_TRUE(waitUntil([&] { return got.finals.size() == 2 && got.partials.size() == 5; }));
    // waitFor runs an event loop until the stop coroutine finishes, so the gateway's last answers
    // can be handled while this line blocks.
    const auto recording = QCoro::waitFor(speechToTextStopListening());
    // The task returned by the start is waited for on its own, since it may become ready slightly
    // later than the stop.
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));

    ASSERT_EQ(server.requestUrls().size(), 1);
    EXPECT_EQ(server.requestUrls().first().path(), QStringLiteral("/ws/v1"));
    // Compared in encoded form, because a decoded query would hide the difference. A raw & would
    // end the value, a raw # would begin a fragment, and + is often read as a space.
    EXPECT_EQ(server.requestUrls().first().query(QUrl::FullyEncoded),
              QStringLiteral("token=a1b2%2Bc3%2Fd4%3D%26e5%23"));
    EXPECT_EQ(server.receivedToken(), token);
    // Equality with the whole input shows that no chunk was lost, repeated or reordered on the
    // way.
    EXPECT_EQ(server.binaryBytes(), pcm);
    // The start frame, the audio, then the stop frame of the same task.
    ASSERT_EQ(server.textFrames().size(), 2);
    // Checked before first() is called, which requires a non-empty list.
    ASSERT_EQ(server.stopFrames().size(), 1);
    EXPECT_FALSE(server.audioAfterStop());
    const nlohmann::ordered_json stopFrame = server.stopFrames().first();
    // The stop frame has no payload at all, not an empty one.
    EXPECT_EQ(keysOf(stopFrame), std::vector<std::string>{"header"});
    EXPECT_EQ(keysOf(stopFrame["header"]),
              (std::vector<std::string>{"appkey", "message_id", "task_id", "namespace", "name"}));
    EXPECT_EQ(stopFrame["header"]["name"], "StopTranscription");
    EXPECT_EQ(stopFrame["header"]["namespace"], "SpeechTranscriber");
    EXPECT_EQ(stopFrame["header"]["appkey"], "app-key-1");
    // The task id ties the stop to the running task and must be repeated, while the message id
    // belongs to one frame and must be new.
    EXPECT_EQ(stopFrame["header"]["task_id"], server.startFrames().first()["header"]["task_id"]);
    EXPECT_NE(stopFrame["header"]["message_id"], server.startFrames().first()["header"]["message_id"]);
    // The third sentence's final text came in answer, before the stop returned.
    EXPECT_EQ(got.finals, (QStringList{QStringLiteral("今天天气很好。"), QStringLiteral("今天天气很好。"),
                                       QStringLiteral("今天天气很好。")}));
    // Still five: the stop brought the third sentence's final text without another partial.
    EXPECT_EQ(got.partials.size(), 5);
    EXPECT_TRUE(got.errors.isEmpty());
    ASSERT_TRUE(recording.has_value());
    // The first 44 bytes of the recording precede the samples, so mid(44) leaves just the audio to
    // compare with what was sent.
    EXPECT_EQ(recording->audioBinaryData().mid(44), pcm);

    const nlohmann::ordered_json start = server.startFrames().first();
    EXPECT_EQ(keysOf(start), (std::vector<std::string>{"header", "payload"}));
    EXPECT_EQ(keysOf(start["header"]),
              (std::vector<std::string>{"appkey", "message_id", "task_id", "namespace", "name"}));
    EXPECT_EQ(keysOf(start["payload"]),
              (std::vector<std::string>{"format", "sample_rate", "enable_intermediate_result",
                                        "enable_punctuation_prediction", "enable_ignore_sentence_timeout",
                                        "enable_inverse_text_normalization"}));
    EXPECT_EQ(start["header"]["appkey"], "app-key-1");
    EXPECT_EQ(start["header"]["namespace"], "SpeechTranscriber");
    EXPECT_EQ(start["header"]["name"], "StartTranscription");
    EXPECT_EQ(start["payload"]["format"], "pcm");
    // The type is checked separately because nlohmann treats 16000 and 16000.0 as equal, so the
    // comparison alone would let a floating-point rate pass.
    EXPECT_TRUE(start["payload"]["sample_rate"].is_number_integer());
    EXPECT_EQ(start["payload"]["sample_rate"], 16000);
    // Comparing with a JSON true rejects the number 1 and the text "true". The streamed flag name
    // tells which field failed.
    for (const char* flag : {"enable_intermediate_result", "enable_punctuation_prediction",
                             "enable_ignore_sentence_timeout", "enable_inverse_text_normalization"})
        EXPECT_EQ(start["payload"][flag], true) << flag;
    EXPECT_TRUE(isId(start["header"]["message_id"]));
    EXPECT_TRUE(isId(start["header"]["task_id"]));
    EXPECT_NE(start["header"]["message_id"], start["header"]["task_id"]);
}

// Builds two frames from the same app key, so any difference in the ids comes from the builder
// itself. The last comparison crosses the two kinds, which catches an id reused from one frame to
// the next in another field.
TEST_F(AliRecogniserTest, EveryRecordingSendsNewIds) {
    const auto first = nlohmann::json::parse(aliStartTranscriptionFrame(QStringLiteral("k")).toStdString());
    const auto second = nlohmann::json::parse(aliStartTranscriptionFrame(QStringLiteral("k")).toStdString());
    EXPECT_NE(first["header"]["message_id"], second["header"]["message_id"]);
    EXPECT_NE(first["header"]["task_id"], second["header"]["task_id"]);
    EXPECT_NE(first["header"]["message_id"], second["header"]["task_id"]);
}

// A refused task closes the socket but must not cost the user the recording. The audio is
// delivered only after the close, so its presence in the result shows that capture does not depend
// on the connection.
TEST_F(AliRecogniserTest, RejectedTaskIsOnlyLoggedAndTheRecordingGoesOnUntilStopped) {
    LogCapture log;
    server.setExpectedAppKey(QStringLiteral("the-right-key"));
    auto listening =
        aliSpeechToTextStartListening(test::sharedSession(), QStringLiteral("tok"), QStringLiteral("a-wrong-key"),
                                      got.onFinal(), got.onPartial(), got.onError());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("WebSocket closed")); }));
    // Can be checked without another wait, because the failure event comes before the close that
    // was just waited for.
    EXPECT_TRUE(log.contains(QStringLiteral("TaskFailed")));
    mic->deliver(test::tonePcm(100));
    const auto recording = QCoro::waitFor(speechToTextStopListening());
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
    EXPECT_TRUE(got.finals.isEmpty());
    EXPECT_TRUE(got.partials.isEmpty());
    ASSERT_TRUE(recording.has_value());
    // 100 ms of tone is 3200 bytes, which follow the 44 bytes at the front.
    EXPECT_EQ(recording->audioBinaryData().size(), 44 + 3200);
    // The token travels in the address, so logging the full address would expose it.
    EXPECT_FALSE(log.contains(QStringLiteral("token=tok")));
}

TEST_F(AliRecogniserTest, UnreachableGatewayEndsTheStartWithoutStartFrameOrCapture) {
    LogCapture log;
    quint16 closedPort = 0;
    {
        // Listening once yields a port that was free a moment ago. The server is destroyed at the
        // end of this block, which leaves the port closed for the connection attempt.
        test::FakeAliAsrServer gone;
        ASSERT_TRUE(gone.listen());
        closedPort = gone.port();
    }
    DeploymentSettings::instance().set(QStringLiteral("aliGatewayHost"),
                                       QStringLiteral("ws://127.0.0.1:%1").arg(closedPort));
    // The shared microphone keeps counting across tests, so only the difference from this value
    // has a meaning.
    const int starts = mic->startCount();
    auto listening =
        aliSpeechToTextStartListening(test::sharedSession(), QStringLiteral("secret-token"), QStringLiteral("key"),
                                      got.onFinal(), got.onPartial(), got.onError());
    // No stop is called here: a failed connection has to complete the start by itself.
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
    // The task can only be moved, and waitFor takes it over to hand back its result. The failure
    // reaches the caller through that result, and the error callback stays unused.
    EXPECT_EQ(QCoro::waitFor(std::move(listening)).failure, ListenFailure::SocketUnreachable);
    EXPECT_EQ(mic->startCount(), starts);
    EXPECT_TRUE(got.errors.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("WebSocket connect error: ")));
    EXPECT_FALSE(log.contains(QStringLiteral("secret-token")));
}

TEST_F(AliRecogniserTest, WithoutAGatewayNothingStartsAndTheCallerHearsWhy) {
    DeploymentSettings::instance().set(QStringLiteral("aliGatewayHost"), QString());
    const int starts = mic->startCount();
    auto listening = aliSpeechToTextStartListening(test::sharedSession(), QStringLiteral("tok"), QStringLiteral("key"),
                                                   got.onFinal(), got.onPartial(), got.onError());
    // Ready at once, with no waiting, so the missing setting is found before the start suspends
    // for the first time.
    ASSERT_TRUE(listening.isReady());
    EXPECT_EQ(QCoro::waitFor(std::move(listening)).failure, ListenFailure::NotConfigured);
    EXPECT_TRUE(got.errors.isEmpty());
    EXPECT_EQ(mic->startCount(), starts);
    // The fixture's server is still listening, so a count of zero shows that not even a bare TCP
    // connection was tried.
    EXPECT_EQ(server.tcpConnectionCount(), 0);
}

// One frame and its full expected effect. A null partial or final means that the callback must not
// be called, and malformed means that exactly one error with the fixed text is expected. The name
// becomes part of the test name, so it must be unique and free of spaces.
struct AliCase {
    const char* name;
    const char* frame;
    const char* partial;
    const char* final;
    bool malformed;
    bool ends = false;  // the event that ends the task
};

class AliEventReader : public ::testing::TestWithParam<AliCase> {};

// Checks the return value and all three callbacks for every case, so an extra call fails as surely
// as a missing one.
TEST_P(AliEventReader, ReadsOneEvent) {
    const AliCase c = GetParam();
    Collected got;
    EXPECT_EQ(readAliEvent(SocketFrame(QString::fromUtf8(c.frame)), got.onFinal(), got.onPartial(), got.onError()),
              c.ends);
    EXPECT_EQ(got.partials, c.partial ? QStringList{QString::fromUtf8(c.partial)} : QStringList());
    EXPECT_EQ(got.finals, c.final ? QStringList{QString::fromUtf8(c.final)} : QStringList());
    EXPECT_EQ(got.errors, c.malformed ? QStringList{kMalformedFrameError} : QStringList());
}

// Absent fields and wrongly typed fields are kept apart. A SentenceEnd without a result is
// ignored, but one whose result is a list counts as malformed. TaskFailed ends the task without
// using the error callback, and a malformed frame reports an error without ending it.
INSTANTIATE_TEST_SUITE_P(
    Cases, AliEventReader,
    ::testing::Values(
        AliCase{"Changed", R"({"header":{"name":"TranscriptionResultChanged"},"payload":{"result":"今天"}})", "今天",
                nullptr, false},
        AliCase{"SentenceEnd", R"({"header":{"name":"SentenceEnd"},"payload":{"result":"今天很好。"}})", nullptr,
                "今天很好。", false},
        AliCase{"SentenceBegin", R"({"header":{"name":"SentenceBegin"},"payload":{"result":"x"}})", nullptr, nullptr,
                false},
        AliCase{"TaskFailed", R"({"header":{"name":"TaskFailed","status_text":"denied"}})", nullptr, nullptr, false,
                true},
        AliCase{"Completed", R"({"header":{"name":"TranscriptionCompleted"},"payload":{}})", nullptr, nullptr, false,
                true},
        AliCase{"NoHeader", R"({"payload":{"result":"x"}})", nullptr, nullptr, false},
        AliCase{"SentenceEndWithoutResult", R"({"header":{"name":"SentenceEnd"},"payload":{"index":1}})", nullptr,
                nullptr, false},
        AliCase{"SentenceEndWithoutPayload", R"({"header":{"name":"SentenceEnd"}})", nullptr, nullptr, false},
        AliCase{"NotJson", "<html>", nullptr, nullptr, true},
        AliCase{"HeaderNotAnObject", R"({"header":"SentenceEnd"})", nullptr, nullptr, true},
        AliCase{"ResultNotAText", R"({"header":{"name":"SentenceEnd"},"payload":{"result":["a"]}})", nullptr, nullptr,
                true}),
    [](const ::testing::TestParamInfo<AliCase>& info) { return std::string(info.param.name); });
