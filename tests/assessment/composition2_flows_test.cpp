// The Composition2 page's chains without any window: the page's data, a stub
// view and the fake DeepSeek, Vision and Gemini services on 127.0.0.1.

#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/custom_code/assessment/composition2_flows/composition2_flows.h"
#include "app/loomwork/custom_functions/parsers/score_texts.h"

#include "tests/comp_control/comp_test_support.h"

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

// Runs the composition page's upload, evaluate, clear and report chains against local fakes, then
// checks what they left in the page's data and what the view was told. Each test scripts replies
// on the fixture, builds the flows with make and drives them with QCoro::waitFor. The
// Composition2State is shared between fixture and flows, so it can still be read once the flows
// are gone. LWAppState is one object for the whole process, so a test sets the level and language
// it depends on.
class StubComposition2View : public Composition2View {
public:
    bool consent = true;
    QStringList notices;
    QStringList uploadMessages;
    QCoro::Task<bool> askConsent() override { co_return consent; }
    void notify(const QString& message, const QColor&) override { notices.append(message); }
    void showUploadMessage(const QString& text, bool) override { uploadMessages.append(text); }
    void hideUploadMessage() override { uploadMessages.append(u"(hidden)"_s); }
};

class Composition2FlowsTest : public test::CompTest {
protected:
    // The loop goes over pointers to the owners, not the documents, so each owner in the shared
    // state gets its own empty document. The tests and the flows both work on these.
    Composition2FlowsTest() {
        for (auto* document :
             {&state->titleTextController, &state->keyContentTextController, &state->compositionTextController,
              &state->scoreTextController, &state->remarkTextController})
            *document = std::make_unique<QTextDocument>();
    }
    // The fixture's replies, picks and failure switches can still be changed after this call; the
    // tests do so between runs of the same flows.
    std::unique_ptr<Composition2Flows> make(CompControlServices s) {
        return std::make_unique<Composition2Flows>(state, s.withDefaults().forFlows(), view);
    }
    std::shared_ptr<Composition2State> state = std::make_shared<Composition2State>();
    StubComposition2View view;
};

TEST_F(Composition2FlowsTest, EachFileIsReadCorrectedAndScoredInTurnAndACancelledPickRunsThemAgain) {
    LWAppState::instance().setStudent(StudentLevel::Primary4);
    LWAppState::instance().setLanguage(u"English"_s);
    vision.setDetectedText(u"我的好朋又是小明。"_s);
    gemini.setReplyText(u"我喜欢我的妈妈。"_s);
    // Four replies for two runs of two files: the first run uses up two, the run after the
    // cancelled pick the other two.
    evaluationReplies = {test::assessmentReply(6, 6, 62), test::assessmentReply(9, 9, 91),
                         test::assessmentReply(5, 5, 50), test::assessmentReply(8, 8, 80)};
    picked = QList<SelectedFile>{file(u"photo.png"_s, "png", 0), file(u"talk.wav"_s, test::makeWav(), 1)};
    state->titleTextController->setPlainText(u"我的好朋友"_s);
    auto flows = make(services());

    // A QCoro task starts at once and runs to its first suspension, so isUploading is already true
    // here without any waiting.
    QCoro::Task<> first = flows->uploadFiles();
    EXPECT_TRUE(flows->isUploading());
    // A second chain is turned away while the first runs.
    QCoro::waitFor(flows->evaluate());
    EXPECT_EQ(view.notices.count(u"Please wait: the files in hand are still being assessed."_s), 1);
    QCoro::waitFor(std::move(first));
    EXPECT_FALSE(flows->isUploading());
    EXPECT_FALSE(state->isProcessing);
    EXPECT_EQ(view.uploadMessages, (QStringList{u"Uploading file..."_s, u"(hidden)"_s}));
    // The filter keeps the per-file notices and drops the refusal above, which has only a
    // lower-case "files". The order shows that photo.png was completed before talk.wav was begun.
    EXPECT_EQ(view.notices.filter(u" File: "_s),
              (QStringList{u"Processing File: photo.png"_s, u"Completed File: photo.png"_s,
                           u"Processing File: talk.wav"_s, u"Completed File: talk.wav"_s}));
    ASSERT_EQ(evaluationPrompts.size(), 2);
    const QString corrected = u"我的好朋友是小明。"_s;
    // The second prompt carries the corrected text, not the sentence Gemini returned for the
    // recording. Index 3 is Primary 4, the level set at the top.
    EXPECT_EQ(evaluationPrompts[1],
              buildEvaluationPrompt(corrected, true, u"我的好朋友"_s, QString(), moeStandardFor(true, 3).value(), 3));
    ASSERT_TRUE(state->studentResult);
    EXPECT_EQ(state->studentResult->fileName(), u"talk.wav"_s);
    EXPECT_EQ(state->compositionText(), corrected);
    EXPECT_EQ(state->scoreText(), getScoreTextFunction(state->studentResult, u"English"_s));
    // The result of this page lives in its own state; the list in LWAppState gets nothing from an
    // upload.
    EXPECT_TRUE(LWAppState::instance().studentResultList().isEmpty());

    // The language change rewrites the texts without asking again.
    LWAppState::instance().setLanguage(u"中文"_s);
    QCoro::waitFor(flows->onLanguageChanged());
    EXPECT_EQ(state->remarkText(), u"结构清楚。"_s);

    // Cancelled: the same two files again, with the title as it is now.
    picked.reset();
    state->titleTextController->setPlainText(u"新题目"_s);
    QCoro::waitFor(flows->uploadFiles());
    // Two prompts from the first run and two from this one. A prompt sent by the language change
    // would have made it five or more.
    ASSERT_EQ(evaluationPrompts.size(), 4);
    EXPECT_TRUE(evaluationPrompts[2].contains(u"新题目"_s));
}

