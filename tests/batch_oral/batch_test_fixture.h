#pragma once
// Shared set-up of the batch oral tests: services whose network half talks to
// a fake Gemini and a fake DeepSeek server on 127.0.0.1, and whose screen half
// (consent, picker, notices, saver) is scripted by the test; a manual clock;
// and a chat handler that tells correction prompts from scoring prompts.

#include "app/backend/api_requests/api_manager.h"
#include "app/backend/config/deployment_settings.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_network_services.h"
#include "app/custom_code/widgets/batch_oral/batch_oral_run_controller.h"
#include "app/custom_code/widgets/batch_oral/manual_batch_oral_clock.h"
#include "tests/support/fakes/fake_deepseek_server.h"
#include "tests/support/fakes/fake_gemini_server.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace quillon::batch_oral::batch_test {

inline constexpr const char* kGeminiKey = "gm-secret-key-123";
inline constexpr const char* kDeepSeekKey = "sk-secret-key-456";

struct Notice {
    QString message;
    NoticeKind kind;
    int durationMs;
};

class ScriptedServices : public BatchOralNetworkServices {
public:
    explicit ScriptedServices(GeminiEnvironment env) : BatchOralNetworkServices(std::move(env)) {}

    QCoro::Task<bool> ensureAiConsent() override {
        ++consentCalls;
        const bool answer = consentAnswers.isEmpty() ? consent : consentAnswers.takeFirst();
        co_return answer;
    }
    QCoro::Task<std::optional<QList<PickedAudioFile>>> pickFiles() override { co_return picked; }
    QCoro::Task<bool> confirmDiscard(DiscardQuestion question) override {
        discardQuestions.append(question);
        co_return discardAnswer;
    }
    QCoro::Task<std::optional<QString>> transcribe(QByteArray audio, QString fileName) override {
        transcribedNames.append(fileName);
        if (prepareTranscription) prepareTranscription(fileName);
        if (beforeTranscribe) beforeTranscribe(fileName);
        co_return co_await BatchOralNetworkServices::transcribe(std::move(audio), std::move(fileName));
    }
    QCoro::Task<ApiCallResponse> chatCompletion(QString prompt) override {
        if (beforeChat) beforeChat(prompt);
        co_return co_await BatchOralNetworkServices::chatCompletion(std::move(prompt));
    }
    std::optional<QString> oralRubric(int gradeIndex) const override {
        return QStringLiteral("RUBRIC-P%1").arg(gradeIndex + 1);
    }
    std::optional<int> appGradeIndex() const override { return appGrade; }
    bool isChinese() const override { return chinese; }
    void showNotice(const QString& message, NoticeKind kind, int durationMs) override {
        notices.append({message, kind, durationMs});
    }
    QCoro::Task<QString> saveReport(QString fileName, QByteArray bytes) override {
        savedName = fileName;
        savedBytes = bytes;
        if (saverFails) throw std::runtime_error("saver unavailable");
        co_return QStringLiteral("/picked/") + fileName;
    }
    QString documentsFolder() const override { return documents; }

    bool consent = true;
    QList<bool> consentAnswers;
    QList<DiscardQuestion> discardQuestions;
    bool discardAnswer = true;
    int consentCalls = 0;
    std::optional<QList<PickedAudioFile>> picked;
    QStringList transcribedNames;
    std::function<void(const QString&)> prepareTranscription;
    std::function<void(const QString&)> beforeTranscribe;
    std::function<void(const QString&)> beforeChat;
    std::optional<int> appGrade = 2;
    bool chinese = false;
    QList<Notice> notices;
    bool saverFails = false;
    QString savedName;
    QByteArray savedBytes;
    QString documents;
};

// The kind of a chat prompt the run sends.
bool isCorrectionPrompt(const QString& prompt);

// Picked files named as given, each with a few bytes of its own.
QList<PickedAudioFile> pickedFiles(const QStringList& names);

class BatchFixture {
public:
    BatchFixture();
    ~BatchFixture();

    // Adds recordings with these names through the picker path.
    void addStudents(const QStringList& names);
    // Runs assessSelected to its end (the clock advances on its own).
    void runToEnd();
    // The transcript the fake Gemini server gives for a recording name.
    void setTranscript(const QString& fileName, const QString& text) { transcripts.insert(fileName, text); }

    quillon::test::FakeGeminiServer gemini;
    quillon::test::FakeDeepseekServer deepseek;
    ApiManager api;
    config::DeploymentSettings settings;
    QHash<QString, QString> config;
    ManualBatchOralClock clock;
    std::unique_ptr<ScriptedServices> services;
    std::unique_ptr<BatchOralRunController> controller;
    QTemporaryDir documents;

    // Transcripts by recording name ("" gives an empty text); others get "转录:<name>".
    QHash<QString, QString> transcripts;
    // Replies by kind: statuses to answer in turn (then 200), and the content of a 200.
    QList<int> correctionStatuses;
    QList<int> scoringStatuses;
    std::function<QString(const QString& prompt)> correctionContent;
    std::function<QString(const QString& prompt)> scoringContent;
    int correctionCalls = 0;
    int scoringCalls = 0;
    QStringList scoringPrompts;
};

}  // namespace quillon::batch_oral::batch_test
