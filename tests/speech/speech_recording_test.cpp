// The one road to a recording, against the fake callables and recognisers:
// it starts every engine, and every way a start can fail comes back as an
// outcome that names the failure, with a text for the screen in both
// languages, instead of a recording that never began.

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/speech/speech_recording.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "tests/speech/speech_test_support.h"
#include "tests/support/fakes/fake_ali_asr_server.h"
#include "tests/support/fakes/fake_callables_server.h"
#include "tests/support/fakes/fake_iflytek_server.h"
#include "tests/support/fakes/fake_tencent_asr_server.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace quillon;
using namespace quillon::speech;
using quillon::config::DeploymentSettings;
using quillon::test::waitUntil;

// Calls recordSpeech with its services replaced by fakes and checks the RecordingOutcome it gives
// back. A run first asks the callables for a signed address or token, then connects to the
// recogniser and opens the microphone, so a fault in one stage keeps the later ones from starting.
// SetUp arranges working settings, with canned replies for Tencent and Ali; the failure cases then
// break one part. The session and the microphone are shared between tests, so TearDown ends any
// recording and gives the permission back.
class SpeechRecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        mic = &test::sharedMicrophone();
        mic->setPermission(true);
        ASSERT_TRUE(tencent.listen() && ali.listen() && iflytek.listen());
        settings.set(QStringLiteral("callablesHost"), callables.baseUrl());
        // The connection uses the signed address below, which leads to the fake; this host only
        // has to be present, as the NoTencentHost case shows.
        settings.set(QStringLiteral("tencentAsrHost"), QStringLiteral("asr.example.org"));
        settings.set(QStringLiteral("iflytekIatHost"), iflytek.dictationHost());
        settings.set(QStringLiteral("iflytekIseHost"), iflytek.evaluationHost());
        settings.set(QStringLiteral("aliGatewayHost"), ali.gatewayHost());
        // The context uses the fixture's own settings object rather than the process-wide one, so
        // nothing set here needs undoing afterwards.
        context.settings = &settings;
        callables.setResult(QStringLiteral("signTencentRequest"), {{"signedUrl", tencent.signedUrl().toStdString()}});
        // A plus sign in a query string can be read as a space, so this token shows whether it
        // reaches the recogniser correctly encoded.
        callables.setResult(QStringLiteral("generateAliToken"), {{"token", "tok+1"}, {"appKey", "ali-app"}});
        ali.setExpectedToken(QStringLiteral("tok+1"));
        ali.setExpectedAppKey(QStringLiteral("ali-app"));
        iflytek.setExpectedAppId(QStringLiteral("ifly-app"));
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early, possibly with a recording running. Stopping here,
        // while the fakes still exist, frees the session and microphone for the next test.
        QCoro::waitFor(speechToTextStopListening());
        mic->setPermission(true);
    }

    // stillWanted is left unset and the recordings run all the same, so leaving it out means the
    // recording is wanted throughout.
    RecordingHandlers handlers() {
        RecordingHandlers h;
        h.onFinal = [this](const QString& t) { finals.append(t); };
        h.onPartial = [this](const QString& t) { partials.append(t); };
        h.onAliToken = [this](const AliCloudTokenStruct& t) { token = t.token(); };
        h.onResponses = [this](const RecordingResponses&) { ++responseReports; };
        return h;
    }
    // Blocks until the outcome is there, which for a recording that starts is only after its end.
    // It therefore suits starts that must fail; tests with a running recording hold the task
    // instead.
    RecordingOutcome run(Recogniser recogniser) {
        return QCoro::waitFor(recordSpeech(test::sharedSession(), recogniser, handlers(), context));
    }

    test::FakePcmRecorder* mic = nullptr;
    test::FakeCallablesServer callables;
    test::FakeTencentAsrServer tencent;
    test::FakeAliAsrServer ali;
    test::FakeIflytekServer iflytek;
    DeploymentSettings settings;
    ServiceCallContext context;
    QStringList finals, partials;
    QString token;
    int responseReports = 0;
};

