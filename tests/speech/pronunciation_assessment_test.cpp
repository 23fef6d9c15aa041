// Pronunciation assessment: the request the fake Azure endpoint sees, the
// reading of its replies, the file-kind checks and the not-configured paths.

#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/actions/speech/audio_recorder_helper.h"
#include "app/custom_code/actions/speech/pronunciation_assessment.h"
#include "tests/speech/speech_test_support.h"
#include "tests/support/fakes/fake_azure_speech_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace quillon;
using namespace quillon::speech;
using quillon::config::DeploymentSettings;
using quillon::test::FakeAzureSpeechServer;
using quillon::test::LogCapture;

namespace {

// Runs the pronunciation assessment against a fake server and checks both directions: what is
// sent, and how a reply becomes an NBestStruct or nothing. The fixture points the host setting at
// the fake and installs a key provider, so a test changes the conditions by assigning to key, to
// the setting or to the fake's reply. evaluate then makes the call and waits for it. The server's
// request count tells whether a call got as far as the network or was turned away before.
const QString kKey = QStringLiteral("azure-key-0123456789abcdef");

}  // namespace

class PronunciationTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.setExpectedKey(kKey.toUtf8());
        DeploymentSettings::instance().set(QStringLiteral("azureSpeechHost"), server.host());
        // The lambda reads key through this, so assigning to the member changes what the next call
        // sends.
        setAzureSpeechKeyProvider([this] { return key; });
    }
    // Host and provider are process-wide: without this a later test would talk to a server that is
    // gone, or call a lambda on a dead fixture.
    void TearDown() override {
        DeploymentSettings::instance().set(QStringLiteral("azureSpeechHost"), QString());
        setAzureSpeechKeyProvider({});
    }
    // QCoro::waitFor runs an event loop until the task is done, which lets the fake answer while
    // the test waits.
    std::optional<NBestStruct> evaluate(const QString& name, const QString& text = QStringLiteral("你好")) {
        return QCoro::waitFor(evaluatePronouceAction(name, wav, text));
    }

    FakeAzureSpeechServer server;
    QString key = kKey;
    QByteArray wav = AudioRecorderHelper::createWavFile(test::tonePcm(500));
};

TEST_F(PronunciationTest, RequestCarriesTheAudioTheKeyAndTheAssessmentParameters) {
    // Quotes, backslashes and line breaks in the reference still make valid JSON.
    const QString reference = QStringLiteral("老师说：\"你好\"\\\n再见");
    const auto best = evaluate(QStringLiteral("/tmp/answer.WAV"), reference);
    ASSERT_TRUE(best.has_value());
    EXPECT_DOUBLE_EQ(best->accuracyScore(), 95.0);
    EXPECT_DOUBLE_EQ(best->fluencyScore(), 90.0);
    EXPECT_DOUBLE_EQ(best->prosodyScore(), 85.5);
    EXPECT_DOUBLE_EQ(best->completenessScore(), 100.0);
    EXPECT_DOUBLE_EQ(best->pronScore(), 91.2);
    EXPECT_EQ(best->display(), QStringLiteral("你好。"));

    ASSERT_EQ(server.requestCount(), 1);
    const auto& request = server.requests().first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QString::fromLatin1(FakeAzureSpeechServer::kPath));
    EXPECT_EQ(request.query.toString(), QStringLiteral("language=zh-CN"));
    EXPECT_EQ(request.header("Accept"), "application/json;text/xml");
    EXPECT_EQ(request.header("Content-Type"), "audio/wav; codec=audio/pcm; samplerate=16000");
    EXPECT_EQ(request.header("Ocp-Apim-Subscription-Key"), kKey.toUtf8());
    EXPECT_EQ(request.body, wav);

    // Header values cannot carry line breaks or Chinese text as they are, so the parameters travel
    // as Base64 of a JSON object.
    const QByteArray parameters = QByteArray::fromBase64(request.header("Pronunciation-Assessment"));
    // ordered_json keeps the keys in the order they were sent, where the plain json type would
    // sort them and hide a change of order. The false turns a parse error into a discarded value
    // instead of an exception.
    const auto json = nlohmann::ordered_json::parse(parameters.toStdString(), nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    std::vector<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"ReferenceText", "GradingSystem", "Granularity", "Dimension",
                                              "EnableProsodyAssessment", "EnableMiscue"}));
    EXPECT_EQ(QString::fromStdString(json["ReferenceText"].get<std::string>()), reference);
    EXPECT_EQ(json["GradingSystem"], "HundredMark");
    EXPECT_EQ(json["Granularity"], "FullText");
    EXPECT_EQ(json["Dimension"], "Comprehensive");
    EXPECT_EQ(json["EnableProsodyAssessment"], true);
    EXPECT_EQ(json["EnableMiscue"], true);
}

TEST_F(PronunciationTest, KeyIsReadAtEveryCall) {
    key = QStringLiteral("stale");
    EXPECT_FALSE(evaluate(QStringLiteral("a.wav")).has_value());  // refused: 401 with no body
    key = kKey;
    EXPECT_TRUE(evaluate(QStringLiteral("a.wav")).has_value());
    // The refused call was sent too, so it is request 0 and the accepted one is request 1.
    EXPECT_EQ(server.requests().at(0).header("Ocp-Apim-Subscription-Key"), "stale");
    EXPECT_EQ(server.requests().at(1).header("Ocp-Apim-Subscription-Key"), kKey.toUtf8());
}

