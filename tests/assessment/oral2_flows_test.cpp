// The Oral2 page's flows without any window: the page's data, a stub view and
// the fake DeepSeek, Vision and Gemini services on 127.0.0.1.

#include "app/backend/config/online_service_text.h"
#include "app/custom_code/assessment/oral2_flows/oral2_flows.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"

#include "tests/comp_control/comp_test_support.h"

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

// Runs the oral page's upload, evaluate, report, clear and recording flows against local fakes,
// with a stub view that records what it is shown. Text travels from the picked file through
// reading, correction and scoring into the view's answer field and the result list of LWAppState,
// which report exports and clear empties. The fixture supplies the collaborators as lambdas over
// its own members, so picks and replies can change between runs, while flowServices itself is set
// before make.
class StubOral2View : public Oral2View {
public:
    bool consent = true;
    bool chinese = false;
    // The answer to the question before an upload replaces the answer.
    bool replace = true;
    QList<DiscardQuestion> questions;
    // Stands for the answer field in both directions: tests type into it by assignment and the
    // flows overwrite it through setAnswerField.
    QString answer;
    QStringList alerts, notices;
    int resultsShown = 0;
    bool resultCleared = false;
    QCoro::Task<bool> askConsent() override { co_return consent; }
    // The question is stored before the answer is given, so the length of questions tells how
    // often the flows asked, whatever the reply was.
    QCoro::Task<bool> confirmDiscard(DiscardQuestion question) override {
        questions.append(question);
        co_return replace;
    }
    void showAlert(const QString& title, const QString& text) override { alerts.append(title + u": "_s + text); }
    void showCopyable(const QString&) override {}
    void showNotice(const QString& text, bool) override { notices.append(text); }
    void hideNotice() override {}
    QString answerFieldText() const override { return answer; }
    void setAnswerField(const QString& text) override { answer = text; }
    void showResult() override { ++resultsShown; }
    void clearResult() override { resultCleared = true; }
    bool isChinese() const override { return chinese; }
};

class Oral2FlowsTest : public test::CompTest {
protected:
    // The level comes from a lambda instead of the application state, so the tests here score at
    // index 3 whatever level another test left behind.
    Oral2FlowsTest() {
        CompControlServices s = services();
        state->ai = s.withDefaults().ai;
        // Primary 4.
        state->ai.studentLevel = [] { return std::optional<int>(3); };
        flowServices.service.settings = &settings;
        flowServices.microphonePermission = []() -> QCoro::Task<bool> { co_return true; };
        // The captured pointer lives in the closure, not in the coroutine, so the stored function
        // has to outlive a running pick. The list is copied out, which leaves picked in place for
        // a second upload in the same test.
        flowServices.pickFiles = [this](std::optional<QStringList>,
                                        bool) -> QCoro::Task<std::optional<QList<SelectedFile>>> {
            std::optional<QList<SelectedFile>> files = picked;
            co_return files;
        };
        // Nothing is written to disk: the name is noted and handed back as if it were the place of
        // the saved file.
        flowServices.saveFile = [this](QString name, LWUploadedFile) -> QCoro::Task<QString> {
            savedNames.append(name);
            co_return name;
        };
        flowServices.appState = &LWAppState::instance();
        // The return type is spelled out because a plain lambda would return the session by value
        // instead of a reference to the fixture's one.
        flowServices.speech = [this]() -> speech::SpeechToTextService& { return speechSession; };
    }
    std::unique_ptr<Oral2Flows> make() { return std::make_unique<Oral2Flows>(state, flowServices, view); }

    std::shared_ptr<Oral2State> state = std::make_shared<Oral2State>();
    // The flows' own session: nothing here reaches its microphone.
    speech::SpeechToTextService speechSession;
    Oral2FlowServices flowServices;
    StubOral2View view;
};

TEST_F(Oral2FlowsTest, UploadedFilesAreReadCorrectedScoredAndExported) {
    vision.setDetectedText(u"我家有一只猫"_s);
    // One correction reply serves both files. The answer after talk.wav is therefore the cat
    // sentence again, although Gemini heard something about singing.
    correctionReply = u"{\"corrected_text\": \"我家有一只猫。\"}"_s;
    picked = QList<SelectedFile>{file(u"home.png"_s, "png", 0), file(u"talk.wav"_s, test::makeWav(), 1)};
    gemini.setReplyText(u"我喜欢唱歌"_s);
    auto flows = make();
    QCoro::waitFor(flows->uploadFiles());
    EXPECT_TRUE(view.notices.contains(u"Success!"_s));
    EXPECT_TRUE(view.notices.contains(u"Completed for File: home.png"_s));
    EXPECT_TRUE(view.notices.contains(u"Completed for File: talk.wav"_s));
    ASSERT_EQ(LWAppState::instance().studentResultList().size(), 2);
    EXPECT_EQ(LWAppState::instance().studentResultList()[0].fileName(), u"home.png"_s);
    // The flag follows the file handled last, here the recording, not the image before it.
    EXPECT_TRUE(state->isAudioInput);
    EXPECT_EQ(view.answer, u"我家有一只猫。"_s);
    // The result is shown once per file, not once at the end of the run.
    EXPECT_EQ(view.resultsShown, 2);

    QCoro::waitFor(flows->report());
    ASSERT_EQ(savedNames.size(), 1);
    EXPECT_TRUE(savedNames[0].endsWith(u".xlsx"_s));

    // One clear has to reach three places: the shared result list, the view's field and result,
    // and the text kept in the state.
    flows->clear();
    EXPECT_TRUE(LWAppState::instance().studentResultList().isEmpty());
    EXPECT_TRUE(view.answer.isEmpty());
    EXPECT_TRUE(view.resultCleared);
    EXPECT_EQ(state->answerText(), QString());
}