TEST_F(SpeechRecordingTest, EveryEngineRecordsUntilTheStopAndKeepsTheLastSentence) {
    // Iflytek needs two signed addresses from the same callable, so one fixed reply per name is
    // not enough. The body tells them apart: /v2/ist gets the dictation address, anything else the
    // evaluation one.
    callables.setHandler([this](const test::RecordedRequest& request) {
        const QString name = request.path.section(QLatin1Char('/'), -1);
        nlohmann::json result;
        if (name == QStringLiteral("signTencentRequest")) result = {{"signedUrl", tencent.signedUrl().toStdString()}};
        if (name == QStringLiteral("generateAliToken")) result = {{"token", "tok+1"}, {"appKey", "ali-app"}};
        if (name == QStringLiteral("signiFlyTekRequest")) {
            const bool dictation = request.body.contains("/v2/ist");
            result = {
                {"signedUrl", (dictation ? iflytek.signedDictationUrl() : iflytek.signedEvaluationUrl()).toStdString()},
                {"appKey", "ifly-app"}};
        }
        return test::FakeReply::json(QByteArray::fromStdString(nlohmann::json{{"result", result}}.dump()));
    });
    // The engines run one after another in the same session, so each turn also shows that the one
    // before it left nothing behind that blocks a new start.
    for (const Recogniser recogniser : {Recogniser::Tencent, Recogniser::AliCloud, Recogniser::Iflytek}) {
        finals.clear();
        partials.clear();
        tencent.setSentences({QStringLiteral("我们去公园")});
        ali.setSentences({QStringLiteral("我们去公园")});
        iflytek.setSentences({QStringLiteral("我们去公园")});
        auto recording = recordSpeech(test::sharedSession(), recogniser, handlers(), context);
        ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
        ASSERT_TRUE(waitUntil([&] { return recogniser != Recogniser::AliCloud || ali.transcriptionStarted(); }));
        // Less than a sentence: its text comes only in answer to the end of audio.
        mic->deliverInChunks(test::tonePcm(300), 3200);
        // Waiting for a partial text makes sure the audio has reached the recogniser before the
        // stop.
        ASSERT_TRUE(waitUntil([&] { return !partials.isEmpty(); }));
        const auto kept = QCoro::waitFor(speechToTextStopListening());
        // Checked straight after the stop, which must not finish before the last sentence has been
        // handed to onFinal. The outcome of the recording itself may come later and is awaited
        // below.
        EXPECT_EQ(finals, QStringList{QStringLiteral("我们去公园")}) << int(recogniser);
        ASSERT_TRUE(waitUntil([&] { return recording.isReady(); }));
        const RecordingOutcome outcome = QCoro::waitFor(std::move(recording));
        EXPECT_TRUE(outcome.started);
        EXPECT_FALSE(outcome.failed());
        EXPECT_TRUE(outcome.message(false).isEmpty());
        ASSERT_TRUE(kept.has_value());
        EXPECT_TRUE(discardRecording(&test::sharedSession(), kept->audioFilePath()));
        EXPECT_FALSE(QFile::exists(kept->audioFilePath().mid(7)));
    }
    // token is not cleared between turns, so it still holds what onAliToken got in the AliCloud
    // turn.
    EXPECT_EQ(token, QStringLiteral("tok+1"));
    EXPECT_EQ(ali.receivedToken(), QStringLiteral("tok+1"));
}

// The name does double duty: arrange picks the fault by it, and the test takes it as its suffix. A
// misspelt name would arrange nothing.
struct FailureCase {
    const char* name;
    Recogniser recogniser;
    RecordingFailure failure;
    RecordingStep step;
    const char* english;  // the start of the screen's text
};

// Inherits the working arrangement; arrange has to be called after SetUp, whose settings and
// replies it overrides.
class SpeechRecordingFailure : public SpeechRecordingTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    // Brings about the failure the case names.
    void arrange(const FailureCase& c) {
        // A std::string makes == compare the text; on two char pointers it would compare
        // addresses.
        const std::string which = c.name;
        if (which == "NoCallables") settings.set(QStringLiteral("callablesHost"), QString());
        if (which == "NoTencentHost") settings.set(QStringLiteral("tencentAsrHost"), QString());
        if (which == "NoAliGateway") settings.set(QStringLiteral("aliGatewayHost"), QString());
        // The dictation signing gets a good reply here, because the fixture sets none for this
        // callable. The run thus gets past it and fails at the evaluation signing, the step the
        // case expects.
        if (which == "NoIflytekEvaluationHost") {
            settings.set(QStringLiteral("iflytekIseHost"), QString());
            callables.setResult(QStringLiteral("signiFlyTekRequest"),
                                {{"signedUrl", iflytek.signedDictationUrl().toStdString()}, {"appKey", "ifly-app"}});
        }
        if (which == "TencentSigningRefused")
            callables.setError(QStringLiteral("signTencentRequest"), QStringLiteral("INTERNAL"), QStringLiteral("down"),
                               500);
        if (which == "AliTokenRefused")
            callables.setError(QStringLiteral("generateAliToken"), QStringLiteral("INTERNAL"), QStringLiteral("down"),
                               500);
        // Signing succeeds with an address whose port has just been freed, so the failure comes at
        // the connection and not before. The fake must listen first to have a port to give.
        if (which == "RecogniserUnreachable") {
            quint16 closedPort = 0;
            {
                test::FakeTencentAsrServer gone;
                EXPECT_TRUE(gone.listen());
                closedPort = gone.port();
            }
            callables.setResult(
                QStringLiteral("signTencentRequest"),
                {{"signedUrl", QStringLiteral("ws://127.0.0.1:%1/asr/v2").arg(closedPort).toStdString()}});
        }
        if (which == "MicrophoneRefused") mic->setPermission(false);
    }
};

