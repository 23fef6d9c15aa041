// iFlytek dictation and evaluation through the shared session against the
// fake services, the two frame builders, and the two reply readers.

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/speech/iflytek_speech_to_text.h"
#include "app/custom_code/actions/speech/speech_frame_json.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "tests/speech/speech_test_support.h"
#include "tests/support/fakes/fake_iflytek_server.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::speech;
using quillon::test::LogCapture;
using quillon::test::waitUntil;

namespace {

// A partial text with the range that came with it. The defaulted comparison covers all three
// members, so a right text with a wrong range still fails.
struct Partial {
    QString text;
    qint64 start;
    qint64 end;
    bool operator==(const Partial&) const = default;
};

// Records what the callbacks receive, in order of arrival. The callbacks hold a pointer to this
// object, so it must stay in place and outlive any listening that uses them.
struct CollectedRanges {
    QStringList finals;
    QList<Partial> partials;
    QStringList errors;
    TextCallback onFinal() {
        return [this](const QString& t) { finals.append(t); };
    }
    // Takes a range as well as the text, because a replacing reply says which earlier results it
    // stands for.
    RangeTextCallback onPartial() {
        return [this](const QString& t, qint64 a, qint64 b) { partials.append({t, a, b}); };
    }
    ErrorTextCallback onError() {
        return [this](const QString& e) { errors.append(e); };
    }
};

}  // namespace

// Whole strings are compared, so field order and the absence of spaces count too. Status 0 adds
// the common and business parts; status 1 sends the data part alone, even though the app id is
// passed again.
TEST(IflytekFrames, FirstDictationFrameCarriesCommonBusinessAndData) {
    EXPECT_EQ(generateData(QStringLiteral("app1"), 0, QByteArray("\x01\x02\x03", 3)).toStdString(),
              R"({"common":{"app_id":"app1"},"business":{"language":"zh_cn","domain":"ist_open","accent":"mandarin",)"
              R"("dwa":"wpgs","rate":"16000"},"data":{"status":0,"format":"16k","encoding":"raw","audio":"AQID"}})");
    // The byte 0xff encodes to "/w==", which shows the standard base64 alphabet with padding. The
    // URL-safe alphabet would give "_w==".
    EXPECT_EQ(generateData(QStringLiteral("app1"), 1, QByteArray("\xff", 1)).toStdString(),
              R"({"data":{"status":1,"format":"16k","encoding":"raw","audio":"/w=="}})");
}

// A missing audio argument selects the opening frame, which holds the parameters and no audio
// field. With audio, the frame carries the bytes in base64 and drops the app id: 01 02 03 becomes
// "AQID".
TEST(IflytekFrames, EvaluationOpeningAndAudioFrames) {
    EXPECT_EQ(generateEvaluateData(QStringLiteral("app1"), std::nullopt).toStdString(),
              R"({"common":{"app_id":"app1"},"business":{"aue":"raw","auf":"audio/L16;rate=16000",)"
              R"("category":"read_sentence","cmd":"ssb","ent":"cn_vip","sub":"ise","ttp_skip":true,)"
              R"("group":"pupil","check_type":"easy","grade":"junior"},"data":{"status":0}})");
    EXPECT_EQ(generateEvaluateData(QStringLiteral("app1"), QByteArray("\x01\x02\x03", 3)).toStdString(),
              R"({"business":{"cmd":"auw","aus":1},"data":{"status":1,"data":"AQID"}})");
}

// The dictation's last frame comes from the ordinary builder with status 2, while the evaluation
// has a builder of its own that also changes aus to 4. Both keep the audio field, although nothing
// is left to send in it.
TEST(IflytekFrames, LastFramesOfBothSockets) {
    EXPECT_EQ(generateData(QStringLiteral("app1"), 2, QByteArray()).toStdString(),
              R"({"data":{"status":2,"format":"16k","encoding":"raw","audio":""}})");
    EXPECT_EQ(generateEvaluateEndData().toStdString(),
              R"({"business":{"cmd":"auw","aus":4},"data":{"status":2,"data":""}})");
}

