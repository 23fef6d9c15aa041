// The recognisers with callbacks as screens write them: each one owns what
// it uses (a std::function, a heap-allocated text, a shared_ptr) instead of
// pointing at the screen. The texts must arrive intact through the speech
// session's waits, and once the recording is over the session keeps no copy
// of the callbacks. Meant to be run under AddressSanitizer as well.

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/speech/ali_speech_to_text.h"
#include "app/custom_code/actions/speech/iflytek_speech_to_text.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "app/custom_code/actions/speech/tencent_speech_to_text.h"
#include "tests/speech/speech_test_support.h"
#include "tests/support/fakes/fake_ali_asr_server.h"
#include "tests/support/fakes/fake_iflytek_server.h"
#include "tests/support/fakes/fake_tencent_asr_server.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillon;
using namespace quillon::speech;
using quillon::config::DeploymentSettings;
using quillon::test::waitUntil;

namespace {

// Runs each recogniser against its fake server with callbacks that own their labels and text sink,
// and watches a weak pointer to learn when the last copy is gone. start makes the callbacks and
// moves them into the engine's start action; the tests then wait for the microphone and the peer,
// deliver PCM and stop. The texts land in Received with prefixes taken from the owned strings, so
// damage to those strings would show. A finished start action must also be dropped before the weak
// pointer can expire.
enum class Engine { Tencent, Ali, Iflytek };

// The callbacks keep a plain pointer to this, so it has to outlive them.
struct Received {
    QStringList finals;
    QStringList partials;
    QStringList errors;
    // Run by the final-text callback after each final text, inside the socket's delivery.
    std::function<void()> afterFinal;
};

const QStringList kSentences{QStringLiteral("今天天气很好"), QStringLiteral("我们去公园")};
// At 16 kHz and two bytes a sample, 100 ms is 3200 bytes: 300 ms of tone makes one sentence and
// 600 ms makes two.
constexpr int kBytesPerSentence = 9600;  // three 100 ms chunks

// The callbacks own a shared marker (watched through `marker`), a text sink
// held as a std::function and their own heap-allocated labels.
struct OwningCallbacks {
    TextCallback onFinal;
    TextCallback onPartial;
    RangeTextCallback onRangePartial;
    ErrorTextCallback onError;
    std::weak_ptr<const QString> marker;
};

// store holds the marker by value and each callback holds a copy of store, so the marker lives as
// long as any copy of a callback. The local marker and store go at the return, and the struct's
// own weak pointer does not prolong anything.
OwningCallbacks owningCallbacks(Received* out) {
    auto marker = std::make_shared<const QString>(QString::fromUtf8("答:"));
    const std::function<void(QStringList&, const QString&)> store = [marker](QStringList& list, const QString& text) {
        list.append(*marker + text);
    };
    const QString finalLabel = QString::fromUtf8("终");
    const QString partialLabel = QString::fromUtf8("中");
    OwningCallbacks callbacks;
    callbacks.onFinal = [store, finalLabel, out](const QString& text) {
        store(out->finals, finalLabel + text);
        // The text is stored first, so code run from afterFinal already finds it in finals.
        if (out->afterFinal) out->afterFinal();
    };
    callbacks.onPartial = [store, partialLabel, out](const QString& text) {
        store(out->partials, partialLabel + text);
    };
    callbacks.onRangePartial = [store, partialLabel, out](const QString& text, qint64, qint64) {
        store(out->partials, partialLabel + text);
    };
    callbacks.onError = [store, out](const QString& error) { store(out->errors, error); };
    callbacks.marker = marker;
    return callbacks;
}

}  // namespace

