/*
 * Builds the fixture that the oral page tests run on. The constructor starts the fake recogniser
 * servers and points the settings at them, and its callables handler plays the signing backend: it
 * hands out the addresses, tokens and app keys that the fakes were told to expect, so both sides
 * have to agree. env() then bundles the settings, keys, delayed calls and recording lambdas for a
 * page, while speak() feeds a generated tone to the microphone. The handler and most of the
 * lambdas hold the fixture's pointer, so an environment must not outlive its fixture.
 */
#include "tests/oral2/oral_test_support.h"

#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QtMath>
#include <nlohmann/json.hpp>

namespace quillon::test {

// The initialiser runs once, on the first call. The recorder and the temporary folder are both
// static because the shared service is given them for the rest of the process, not for one test.
FakePcmRecorder& oralMicrophone() {
    static std::shared_ptr<FakePcmRecorder> microphone = [] {
        auto fake = std::make_shared<FakePcmRecorder>();
        static QTemporaryDir recordings;
        speech::SpeechToTextService::setSharedDependencies(
            {FakePcmRecorder::factoryFor(fake), nullptr, recordings.path()});
        return fake;
    }();
    return *microphone;
}

// At 16 samples per millisecond and two bytes per sample, 100 ms gives 1600 samples and 3200
// bytes, low byte first. The peak is 0.4 * 32767, about 13106, so the conversion to qint16 cannot
// overflow.
QByteArray oralTonePcm(int ms) {
    const int samples = 16 * ms;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const auto v = qint16(0.4 * 32767 * qSin(2 * M_PI * 440.0 * i / 16000.0));
        pcm[2 * i] = char(v & 0xff);
        pcm[2 * i + 1] = char((v >> 8) & 0xff);
    }
    return pcm;
}

QString correctionReply(const QString& corrected) {
    return QString::fromStdString(nlohmann::json{{"corrected_text", corrected.toStdString()}}.dump());
}

OralPagesTest::OralPagesTest() {
    mic = &oralMicrophone();
    EXPECT_TRUE(tencent.listen());
    EXPECT_TRUE(ali.listen());
    EXPECT_TRUE(iflytek.listen());
    iflytek.setExpectedAppId(QStringLiteral("ifly-app"));
    settings.set(QStringLiteral("callablesHost"), callables.baseUrl());
    settings.set(QStringLiteral("tencentAsrHost"), QStringLiteral("asr.example.org"));
    settings.set(QStringLiteral("iflytekIatHost"), iflytek.dictationHost());
    settings.set(QStringLiteral("iflytekIseHost"), iflytek.evaluationHost());
    settings.set(QStringLiteral("deepseekHost"), deepseek.baseUrl());
    settings.set(QStringLiteral("visionHost"), vision.baseUrl());
    settings.set(QStringLiteral("geminiHost"), gemini.baseUrl());
    settings.set(QStringLiteral("aliGatewayHost"), ali.gatewayHost());
    keys.insert(QStringLiteral("DeepSeekAPIKEY"), QStringLiteral("ds-key"));
    keys.insert(QStringLiteral("GCVisionAPIKey"), QStringLiteral("vision-key"));
    keys.insert(QStringLiteral("GeminiAPIKey"), QStringLiteral("gemini-key"));

    ali.setExpectedToken(QStringLiteral("tok-1"));
    ali.setExpectedAppKey(QStringLiteral("ali-app"));
    // The members are read at each request, so a test may change failingCallables or
    // tencentAddress after construction and the next call sees it.
    callables.setHandler([this](const RecordedRequest& request) -> FakeReply {
        const QString name = request.path.section(QLatin1Char('/'), -1);
        if (failingCallables.contains(name))
            return FakeReply::json(R"({"error":{"status":"INTERNAL","message":"down"}})", 500);
        nlohmann::json result;
        if (name == QStringLiteral("signTencentRequest")) {
            result = {{"signedUrl", (tencentAddress.isEmpty() ? tencent.signedUrl() : tencentAddress).toStdString()}};
        } else if (name == QStringLiteral("generateAliToken")) {
            // Token and app key must stay equal to the values given to setExpectedToken and
            // setExpectedAppKey above.
            result = {{"token", "tok-1"}, {"expires", 1700000000}, {"appKey", "ali-app"}};
        } else {
            // Any other name is taken as an iFlytek signing, so the body must carry
            // data.unsignedUrl. The path in that address tells dictation from evaluation.
            const auto body = nlohmann::json::parse(request.body.toStdString());
            const std::string address = body["data"]["unsignedUrl"];
            const bool dictation = address.find("/v2/ist") != std::string::npos;
            // "iflytekEvaluate" is matched here rather than by callable name, so a test can fail
            // the evaluation signing while dictation is still signed.
            if (!dictation && failingCallables.contains(QStringLiteral("iflytekEvaluate")))
                return FakeReply::json(R"({"error":{"status":"INTERNAL","message":"down"}})", 500);
            result = {{"signedUrl",
                       (dictation ? iflytek.signedDictationUrl() : iflytek.signedEvaluationUrl()).toStdString()}};
            if (dictation) result["appKey"] = "ifly-app";
        }
        return FakeReply::json(QByteArray::fromStdString(nlohmann::json{{"result", result}}.dump()));
    });
    LWAppState::instance().setTtsEngine(STTEngine::Tencent);
}

OralPagesTest::~OralPagesTest() {
    // The speech session is shared by the whole process; a test that ends while recording would
    // otherwise leave it running for the next one.
    QCoro::waitFor(speech::speechToTextStopListening());
    LWAppState::instance().setTtsEngine(STTEngine::Tencent);
}

OralAnswerEnvironment OralPagesTest::env() {
    OralAnswerEnvironment e;
    e.service.settings = &settings;
    e.service.timeoutMs = 5000;
    // A key removed from the hash reads as an empty string, which lets a test play a missing key.
    e.ai.config = [this](const QString& key) { return keys.value(key); };
    e.ai.service.settings = &settings;
    e.ai.service.timeoutMs = 5000;
    e.consent = [this](QWidget*) -> QCoro::Task<bool> {
        ++consentAsked;
        co_return consentGiven;
    };
    e.alert = [this](QWidget*, const QString& title, const QString& text) {
        alerts << title + QStringLiteral(": ") + text;
    };
    e.copyablePopup = [this](QWidget*, const QString& text) { popups << text; };
    e.notice = [this](QWidget*, const QString& text, bool) { notices << text; };
    e.hideNotice = [](QWidget*) {};
    e.selectFiles = [this](std::optional<QStringList>, bool) -> QCoro::Task<std::optional<QList<SelectedFile>>> {
        // nextPick is copied, not consumed: later picks return the same files until the test
        // changes it.
        ++picks;
        co_return nextPick;
    };
    e.delayedCalls = &delayed;
    e.appState = &LWAppState::instance();
    // The shared session, on the fake microphone.
    e.speech = []() -> speech::SpeechToTextService& {
        oralMicrophone();
        return speech::SpeechToTextService::instance();
    };
    return e;
}

void OralPagesTest::speak(int ms) { mic->deliverInChunks(oralTonePcm(ms), 3200); }

}  // namespace quillon::test