// One host ends in a slash and the other does not, yet both addresses have a single slash before
// the path.
TEST(IflytekAddresses, ComeFromTheDeploymentSettings) {
    auto& settings = config::DeploymentSettings::instance();
    settings.set(QStringLiteral("iflytekIatHost"), QStringLiteral("wss://ist.example.org/"));
    settings.set(QStringLiteral("iflytekIseHost"), QStringLiteral("wss://ise.example.org"));
    EXPECT_EQ(iflytekDictationUnsignedUrl(), QStringLiteral("wss://ist.example.org/v2/ist"));
    EXPECT_EQ(iflytekEvaluationUnsignedUrl(), QStringLiteral("wss://ise.example.org/v2/ise"));
    // Clearing the hosts serves two ends: it restores the shared settings for later tests, and it
    // shows that a missing host gives an empty address, not a path on its own.
    settings.set(QStringLiteral("iflytekIatHost"), QString());
    settings.set(QStringLiteral("iflytekIseHost"), QString());
    EXPECT_TRUE(iflytekDictationUnsignedUrl().isEmpty());
    EXPECT_TRUE(iflytekEvaluationUnsignedUrl().isEmpty());
}

// Runs a dictation and an evaluation socket side by side against one fake server that records each
// separately. The tests pass the signed addresses straight to the start, so the fixture has no
// deployment settings to set or restore.
class IflytekRecogniserTest : public ::testing::Test {
protected:
    void SetUp() override {
        mic = &test::sharedMicrophone();
        ASSERT_TRUE(server.listen());
        server.setExpectedAppId(QStringLiteral("fake-app-id"));
    }
    // dump() keeps the JSON type visible: the number 1 gives 1, while the text "1" would keep its
    // quotes and fail the comparison.
    std::string statusOf(const nlohmann::ordered_json& frame) { return frame["data"]["status"].dump(); }

    test::FakePcmRecorder* mic = nullptr;
    test::FakeIflytekServer server;
    CollectedRanges got;
};

// 300 ms of tone is 9600 bytes, which makes three chunks of 3200 and exactly one sentence. The
// dictation sends its parameters together with the first chunk, so it has three frames before the
// stop. The evaluation opens with a frame of its own, so it has four.
TEST_F(IflytekRecogniserTest, ThreeChunksMakeThreeFramesOnEachSocketAfterOneOpeningFrame) {
    server.setSentences({QStringLiteral("我爱读书")});
    server.setBytesPerSentence(9600);
    auto listening = iflytekSpeechToTextStartListening(test::sharedSession(), QStringLiteral("fake-app-id"),
                                                       server.signedDictationUrl(), server.signedEvaluationUrl(),
                                                       got.onFinal(), got.onPartial(), got.onError());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    const QByteArray pcm = test::tonePcm(300);
    mic->deliverInChunks(pcm, 3200);
    // Waits for both sockets and for the final text, since the two run independently and either
    // may be the later one.
    ASSERT_TRUE(waitUntil([&] {
        return server.dictation().textFrames().size() == 3 && server.evaluation().textFrames().size() == 4 &&
               got.finals.size() == 1;
    }));
    const auto recording = QCoro::waitFor(speechToTextStopListening());
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
    // Each service got its last frame after the audio and answered it before the stop returned.
    EXPECT_TRUE(server.dictationEnded() && server.evaluationEnded());
    EXPECT_FALSE(server.audioAfterEnd());

    const auto dictation = server.dictationFrames();
    // The stop adds one frame to the three counted earlier. The size is asserted first because the
    // lines below index into the list.
    ASSERT_EQ(dictation.size(), 4);
    EXPECT_EQ(statusOf(dictation[0]), "0");
    EXPECT_EQ(statusOf(dictation[1]), "1");
    EXPECT_EQ(statusOf(dictation[2]), "1");
    EXPECT_EQ(statusOf(dictation[3]), "2");
    EXPECT_TRUE(dictation[0].contains("common") && dictation[0].contains("business"));
    // Only the opening frame may carry the parameters; the later ones are data alone.
    EXPECT_FALSE(dictation[1].contains("common") || dictation[1].contains("business"));

    const auto evaluation = server.evaluationFrames();
    // One opening frame, three with audio and one to end: indexes 0, 1 to 3, and 4.
    ASSERT_EQ(evaluation.size(), 5);
    EXPECT_EQ(evaluation[0]["business"]["cmd"], "ssb");
    for (int i = 1; i < 4; ++i) EXPECT_EQ(evaluation[i]["business"]["aus"], 1) << i;
    EXPECT_EQ(evaluation[4]["business"]["aus"], 4);
    EXPECT_EQ(statusOf(evaluation[4]), "2");

    // Both services must receive the complete audio, including the first chunk that shares a frame
    // with the dictation parameters.
    EXPECT_EQ(server.dictationAudio(), pcm);
    EXPECT_EQ(server.evaluationAudio(), pcm);
    // All audio travels as base64 inside text frames, so no binary frame may appear on either
    // socket.
    EXPECT_TRUE(server.dictation().binaryFrames().isEmpty());
    EXPECT_TRUE(server.evaluation().binaryFrames().isEmpty());
    ASSERT_TRUE(recording.has_value());
    EXPECT_EQ(recording->audioBinaryData().mid(44), pcm);

    // Chunks 1 and 2 each bring a longer partial, and chunk 3 completes the sentence, so the full
    // text arrives as a final and not as a third partial.
    ASSERT_EQ(got.partials.size(), 2);
    EXPECT_EQ(got.partials[0].text, QStringLiteral("我"));
    EXPECT_EQ(got.partials[1], (Partial{QStringLiteral("我爱"), 1, 2}));
    EXPECT_EQ(got.finals, QStringList{QStringLiteral("我爱读书")});
    EXPECT_TRUE(got.errors.isEmpty());
}