TEST_F(PronunciationTest, WithoutKeyOrHostNothingIsSent) {
    LogCapture log;
    key.clear();
    EXPECT_FALSE(isPronunciationAssessmentConfigured());
    EXPECT_FALSE(evaluate(QStringLiteral("a.wav")).has_value());
    // With the key back, the empty host set next is the only thing missing, so each of the two is
    // shown to be required on its own.
    key = kKey;
    EXPECT_TRUE(isPronunciationAssessmentConfigured());
    DeploymentSettings::instance().set(QStringLiteral("azureSpeechHost"), QString());
    EXPECT_FALSE(isPronunciationAssessmentConfigured());
    EXPECT_FALSE(evaluate(QStringLiteral("a.wav")).has_value());
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("not configured")));
}

TEST_F(PronunciationTest, KeyComesFromRemoteConfigurationByDefault) {
    // Remote configuration has not been fetched in this process: the key is empty.
    setAzureSpeechKeyProvider({});
    EXPECT_FALSE(isPronunciationAssessmentConfigured());
    EXPECT_FALSE(evaluate(QStringLiteral("a.wav")).has_value());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(PronunciationTest, FileKindAndMissingArgumentsDecideBeforeAnyRequest) {
    // sent stands for two expectations at once: a request goes out and, as the fake's reply is
    // usable, a result comes back.
    struct Case {
        std::optional<QString> name;
        bool sent;
    };
    // The ending decides, in either letter case and with or without the dot: answerwav goes out,
    // answermp3 does not.
    const QList<Case> cases{{QStringLiteral("answer.wav"), true},
                            {QStringLiteral("ANSWER.WAV"), true},
                            {QStringLiteral("answerwav"), true},
                            {QStringLiteral("answer.mp3"), false},
                            {QStringLiteral("answermp3"), false},
                            {QStringLiteral("answer.m4a"), false},
                            {std::nullopt, false}};
    // The count runs across the loop, so a case that must not send is checked against the total so
    // far. It ends at 3, and the calls after the loop must leave it there.
    int expected = 0;
    for (const Case& c : cases) {
        // Called directly because evaluate takes a plain QString for the name and could not pass
        // on an absent one.
        const auto best = QCoro::waitFor(evaluatePronouceAction(c.name, wav, QStringLiteral("你好")));
        if (c.sent) ++expected;
        EXPECT_EQ(best.has_value(), c.sent) << c.name.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(server.requestCount(), expected) << c.name.value_or(QStringLiteral("<none>")).toStdString();
    }
    EXPECT_FALSE(QCoro::waitFor(evaluatePronouceAction(QStringLiteral("a.wav"), std::nullopt, QStringLiteral("x"))));
    EXPECT_FALSE(QCoro::waitFor(evaluatePronouceAction(QStringLiteral("a.wav"), wav, std::nullopt)));
    EXPECT_FALSE(QCoro::waitFor(evualateAudioViaAzure(QStringLiteral("x"), wav, true)));
    EXPECT_EQ(server.requestCount(), expected);
}

TEST_F(PronunciationTest, RepliesWithoutABestAlternativeGiveNothing) {
    struct Case {
        const char* name;
        int status;
        QByteArray body;
        bool result;
    };
    // Success hangs on the body rather than the status: the 400 with a readable alternative gives
    // a result, while 200 replies with no list, an empty list or an outer array give none.
    // WrongKind has one alternative, yet a value of an unexpected kind drops the whole reply.
    const QList<Case> cases{
        {"EmptyNBest", 200, R"({"RecognitionStatus":"Success","NBest":[]})", false},
        {"NoNBest", 200, R"({"RecognitionStatus":"InitialSilenceTimeout","Duration":0})", false},
        {"NotAnObject", 200, R"([{"NBest":[{"PronScore":1}]}])", false},
        {"NotJson", 500, "Internal error", false},
        {"WrongKind", 200, R"({"NBest":[{"Confidence":1}],"Duration":1.5})", false},
        {"ErrorStatusWithBody", 400, R"({"NBest":[{"PronScore":42}]})", true},
    };
    for (const Case& c : cases) {
        server.setReply(c.status, c.body);
        const auto best = evaluate(QStringLiteral("a.wav"));
        EXPECT_EQ(best.has_value(), c.result) << c.name;
    }
    // The first alternative wins by position, not by score: 80 is taken although the second has
    // 90.
    server.setReply(200, R"({"NBest":[{"Display":"first","PronScore":80},{"Display":"second","PronScore":90}]})");
    const auto best = evaluate(QStringLiteral("a.wav"));
    ASSERT_TRUE(best.has_value());
    EXPECT_EQ(best->display(), QStringLiteral("first"));
}

TEST_F(PronunciationTest, UnreachableServiceGivesNothing) {
    quint16 closedPort = 0;
    {
        // This server exists just to obtain a free port number; leaving the scope closes it, so a
        // connection to that port is refused.
        FakeAzureSpeechServer gone;
        closedPort = gone.port();
    }
    DeploymentSettings::instance().set(QStringLiteral("azureSpeechHost"),
                                       QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    EXPECT_FALSE(evaluate(QStringLiteral("a.wav")).has_value());
}

TEST_F(PronunciationTest, KeyNeverReachesTheLog) {
    // The three calls take different roads: an accepted key, a refused key and a reply that cannot
    // be parsed. Their results are ignored, since only the log lines count here.
    LogCapture log;
    evaluate(QStringLiteral("a.wav"));
    key = QStringLiteral("wrong-secret-key");
    evaluate(QStringLiteral("a.wav"));
    server.setReply(200, "not json");
    key = kKey;
    evaluate(QStringLiteral("a.wav"));
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(kKey)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("wrong-secret-key"))) << line.toStdString();
    }
}