TEST_F(Composition2FlowsTest, EvaluateClearAndReport) {
    auto flows = make(services());
    QCoro::waitFor(flows->evaluate());
    EXPECT_EQ(view.notices, QStringList{u"Please enter or upload a composition first."_s});
    // The checks come in order: text first, then consent, then the request. Neither an empty
    // composition nor a refusal reaches the service.
    EXPECT_EQ(deepseek.requestCount(), 0);

    view.consent = false;
    state->compositionTextController->setPlainText(u"我的作文"_s);
    QCoro::waitFor(flows->evaluate());
    EXPECT_EQ(deepseek.requestCount(), 0);
    EXPECT_FALSE(flows->isEvaluating());

    view.consent = true;
    failEvaluation = true;
    QCoro::waitFor(flows->evaluate());
    EXPECT_TRUE(state->scoreText().isEmpty());
    EXPECT_TRUE(view.notices.last().startsWith(u"Evaluation failed. Please try again."_s));
    failEvaluation = false;
    QCoro::waitFor(flows->evaluate());
    // Typed text has no file, so the notice ends after the colon with no name.
    EXPECT_EQ(view.notices.last(), u"Completed File: "_s);
    EXPECT_FALSE(state->scoreText().isEmpty());

    state->titleTextController->setPlainText(u"题目"_s);
    flows->clear();
    EXPECT_TRUE(state->compositionText().isEmpty() && state->scoreText().isEmpty() && state->remarkText().isEmpty());
    // Clearing empties the composition, score and remark but leaves the title for the next piece.
    EXPECT_EQ(state->titleText(), u"题目"_s);

    // No workbook for an empty list: nothing saved and nothing said.
    const int notices = int(view.notices.size());
    QCoro::waitFor(flows->downloadReport());
    EXPECT_TRUE(savedNames.isEmpty());
    EXPECT_EQ(view.notices.size(), notices);
    LWUploadedFile book;
    book.bytes = "xlsx";
    workbook = book;
    QCoro::waitFor(flows->downloadReport());
    EXPECT_EQ(savedNames, QStringList{u"results.xlsx"_s});
}

TEST_F(Composition2FlowsTest, AChainGoesOnIntoTheDataWhenTheFlowsAreGone) {
    vision.setDetectedText(u"文字"_s);
    picked = QList<SelectedFile>{file(u"photo.png"_s, "png", 0)};
    auto flows = make(services());
    QCoro::Task<> running = flows->uploadFiles();
    // The flows are destroyed while the upload is suspended. The task is held separately and must
    // finish without touching them, writing only to the shared state, which the fixture keeps
    // alive.
    flows.reset();
    QCoro::waitFor(std::move(running));
    ASSERT_TRUE(state->studentResult);
    EXPECT_EQ(state->studentResult->fileName(), u"photo.png"_s);
    EXPECT_FALSE(state->isProcessing);
    // The page was not there to be told.
    EXPECT_TRUE(view.notices.filter(u"Completed"_s).isEmpty());
}

}  // namespace
}  // namespace quillon