// 400 ms is 12800 bytes: 9600 complete the first sentence and 3200 open the second. That gives one
// final and three partials before the stop, two from the first sentence and one from the second.
TEST_F(IflytekRecogniserTest, TheSentenceSaidJustBeforeStopIsRecognised) {
    server.setSentences({QStringLiteral("我爱读书"), QStringLiteral("你呢")});
    server.setBytesPerSentence(9600);
    auto listening = iflytekSpeechToTextStartListening(test::sharedSession(), QStringLiteral("fake-app-id"),
                                                       server.signedDictationUrl(), server.signedEvaluationUrl(),
                                                       got.onFinal(), got.onPartial(), got.onError());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    mic->deliverInChunks(test::tonePcm(400), 3200);
    ASSERT_TRUE(waitUntil([&] { return got.finals.size() == 1 && got.partials.size() == 3; }));
    QCoro::waitFor(speechToTextStopListening());
    // Checked before waiting for the start task, so the second sentence must already have arrived
    // when the stop returned.
    EXPECT_EQ(got.finals, (QStringList{QStringLiteral("我爱读书"), QStringLiteral("你呢")}));
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
}

// Each service refuses the id on its own socket with its own wording, so two errors are expected
// from one mistake.
TEST_F(IflytekRecogniserTest, WrongApplicationIdReachesTheErrorCallbackWithTheServiceMessage) {
    auto listening = iflytekSpeechToTextStartListening(test::sharedSession(), QStringLiteral("other-app"),
                                                       server.signedDictationUrl(), server.signedEvaluationUrl(),
                                                       got.onFinal(), got.onPartial(), got.onError());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    // Needed to provoke the dictation error: that socket sends the app id in the same frame as its
    // first audio, so without a chunk the service would not see the id.
    mic->deliver(test::tonePcm(100));
    ASSERT_TRUE(waitUntil([&] { return got.errors.size() == 2; }));
    QCoro::waitFor(speechToTextStopListening());
    // Looked up with contains because the order in which the two sockets answer is not fixed.
    EXPECT_TRUE(got.errors.contains(QStringLiteral("appid cannot be empty or is invalid")));
    EXPECT_TRUE(got.errors.contains(QStringLiteral("illegal access|invalid app_id")));
}