class RecogniserCallbackLifetime : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        mic = &test::sharedMicrophone();
        ASSERT_TRUE(tencent.listen() && ali.listen() && iflytek.listen());
        tencent.setSentences(kSentences);
        tencent.setBytesPerSentence(kBytesPerSentence);
        ali.setExpectedToken(QStringLiteral("token-1"));
        ali.setExpectedAppKey(QStringLiteral("app-key-1"));
        ali.setSentences(kSentences);
        ali.setBytesPerSentence(kBytesPerSentence);
        DeploymentSettings::instance().set(QStringLiteral("aliGatewayHost"), ali.gatewayHost());
        iflytek.setExpectedAppId(QStringLiteral("app-id-1"));
        iflytek.setSentences(kSentences);
        iflytek.setBytesPerSentence(kBytesPerSentence);
    }
    void TearDown() override { DeploymentSettings::instance().set(QStringLiteral("aliGatewayHost"), QString()); }

    // The start action of the engine, given freshly made callbacks that only it keeps.
    QCoro::Task<ListenOutcome> start(Engine engine, std::weak_ptr<const QString>& marker) {
        OwningCallbacks cb = owningCallbacks(&got);
        // The weak pointer is copied out before the callbacks move away. What is not moved, such
        // as onRangePartial for Tencent and Ali, dies with cb at the return, leaving the engine as
        // sole holder.
        marker = cb.marker;
        switch (engine) {
        case Engine::Tencent:
            return tencentSpeechToTextStartListening(test::sharedSession(), tencent.signedUrl(), std::move(cb.onFinal),
                                                     std::move(cb.onPartial), std::move(cb.onError));
        case Engine::Ali:
            return aliSpeechToTextStartListening(test::sharedSession(), QStringLiteral("token-1"),
                                                 QStringLiteral("app-key-1"), std::move(cb.onFinal),
                                                 std::move(cb.onPartial), std::move(cb.onError));
        // Leaving the switch for the return below gives the function a value on every path.
        case Engine::Iflytek: break;
        }
        return iflytekSpeechToTextStartListening(
            test::sharedSession(), QStringLiteral("app-id-1"), iflytek.signedDictationUrl(),
            iflytek.signedEvaluationUrl(), std::move(cb.onFinal), std::move(cb.onRangePartial), std::move(cb.onError));
    }

    // A recording microphone is enough for Tencent and Iflytek; for Ali the test also waits until
    // the fake has begun its transcription.
    bool peerReady(Engine engine) const { return engine != Engine::Ali || ali.transcriptionStarted(); }

    test::FakePcmRecorder* mic = nullptr;
    test::FakeTencentAsrServer tencent;
    test::FakeAliAsrServer ali;
    test::FakeIflytekServer iflytek;
    Received got;
};

TEST_P(RecogniserCallbackLifetime, TextsArriveIntactAndNoCallbackOutlivesTheRecording) {
    const Engine engine = GetParam();
    std::weak_ptr<const QString> marker;
    QCoro::Task<ListenOutcome> listening = start(engine, marker);
    ASSERT_FALSE(marker.expired());  // only the speech layer holds the callbacks now
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording() && peerReady(engine); }));

    // 600 ms is 19200 bytes, six chunks of 3200. The third and sixth complete a sentence and the
    // others each bring a partial text, which makes the four partials checked below.
    mic->deliverInChunks(test::tonePcm(600), 3200);
    ASSERT_TRUE(waitUntil([&] { return got.finals.size() == 2; }));
    // The start action is still pending here and ends only once the recording is over, so the stop
    // is awaited first and that action second.
    QCoro::Task<std::optional<SpeechDataStruct>> stopping = speechToTextStopListening();
    const auto recording = QCoro::waitFor(std::move(stopping));
    ASSERT_TRUE(waitUntil([&] { return listening.isReady(); }));

    ASSERT_TRUE(recording.has_value());
    // 44 bytes of WAV header and then the PCM: no chunk is lost or doubled.
    EXPECT_EQ(recording->audioBinaryData().size(), 44 + 19200);
    EXPECT_EQ(got.finals, (QStringList{QString::fromUtf8("答:终今天天气很好"), QString::fromUtf8("答:终我们去公园")}));
    ASSERT_EQ(got.partials.size(), 4);
    for (const QString& partial : got.partials) {
        ASSERT_TRUE(partial.startsWith(QString::fromUtf8("答:中"))) << partial.toStdString();
        // Three characters of prefix come off: the marker's two and the one-character label.
        const QString text = partial.mid(3);
        EXPECT_TRUE(!text.isEmpty() && (kSentences[0].startsWith(text) || kSentences[1].startsWith(text)))
            << partial.toStdString();
    }
    EXPECT_TRUE(got.errors.isEmpty()) << got.errors.join(QLatin1Char('|')).toStdString();
    // Closed sockets and finished coroutines let go of every copy (the
    // finished start action's own arguments go with its task).
    listening = QCoro::Task<ListenOutcome>();
    // Polled rather than checked at once, because the last copies go when the sockets have closed,
    // which can take further turns of the event loop.
    EXPECT_TRUE(waitUntil([&] { return marker.expired(); }, 1000));
}

