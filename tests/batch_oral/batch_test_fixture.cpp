/*
 * Wires a run controller to scripted services and two local fake servers, so a whole batch run can
 * be driven without outside calls. Audio goes to the fake Gemini server, whose reply is set just
 * before each transcription. Chat prompts go to the fake DeepSeek server, where one handler sorts
 * them into correction or scoring and answers from the fixture's fields. Tests may change those
 * fields after construction, as they are read on each request.
 */
#include "tests/batch_oral/batch_test_fixture.h"

#include "tests/support/test_helpers.h"

#include <QCoroTask>

namespace quillon::batch_oral::batch_test {

using namespace Qt::StringLiterals;

bool isCorrectionPrompt(const QString& prompt) { return prompt.contains(u"STT 转录文本："_s); }

QList<PickedAudioFile> pickedFiles(const QStringList& names) {
    QList<PickedAudioFile> out;
    int i = 0;
    for (const QString& name : names) {
        // The index keeps paths distinct even for repeated names: a second file "amy.wav" gets a
        // path ending in "_1.wav".
        out.append({u"uploads/1700000000000000_%1.%2"_s.arg(i).arg(name.section(u'.', -1)),
                    "RIFF-audio-" + name.toUtf8(), name});
        ++i;
    }
    return out;
}

namespace {

QString defaultScoring() {
    // Mixes prose, a code fence, plain numbers and a "7/10" string. The overall 15 is not the sum
    // 8 + 7 + 6 = 21, so the two can be told apart.
    return u"评分如下：\n```json\n{\"score-content\": 8, \"score-expression\": \"7/10\", \"score-fluency\": 6, "
           u"\"score-overall\": 15, \"remarks\": \"- Good\\n- Clear\", \"remarks-Chinese\": \"- 很好\"}\n```"_s;
}

}  // namespace

BatchFixture::BatchFixture() {
    settings.set(u"geminiHost"_s, gemini.baseUrl());
    settings.set(u"deepseekHost"_s, deepseek.baseUrl());
    config.insert(u"GeminiAPIKey"_s, QString::fromLatin1(kGeminiKey));
    config.insert(u"DeepSeekAPIKEY"_s, QString::fromLatin1(kDeepSeekKey));
    gemini.setExpectedKey(QString::fromLatin1(kGeminiKey));

    GeminiEnvironment env;
    env.config = [this](const QString& key) { return config.value(key); };
    env.service = ServiceCallContext{&api, &settings, 2000};
    services = std::make_unique<ScriptedServices>(env);
    services->documents = documents.path();
    services->prepareTranscription = [this](const QString& fileName) {
        // A stored empty transcript is still used; the fallback applies only when the name has no
        // entry.
        gemini.setReplyText(transcripts.value(fileName, u"转录:"_s + fileName));
    };

    correctionContent = [](const QString& prompt) {
        const QString transcript = prompt.section(u"STT 转录文本：\n"_s, 1).trimmed();
        return u"{\"corrected_text\": \"改:%1\"}"_s.arg(transcript);
    };
    scoringContent = [](const QString&) { return defaultScoring(); };

    deepseek.setHandler([this](const quillon::test::RecordedRequest& request) {
        // A wrong key is answered before any counting, so it uses up no scripted status.
        if (request.header("Authorization") != "Bearer " + QByteArray(kDeepSeekKey))
            return quillon::test::FakeReply::json(R"({"error":{"message":"Authentication Fails"}})", 401);
        const auto body = nlohmann::json::parse(request.body.toStdString(), nullptr, false);
        const QString prompt = QString::fromStdString(body.at("messages").at(0).at("content").get<std::string>());
        const bool correction = isCorrectionPrompt(prompt);
        // A reference, so takeFirst below shortens the fixture's own list: {500} fails one call
        // and the next gets 200. Failed calls are counted too.
        QList<int>& statuses = correction ? correctionStatuses : scoringStatuses;
        (correction ? correctionCalls : scoringCalls)++;
        if (!correction) scoringPrompts.append(prompt);
        const int status = statuses.isEmpty() ? 200 : statuses.takeFirst();
        if (status != 200) return quillon::test::FakeReply::json(R"({"error":{"message":"server error"}})", status);
        const QString content = correction ? correctionContent(prompt) : scoringContent(prompt);
        return quillon::test::FakeReply::json(
            QByteArray::fromStdString(quillon::test::FakeDeepseekServer::chatReply(content).dump()));
    });

    clock.setAutoAdvance(true);
    controller = std::make_unique<BatchOralRunController>(*services, clock);
}

BatchFixture::~BatchFixture() {
    // The controller refers to the services, so it goes first. Both go before the members that the
    // services' callbacks read through this.
    controller.reset();
    services.reset();
}

void BatchFixture::addStudents(const QStringList& names) {
    services->picked = pickedFiles(names);
    QCoro::waitFor(controller->uploadFiles());
}

void BatchFixture::runToEnd() { QCoro::waitFor(controller->assessSelected()); }

}  // namespace quillon::batch_oral::batch_test