// Without dictation there is nothing to show the user, so its failure ends the start before any
// capture begins.
TEST_F(IflytekRecogniserTest, UnreachableDictationFailsTheStartWithoutRecording) {
    quint16 closedPort = 0;
    {
        // Opened only to learn a port number, then destroyed at the end of the block so that the
        // connection is refused.
        test::FakeSpeechSocketServer gone;
        ASSERT_TRUE(gone.listen());
        closedPort = gone.port();
    }
    const int starts = mic->startCount();
    auto listening =
        iflytekSpeechToTextStartListening(test::sharedSession(), QStringLiteral("fake-app-id"),
                                          QStringLiteral("ws://127.0.0.1:%1/v2/ist").arg(closedPort),
                                          server.signedEvaluationUrl(), got.onFinal(), got.onPartial(), got.onError());
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
    EXPECT_EQ(QCoro::waitFor(std::move(listening)).failure, ListenFailure::SocketUnreachable);
    EXPECT_EQ(mic->startCount(), starts);
    // The evaluation address works here, so a count of zero shows that this socket is not tried
    // once the dictation has failed.
    EXPECT_EQ(server.evaluation().connectionCount(), 0);
}

// The reverse of the previous case: the evaluation is optional, so losing it must neither stop the
// recording nor disturb the recognised text. The test relies on nothing listening at port 1.
TEST_F(IflytekRecogniserTest, UnreachableEvaluationLeavesTheDictationRunningAlone) {
    LogCapture log;
    auto listening = iflytekSpeechToTextStartListening(
        test::sharedSession(), QStringLiteral("fake-app-id"), server.signedDictationUrl(),
        QStringLiteral("ws://127.0.0.1:1/v2/ise"), got.onFinal(), got.onPartial(), got.onError());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    mic->deliverInChunks(test::tonePcm(200), 3200);
    // 200 ms gives two chunks and therefore two dictation frames, which shows that audio still
    // flows without the second socket.
    ASSERT_TRUE(waitUntil([&] { return server.dictation().textFrames().size() == 2; }));
    QCoro::waitFor(speechToTextStopListening());
    EXPECT_TRUE(log.contains(QStringLiteral("Evaluate WebSocket connect error: ")));
    EXPECT_EQ(server.evaluation().connectionCount(), 0);
    // The failed evaluation appears in the log alone and is not passed to the caller as an error.
    EXPECT_TRUE(got.errors.isEmpty());
}

// One reply and its full expected effect. An empty partial or a null final or error means that the
// callback must stay unused.
struct DictationCase {
    const char* name;
    const char* frame;
    std::optional<Partial> partial;
    const char* final;
    const char* error;
    bool last = false;  // the service's last reply ("status" 2)
};

class IflytekDictationReader : public ::testing::TestWithParam<DictationCase> {};

// The reader is called directly with one frame, without a socket. Comparing all three lists
// catches text that goes to the wrong callback, such as a replacement delivered as a final.
TEST_P(IflytekDictationReader, ReadsOneReply) {
    const DictationCase c = GetParam();
    CollectedRanges got;
    EXPECT_EQ(readIflytekDictationReply(SocketFrame(QString::fromUtf8(c.frame)), got.onFinal(), got.onPartial(),
                                        got.onError()),
              c.last);
    EXPECT_EQ(got.partials, c.partial ? QList<Partial>{*c.partial} : QList<Partial>());
    EXPECT_EQ(got.finals, c.final ? QStringList{QString::fromUtf8(c.final)} : QStringList());
    EXPECT_EQ(got.errors, c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList());
}