TEST_P(RecogniserCallbackLifetime, ANewStartWhileOneRunsKeepsBothSetsOfCallbacksSound) {
    const Engine engine = GetParam();
    std::weak_ptr<const QString> first;
    QCoro::Task<ListenOutcome> firstRun = start(engine, first);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording() && peerReady(engine); }));
    // One chunk gives the first run a partial text, proof that its callbacks are in use before
    // they are displaced.
    mic->deliver(test::tonePcm(100));
    ASSERT_TRUE(waitUntil([&] { return got.partials.size() == 1; }));

    // The second start takes the sockets and the microphone over; the first one ends.
    const int starts = mic->startCount();
    std::weak_ptr<const QString> second;
    QCoro::Task<ListenOutcome> secondRun = start(engine, second);
    // All three must hold before more audio is delivered: the microphone started anew, the first
    // action ended and the peer ready. Audio sent earlier could still go to the first run.
    ASSERT_TRUE(waitUntil([&] { return mic->startCount() == starts + 1 && firstRun.isReady() && peerReady(engine); }));
    mic->deliverInChunks(test::tonePcm(300), 3200);
    ASSERT_TRUE(waitUntil([&] { return got.finals.size() == 1; }));
    QCoro::waitFor(speechToTextStopListening());
    ASSERT_TRUE(waitUntil([&] { return secondRun.isReady(); }));

    // Both runs write to the same lists, so a single entry and no error show that the displaced
    // run, cut off in mid-sentence, adds neither a final text nor a complaint.
    EXPECT_EQ(got.finals, QStringList{QString::fromUtf8("答:终今天天气很好")});
    EXPECT_TRUE(got.errors.isEmpty()) << got.errors.join(QLatin1Char('|')).toStdString();
    firstRun = QCoro::Task<ListenOutcome>();
    secondRun = QCoro::Task<ListenOutcome>();
    EXPECT_TRUE(waitUntil([&] { return first.expired() && second.expired(); }, 1000));
}

TEST_P(RecogniserCallbackLifetime, StopFromInsideTheFinalTextCallbackEndsTheRecordingCleanly) {
    const Engine engine = GetParam();
    std::weak_ptr<const QString> marker;
    QCoro::Task<ListenOutcome> listening = start(engine, marker);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording() && peerReady(engine); }));

    // The screen stops as soon as the first sentence is final, from inside the
    // socket's delivery of that frame, while the reader still runs.
    std::optional<QCoro::Task<std::optional<SpeechDataStruct>>> stopping;
    // The task is kept outside the callback so that the callback can return at once; waiting in it
    // would hold up the very delivery it runs in. The check allows one stop however many final
    // texts arrive.
    got.afterFinal = [&stopping] {
        if (!stopping) stopping.emplace(speechToTextStopListening());
    };
    mic->deliverInChunks(test::tonePcm(300), 3200);
    ASSERT_TRUE(waitUntil([&] { return stopping && stopping->isReady() && listening.isReady(); }));
    const auto recording = QCoro::waitFor(std::move(*stopping));
    ASSERT_TRUE(recording.has_value());
    // The third chunk completes the sentence and so triggers the stop, which is why all 9600 bytes
    // are in the file.
    EXPECT_EQ(recording->audioBinaryData().size(), 44 + 9600);
    EXPECT_EQ(got.finals, QStringList{QString::fromUtf8("答:终今天天气很好")});
    EXPECT_TRUE(got.errors.isEmpty()) << got.errors.join(QLatin1Char('|')).toStdString();
    listening = QCoro::Task<ListenOutcome>();
    EXPECT_TRUE(waitUntil([&] { return marker.expired(); }, 1000));
}

INSTANTIATE_TEST_SUITE_P(Engines, RecogniserCallbackLifetime,
                         ::testing::Values(Engine::Tencent, Engine::Ali, Engine::Iflytek),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // These strings become the tail of each test's name, so they must
                             // differ from one another.
                             switch (info.param) {
                             case Engine::Tencent: return std::string("Tencent");
                             case Engine::Ali: return std::string("Ali");
                             case Engine::Iflytek: return std::string("Iflytek");
                             }
                             return std::string();
                         });
