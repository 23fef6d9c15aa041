// Tencent real-time recognition through the shared session against the fake
// recogniser, and its reply reader case by case.

#include "app/custom_code/actions/speech/speech_frame_json.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "app/custom_code/actions/speech/tencent_speech_to_text.h"
#include "tests/speech/speech_test_support.h"
#include "tests/support/fakes/fake_tencent_asr_server.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

using namespace quillon;
using namespace quillon::speech;
using quillon::test::LogCapture;
using quillon::test::waitUntil;

namespace {

using Collected = quillon::test::CollectedTexts;

}  // namespace

// GoogleTest builds a new fixture for each test, so the server and the collected texts start
// fresh. The microphone is the shared one and carries its state, such as its start count, from
// test to test.
class TencentRecogniserTest : public ::testing::Test {
protected:
    void SetUp() override {
        mic = &test::sharedMicrophone();
        // A fatal failure here keeps the test body from running without a server to connect to.
        ASSERT_TRUE(server.listen());
    }
    test::FakePcmRecorder* mic = nullptr;
    test::FakeTencentAsrServer server;
    Collected got;
};

TEST_F(TencentRecogniserTest, SpokenMandarinIsStreamedAsRawPcmAndSentencesComeBack) {
    // Where espeak-ng gives no speech, a two-second tone of 64000 bytes stands in. The fake's
    // sentences are set by the test and counted by bytes, so the checks below hold for either
    // audio and derive their counts from its size.
    const QByteArray pcm = test::mandarinSpeechPcm(QStringLiteral("你好，老师好。")).value_or(test::tonePcm(2000));
    server.setSentences({QStringLiteral("你好"), QStringLiteral("老师好")});
    // Half a second of audio, at 32000 bytes a second, completes one sentence.
    server.setBytesPerSentence(16000);

    const QString address = server.signedUrl();
    auto listening = tencentSpeechToTextStartListening(test::sharedSession(), address, got.onFinal(), got.onPartial(),
                                                       got.onError());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    mic->deliverInChunks(pcm, 3200);  // 100 ms chunks
    // Rounded up, as the last chunk may be short: 64000 bytes make 20 chunks, 64001 would make 21.
    const qsizetype chunks = (pcm.size() + 3199) / 3200;
    ASSERT_TRUE(waitUntil([&] { return server.binaryFrames().size() == chunks; }));
    // The wait expects at least one text, partial or final, for each chunk, so the replies to the
    // audio are in before the stop is asked for.
    ASSERT_TRUE(waitUntil([&] { return got.finals.size() + got.partials.size() >= chunks; }));

    const auto recording = QCoro::waitFor(speechToTextStopListening());
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));

    // The signed address is used as it came, signature included.
    ASSERT_EQ(server.requestUrls().size(), 1);
    // Compared fully encoded, so that a changed percent-escape in the signature would show up too.
    EXPECT_EQ(server.requestUrls().first().toString(QUrl::FullyEncoded), QUrl(address).toString(QUrl::FullyEncoded));
    EXPECT_EQ(server.binaryBytes(), pcm);
    // The end frame came after the last audio.
    EXPECT_EQ(server.textFrames(), QStringList{kTencentEndFrame});
    EXPECT_FALSE(server.audioAfterEnd());
    ASSERT_TRUE(recording.has_value());
    // The audio starts after the 44-byte WAV header.
    EXPECT_EQ(recording->audioBinaryData().mid(44), pcm);
    EXPECT_TRUE(QCoro::waitFor(std::move(listening)).ok());

    // Every sentence, the one still being spoken at the stop included.
    const qsizetype sentences = (pcm.size() + 15999) / 16000;
    // The count is rounded up: 64000 bytes give 4 sentences, while 17000 would give 2, the second
    // of them completed only by the stop.
    ASSERT_EQ(got.finals.size(), sentences);
    EXPECT_EQ(got.finals.first(), QStringLiteral("你好"));
    // Audio of 16000 bytes or less holds a single sentence, so there may be no second text to look
    // at.
    if (sentences > 1) {
        EXPECT_EQ(got.finals[1], QStringLiteral("老师好"));
    }
    ASSERT_FALSE(got.partials.isEmpty());
    // A partial text is a growing beginning of its sentence, so the first one is a prefix of the
    // first sentence.
    EXPECT_TRUE(QStringLiteral("你好").startsWith(got.partials.first()));
    EXPECT_TRUE(got.errors.isEmpty());
}

