/*
 * Builds an OralExamFlows from fake services, the shared LWAppState instance and a view that is
 * little more than a language code. A test first prepares services, view or state(), then calls
 * started(), or make() when it needs its own topic list or no start, and reads the outcome through
 * s() and the fakes. The app state outlives a single test, so it is reset both before and after.
 * run() drives a coroutine to its end, while calls queued on the event loop need settle().
 */
#pragma once
// The exam flows over fake services and a stub view, on a fresh app state.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/assessment/oral_exam_flows/oral_exam_flows.h"
#include "tests/oral_exam/fake_oral_exam_services.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <memory>

namespace quillon::test {

class StubExamView : public oral_exam::OralExamView {
public:
    QString code = u"en"_s;
    QString languageCode() const override { return code; }
    void setAppLanguage(const QString& c) override { code = c.startsWith(u"zh"_s) ? u"zh"_s : u"en"_s; }
};

// One entry has a path relative to baseUrl and preset questions, one a full YouTube address
// without questions, one an absolute path under "file".
inline const char* kTopicsJson = R"({"baseUrl": "https://cdn.test/oral", "videos": [
    {"id": "family", "label": "Family", "videoUrl": "family.mp4", "gradeLevel": 3, "category": "家庭",
     "description": "A family dinner", "context": "Talk about meals", "hints": ["Say who cooks"],
     "questions": ["Who cooks?", "What do they eat?"]},
    {"id": "school", "label": "School", "videoUrl": "https://www.youtube.com/watch?v=abcdefghijk",
     "category": "学校生活", "description": "A school day"},
    {"id": "bare", "label": "No base", "file": "/etc/passwd"}
]})";

class OralExamFixture : public ::testing::Test {
protected:
    void SetUp() override {
        LWAppState::resetForTests();
        state().setStudent(StudentLevel::Primary4);
        state().setTtsEngine(STTEngine::Tencent);
    }
    void TearDown() override {
        // The flows go first, so they never see the app state reset under them.
        flows.reset();
        LWAppState::resetForTests();
    }
    static LWAppState& state() { return LWAppState::instance(); }

    oral_exam::OralExamFlows& make() {
        // On a repeated call the new flows are built before the assignment destroys the old ones.
        flows = std::make_unique<oral_exam::OralExamFlows>(services, state(), view);
        return *flows;
    }
    // Made and started with the topic list of kTopicsJson.
    oral_exam::OralExamFlows& started() {
        // Overwrites any topicReply set earlier, so a test with its own list calls make() and
        // start() itself.
        services.topicReply = FakeOralExamServices::topics(QByteArray(kTopicsJson));
        make();
        QCoro::waitFor(flows->start());
        return *flows;
    }
    const oral_exam::OralExamState& s() const { return flows->state(); }
    QStringList questionTexts() const {
        QStringList out;
        for (const auto& q : state().videoQuestionList()) out << q.question();
        return out;
    }
    void run(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }
    // Lets queued calls (embed reports, fallbacks) run.
    static void settle() {
        turnEventLoop();
    }

    FakeOralExamServices services;
    StubExamView view;
    // Declared last, hence destroyed before the services and view it was built with.
    std::unique_ptr<oral_exam::OralExamFlows> flows;
};

}  // namespace quillon::test