TEST_P(SpeechRecordingFailure, EndsAtOnceWithItsReasonAndNothingRecorded) {
    const FailureCase c = GetParam();
    arrange(c);
    // The microphone is shared, so its count may not start at zero; the check below compares with
    // this value.
    const int starts = mic->startCount();
    const RecordingOutcome outcome = run(c.recogniser);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.step, c.step);
    EXPECT_FALSE(outcome.started);
    EXPECT_TRUE(outcome.failed());
    EXPECT_TRUE(outcome.message(false).startsWith(QString::fromUtf8(c.english)))
        << outcome.message(false).toStdString();
    EXPECT_FALSE(outcome.message(true).isEmpty());
    EXPECT_NE(outcome.message(true), outcome.message(false));
    EXPECT_EQ(mic->startCount(), starts);
    // No token or signed address reaches the text.
    EXPECT_FALSE(outcome.message(false).contains(QStringLiteral("tok+1")));
    EXPECT_FALSE(outcome.message(false).contains(QStringLiteral("signature")));
}

// The step tells where a run stopped: a missing callables or Tencent host is noticed at signing, a
// missing Ali gateway at the Recogniser step. An unreachable socket and a refused microphone share
// that step and differ in the failure alone. The English texts are beginnings, so a longer message
// still matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeechRecordingFailure,
    ::testing::Values(FailureCase{"NoCallables", Recogniser::Tencent, RecordingFailure::NotConfigured,
                                  RecordingStep::TencentSigning, "Speech recognition is not set up on this computer."},
                      FailureCase{"NoTencentHost", Recogniser::Tencent, RecordingFailure::NotConfigured,
                                  RecordingStep::TencentSigning, "Speech recognition is not set up on this computer."},
                      FailureCase{"NoAliGateway", Recogniser::AliCloud, RecordingFailure::NotConfigured,
                                  RecordingStep::Recogniser, "Speech recognition is not set up on this computer."},
                      FailureCase{"NoIflytekEvaluationHost", Recogniser::Iflytek, RecordingFailure::NotConfigured,
                                  RecordingStep::IflytekEvaluateSigning,
                                  "Speech recognition is not set up on this computer."},
                      FailureCase{"TencentSigningRefused", Recogniser::Tencent, RecordingFailure::SigningRefused,
                                  RecordingStep::TencentSigning, "Speech recognition could not start"},
                      FailureCase{"AliTokenRefused", Recogniser::AliCloud, RecordingFailure::SigningRefused,
                                  RecordingStep::AliToken, "Speech recognition could not start"},
                      FailureCase{"RecogniserUnreachable", Recogniser::Tencent, RecordingFailure::SocketUnreachable,
                                  RecordingStep::Recogniser, "Could not reach the speech recognition service."},
                      FailureCase{"MicrophoneRefused", Recogniser::Tencent, RecordingFailure::MicrophoneRefused,
                                  RecordingStep::Recogniser, "The microphone could not be used."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(SpeechRecordingTest, AScreenThatStoppedDuringTheSigningStartsNothing) {
    RecordingHandlers h = handlers();
    // The question is asked after the signing reply and before the connection: one response report
    // and no connection show both sides.
    h.stillWanted = [] { return false; };
    const int starts = mic->startCount();
    const RecordingOutcome outcome =
        QCoro::waitFor(recordSpeech(test::sharedSession(), Recogniser::Tencent, h, context));
    EXPECT_EQ(outcome.failure, RecordingFailure::Withdrawn);
    // Withdrawn is a value of failure, yet failed() is false and there is no text, so the screen
    // that gave up shows no error.
    EXPECT_FALSE(outcome.failed());
    EXPECT_TRUE(outcome.message(false).isEmpty());
    EXPECT_EQ(mic->startCount(), starts);
    EXPECT_EQ(tencent.connectionCount(), 0);
    EXPECT_EQ(responseReports, 1);
}

TEST_F(SpeechRecordingTest, AFailingMicrophoneEndsARunningRecordingWithItsCause) {
    auto recording = recordSpeech(test::sharedSession(), Recogniser::Tencent, handlers(), context);
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    mic->deliver(test::tonePcm(100));
    // No stop is called here; the capture error alone must end the recording and complete the
    // task.
    mic->failCapture(QStringLiteral("device unplugged"));
    ASSERT_TRUE(waitUntil([&] { return recording.isReady(); }));
    const RecordingOutcome outcome = QCoro::waitFor(std::move(recording));
    // started and failure are independent: this run did begin and then failed, and the device's
    // own words go into the message.
    EXPECT_TRUE(outcome.started);
    EXPECT_EQ(outcome.failure, RecordingFailure::CaptureFailed);
    EXPECT_TRUE(outcome.message(false).contains(QStringLiteral("device unplugged")));
}