TEST_F(TencentRecogniserTest, TheSentenceSaidJustBeforeStopIsRecognised) {
    server.setSentences({QStringLiteral("你好"), QStringLiteral("老师好")});
    server.setBytesPerSentence(16000);
    auto listening = tencentSpeechToTextStartListening(test::sharedSession(), server.signedUrl(), got.onFinal(),
                                                       got.onPartial(), got.onError());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    // One sentence and a third of the next: the second is still being spoken at the stop.
    mic->deliverInChunks(test::tonePcm(700), 3200);
    // 700 ms are 22400 bytes, which is 7 chunks of 3200. The first 5 fill the 16000 bytes of one
    // sentence, and the other 2 belong to the next.
    ASSERT_TRUE(waitUntil([&] { return server.binaryFrames().size() == 7; }));
    // Waiting for this partial text proves that the second sentence has begun before the stop,
    // which is the state this test is about.
    ASSERT_TRUE(waitUntil([&] { return got.partials.contains(QStringLiteral("老")); }));
    EXPECT_EQ(got.finals, QStringList{QStringLiteral("你好")});

    QCoro::waitFor(speechToTextStopListening());
    // Its final text has come by the time the stop returns.
    EXPECT_EQ(got.finals, (QStringList{QStringLiteral("你好"), QStringLiteral("老师好")}));
    EXPECT_EQ(server.endFrames(), 1);
    // The callbacks write into the fixture's collected texts, so the start has to end before the
    // fixture goes away.
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
}

TEST_F(TencentRecogniserTest, ServerErrorFramesAreLoggedAndMalformedOnesReportedWhileRecordingGoesOn) {
    // Made before the session starts, so that it is already capturing when the frames arrive.
    LogCapture log;
    // The fake gives no sentences of its own here, so the texts and errors below come from the
    // four frames sent by hand.
    server.setSilent(true);
    auto listening = tencentSpeechToTextStartListening(test::sharedSession(), server.signedUrl(), got.onFinal(),
                                                       got.onPartial(), got.onError());
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    server.sendText(QStringLiteral(R"({"code":4008,"message":"client audio timeout","voice_id":"abcdefgh"})"));
    server.sendText(QStringLiteral("{not json"));
    server.sendBinary("\x01\x02");
    server.sendText(QStringLiteral(R"({"result":{"slice_type":2,"voice_text_str":"还在听"}})"));
    // Frames of one socket arrive in order, so once this last text is in, the three frames before
    // it have been read as well.
    ASSERT_TRUE(waitUntil([&] { return got.finals.size() == 1; }));
    // Audio delivered after the bad frames still has to reach the server: 100 ms are 3200 bytes,
    // one binary frame.
    mic->deliver(test::tonePcm(100));
    ASSERT_TRUE(waitUntil([&] { return server.binaryFrames().size() == 1; }));
    QCoro::waitFor(speechToTextStopListening());

    EXPECT_TRUE(log.contains(QStringLiteral("No result found in the message: ")));
    // One error is for the broken JSON and one for the binary frame. The frame with an error code
    // is valid JSON without a result, so it is only logged.
    EXPECT_EQ(got.errors, (QStringList{kMalformedFrameError, kMalformedFrameError}));
    EXPECT_EQ(got.finals, QStringList{QStringLiteral("还在听")});
}