// The pgs field decides where the text goes: "rpl" makes a partial with the range from rg, so
// [2,3] arrives as 2 and 3, while "apd" or no pgs makes a final. A replacement without rg is
// malformed even when it has no words. Status 2 returns true with or without a result, but an
// error code returns false here.
INSTANTIATE_TEST_SUITE_P(
    Cases, IflytekDictationReader,
    ::testing::Values(
        DictationCase{
            "Replace",
            R"({"code":0,"data":{"status":1,"result":{"pgs":"rpl","rg":[2,3],"ws":[{"cw":[{"w":"你好"}]}]}}})",
            Partial{QStringLiteral("你好"), 2, 3}, nullptr, nullptr},
        DictationCase{"Append", R"({"code":0,"data":{"status":1,"result":{"pgs":"apd","ws":[{"cw":[{"w":"你好"}]}]}}})",
                      std::nullopt, "你好", nullptr},
        DictationCase{"NoPgs",
                      R"({"code":0,"data":{"status":1,"result":{"ws":[{"cw":[{"w":"你"}]},{"cw":[{"w":"好"}]}]}}})",
                      std::nullopt, "你好", nullptr},
        DictationCase{"Completed", R"({"code":0,"data":{"status":2,"result":{"ws":[{"cw":[{"w":"。"}]}]}}})",
                      std::nullopt, "。", nullptr, true},
        DictationCase{"NoData", R"({"code":0,"message":"success","sid":"x"})", std::nullopt, nullptr, nullptr},
        DictationCase{"NoResult", R"({"code":0,"data":{"status":2}})", std::nullopt, nullptr, nullptr, true},
        DictationCase{"ServiceError", R"({"code":10165,"message":"invalid handle"})", std::nullopt, nullptr,
                      "invalid handle"},
        DictationCase{"NotJson", "???", std::nullopt, nullptr,
                      "The speech service sent a reply that could not be read."},
        DictationCase{"RangeMissing", R"({"code":0,"data":{"result":{"pgs":"rpl","ws":[]}}})", std::nullopt, nullptr,
                      "The speech service sent a reply that could not be read."},
        DictationCase{"WordsNotAList", R"({"code":0,"data":{"result":{"ws":"你好"}}})", std::nullopt, nullptr,
                      "The speech service sent a reply that could not be read."}),
    [](const ::testing::TestParamInfo<DictationCase>& info) { return std::string(info.param.name); });

// The second word has two candidates, and both are kept: 我, then 们 and 好, become 我们好. Taking just
// the first candidate of each word would give 我们.
TEST(IflytekDictationReaderWords, CandidatesOfEveryWordAreJoinedWithoutSeparator) {
    CollectedRanges got;
    readIflytekDictationReply(
        SocketFrame(QStringLiteral(
            R"({"code":0,"data":{"result":{"ws":[{"cw":[{"w":"我"}]},{"cw":[{"w":"们"},{"w":"好"}]}]}}})")),
        got.onFinal(), got.onPartial(), got.onError());
    EXPECT_EQ(got.finals, QStringList{QStringLiteral("我们好")});
}

// The last reply can still carry text, often just the closing punctuation, so the reader must not
// return on status 2 before delivering it.
TEST(IflytekDictationReaderWords, CompletedReplyIsLoggedAndStillDelivered) {
    LogCapture log;
    CollectedRanges got;
    readIflytekDictationReply(
        SocketFrame(QStringLiteral(R"({"code":0,"data":{"status":2,"result":{"ws":[{"cw":[{"w":"好"}]}]}}})")),
        got.onFinal(), got.onPartial(), got.onError());
    EXPECT_TRUE(log.contains(QStringLiteral("Recognition completed.")));
    EXPECT_EQ(got.finals, QStringList{QStringLiteral("好")});
}

// The evaluation reader has no text callback, so a good reply shows only in the return value:
// status 1 continues and status 2 ends.
TEST(IflytekEvaluationReader, SuccessCallsNothingAndAnErrorCodeReportsTheMessage) {
    CollectedRanges got;
    EXPECT_FALSE(
        readIflytekEvaluationReply(SocketFrame(QStringLiteral(R"({"code":0,"data":{"status":1}})")), got.onError()));
    EXPECT_TRUE(
        readIflytekEvaluationReply(SocketFrame(QStringLiteral(R"({"code":0,"data":{"status":2}})")), got.onError()));
    EXPECT_TRUE(got.errors.isEmpty());
    LogCapture log;
    // An error ends the evaluation too.
    EXPECT_TRUE(readIflytekEvaluationReply(SocketFrame(QStringLiteral(R"({"code":48195,"message":"text is empty"})")),
                                           got.onError()));
    // The callback gets the service's message alone, while the code is added only in the log line.
    EXPECT_EQ(got.errors, QStringList{QStringLiteral("text is empty")});
    EXPECT_TRUE(log.contains(QStringLiteral("Error: text is empty (Code: 48195)")));
    // A frame built from a QByteArray is binary, and the reader treats it as unreadable. The
    // earlier error is still in the list, so the new one is found with last().
    readIflytekEvaluationReply(SocketFrame(QByteArray("binary")), got.onError());
    EXPECT_EQ(got.errors.last(), kMalformedFrameError);
}