TEST_F(Oral2FlowsTest, AnUploadAsksBeforeItReplacesTheAnswerAndKeepsItWhenTold) {
    vision.setDetectedText(u"我家有一只猫"_s);
    correctionReply = u"{\"corrected_text\": \"我家有一只猫。\"}"_s;
    picked = QList<SelectedFile>{file(u"home.png"_s, "png", 0)};
    auto flows = make();
    // Nothing to lose: no question.
    QCoro::waitFor(flows->uploadFiles());
    EXPECT_TRUE(view.questions.isEmpty());
    EXPECT_EQ(view.answer, u"我家有一只猫。"_s);

    // The field now holds text the student typed, which an upload would destroy, so from here on
    // each upload has to ask first.
    view.answer = u"我自己写的答案"_s;
    view.replace = false;
    // The first upload has already used the service, so the refused one is measured against this
    // count and not against zero.
    const int readsBefore = vision.requestCount();
    QCoro::waitFor(flows->uploadFiles());
    ASSERT_EQ(view.questions.size(), 1);
    EXPECT_EQ(view.questions[0].discardLabel, u"Replace"_s);
    EXPECT_EQ(view.answer, u"我自己写的答案"_s);
    // The question comes before any reading: a refused replacement costs no request.
    EXPECT_EQ(vision.requestCount(), readsBefore);

    view.replace = true;
    QCoro::waitFor(flows->uploadFiles());
    EXPECT_EQ(view.questions.size(), 2);
    EXPECT_EQ(view.answer, u"我家有一只猫。"_s);
}

TEST_F(Oral2FlowsTest, NoticesAndQuestionsSpeakThePagesLanguage) {
    vision.setDetectedText(u"我家有一只猫"_s);
    correctionReply = u"{\"corrected_text\": \"我家有一只猫。\"}"_s;
    picked = QList<SelectedFile>{file(u"home.png"_s, "png", 0)};
    view.chinese = true;
    // The old answer is there only to bring up the question; the stub agrees to the replacement by
    // default, so the upload goes on.
    view.answer = u"旧答案"_s;
    auto flows = make();
    QCoro::waitFor(flows->uploadFiles());
    ASSERT_EQ(view.questions.size(), 1);
    EXPECT_EQ(view.questions[0].title, u"要替换当前答案吗？"_s);
    EXPECT_TRUE(view.notices.contains(u"成功！"_s));
    EXPECT_TRUE(view.notices.contains(u"正在处理文件：home.png"_s));
    EXPECT_TRUE(view.notices.contains(u"已完成文件：home.png"_s));
    // Catches an English notice the exact checks above do not name. The match is case-sensitive,
    // so the file name home.png does not trip it.
    for (const QString& notice : view.notices)
        EXPECT_FALSE(notice.contains(u"File"_s) || notice.contains(u"Success"_s)) << notice.toStdString();

    view.answer.clear();
    view.notices.clear();
    QCoro::waitFor(flows->evaluate());
    EXPECT_EQ(view.notices, QStringList{u"没有可以评估的答案。"_s});
}

TEST_F(Oral2FlowsTest, EvaluateScoresTheTypedAnswerOrSaysWhyNot) {
    auto flows = make();
    QCoro::waitFor(flows->evaluate());
    EXPECT_EQ(view.notices, QStringList{u"There is no answer to evaluate."_s});

    view.consent = false;
    view.answer = u"我的回答"_s;
    QCoro::waitFor(flows->evaluate());
    EXPECT_EQ(deepseek.requestCount(), 0);

    view.consent = true;
    failEvaluation = true;
    QCoro::waitFor(flows->evaluate());
    EXPECT_TRUE(view.notices.last().startsWith(u"Evaluation failed: "_s));
    // A failed evaluation adds no entry, so the later count of one belongs to the successful run
    // alone.
    EXPECT_TRUE(LWAppState::instance().studentResultList().isEmpty());

    failEvaluation = false;
    QCoro::waitFor(flows->evaluate());
    EXPECT_EQ(LWAppState::instance().studentResultList().size(), 1);
    ASSERT_TRUE(state->studentResult);
    // This test scripts no score of its own; 85 comes from the reply the base fixture gives by
    // default.
    EXPECT_EQ(state->studentResult->scoreOverall(), 85.0);

    keys.insert(u"DeepSeekAPIKEY"_s, QString());
    view.answer = u"另一个回答"_s;
    QCoro::waitFor(flows->evaluate());
    // A service that is not set up is reported as an alert, while a failed call was a notice.
    // Comparing the whole list also shows that none of the earlier steps raised an alert.
    EXPECT_EQ(view.alerts, QStringList{u"Failed: "_s + config::notSetUpText(config::OnlineService::AiScoring).english});
}

TEST_F(Oral2FlowsTest, ARecordingThatCannotStartIsSaidAndTheToggleGoesBackToIdle) {
    // No backend is configured, or no session to record on: the recording
    // road gives up before the microphone.
    for (const bool withSession : {true, false}) {
        SCOPED_TRACE(withSession);
        // The session is taken away before make and never put back, so the case without a session
        // has to come second in the loop.
        if (!withSession) flowServices.speech = {};
        // The alerts outlive each pass because the view belongs to the fixture; without this the
        // second pass would count two.
        view.alerts.clear();
        auto flows = make();
        QCoro::waitFor(flows->toggleRecording());
        EXPECT_FALSE(state->isRecording);
        ASSERT_EQ(view.alerts.size(), 1);
        EXPECT_TRUE(view.alerts[0].startsWith(u"Failed: "_s));
    }
}

}  // namespace
}  // namespace quillon