TEST_F(TencentRecogniserTest, UnreachableRecogniserEndsTheStartWithoutCapture) {
    // The microphone is shared and other tests may have started it, so the test compares with this
    // count and not with zero.
    const int starts = mic->startCount();
    quint16 closedPort = 0;
    {
        // The server lives only in this block. Its port was valid a moment ago and has no listener
        // once the block ends.
        test::FakeTencentAsrServer gone;
        ASSERT_TRUE(gone.listen());
        closedPort = gone.port();
    }
    auto listening = tencentSpeechToTextStartListening(
        test::sharedSession(), QStringLiteral("ws://127.0.0.1:%1/asr/v2?signature=x").arg(closedPort), got.onFinal(),
        got.onPartial(), got.onError());
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));
    EXPECT_EQ(QCoro::waitFor(std::move(listening)).failure, ListenFailure::SocketUnreachable);
    EXPECT_EQ(mic->startCount(), starts);
    // The failure is told by the result of the start alone, not through the error callback as
    // well.
    EXPECT_TRUE(got.errors.isEmpty());
}

// One frame and what reading it should cause. A nullptr text means the callback must not run,
// while an empty text means it must run once with an empty string.
struct TencentCase {
    const char* name;
    const char* frame;
    const char* partial;  // expected partial text or nullptr
    const char* final;    // expected final text or nullptr
    bool malformed;
    bool last = false;  // the recogniser's last frame of the recording
};

class TencentReplyReader : public ::testing::TestWithParam<TencentCase> {};

TEST_P(TencentReplyReader, ReadsOneFrame) {
    const TencentCase c = GetParam();
    Collected got;
    EXPECT_EQ(readTencentReply(SocketFrame(QString::fromUtf8(c.frame)), got.onFinal(), got.onPartial(), got.onError()),
              c.last);
    // Whole lists are compared, so a callback that ran twice would fail just like one that never
    // ran.
    EXPECT_EQ(got.partials, c.partial ? QStringList{QString::fromUtf8(c.partial)} : QStringList());
    EXPECT_EQ(got.finals, c.final ? QStringList{QString::fromUtf8(c.final)} : QStringList());
    EXPECT_EQ(got.errors, c.malformed ? QStringList{kMalformedFrameError} : QStringList());
}

// Slice type 1 gives a partial text and 2 a final one; 0 gives nothing, and so does a type written
// as text. A null or absent result is no error, while a result or text of the wrong kind is. The
// names become parts of test names, so they hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Cases, TencentReplyReader,
    ::testing::Values(
        TencentCase{"Partial", R"({"result":{"slice_type":1,"voice_text_str":"你好"}})", "你好", nullptr, false},
        TencentCase{"Final", R"({"result":{"slice_type":2,"voice_text_str":"你好。"}})", nullptr, "你好。", false},
        TencentCase{"SentenceStart", R"({"result":{"slice_type":0,"voice_text_str":"你"}})", nullptr, nullptr, false},
        TencentCase{"FinalWithoutText", R"({"result":{"slice_type":2}})", nullptr, "", false},
        TencentCase{"SliceTypeAsText", R"({"result":{"slice_type":"2","voice_text_str":"你"}})", nullptr, nullptr,
                    false},
        TencentCase{"LastFrame", R"({"code":0,"message":"success","final":1})", nullptr, nullptr, false, true},
        TencentCase{"NotLast", R"({"code":0,"message":"success","final":0})", nullptr, nullptr, false},
        TencentCase{"NullResult", R"({"result":null})", nullptr, nullptr, false},
        TencentCase{"NotJson", "slice_type=2", nullptr, nullptr, true},
        TencentCase{"NotAnObject", R"([{"result":{}}])", nullptr, nullptr, true},
        TencentCase{"ResultNotAnObject", R"({"result":"你好"})", nullptr, nullptr, true},
        TencentCase{"TextNotAText", R"({"result":{"slice_type":2,"voice_text_str":12}})", nullptr, nullptr, true}),
    [](const ::testing::TestParamInfo<TencentCase>& info) { return std::string(info.param.name); });

// The same JSON in a text frame gives an empty final text, as in the FinalWithoutText case. Only
// the kind of frame, chosen by passing a QByteArray instead of a QString, makes it malformed.
TEST(TencentReplyReaderFrames, BinaryFrameIsMalformed) {
    Collected got;
    readTencentReply(SocketFrame(QByteArray(R"({"result":{"slice_type":2}})")), got.onFinal(), got.onPartial(),
                     got.onError());
    EXPECT_TRUE(got.finals.isEmpty());
    EXPECT_EQ(got.errors, QStringList{kMalformedFrameError});
}
