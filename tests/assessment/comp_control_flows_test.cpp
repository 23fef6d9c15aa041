// The composition assessment flows without any window: a stub view and the
// fake DeepSeek, Vision and Gemini services on 127.0.0.1.

#include "app/backend/config/online_service_text.h"
#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/custom_code/assessment/comp_control_flows/comp_control_flows.h"

#include "tests/comp_control/comp_test_support.h"

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

// The control as the flows see it.
class StubCompView : public CompControlView {
public:
    QString title, keyContent, composition;
    bool onResults = false;
    bool consent = true;
    int consentAsked = 0;
    // Kept in order and never cleared by the stub, so a test can check both the wording and that
    // nothing was said twice.
    QStringList notices;
    QStringList languagesSet;

    QString titleText() const override { return title; }
    QString keyContentText() const override { return keyContent; }
    QString compositionText() const override { return composition; }
    void setCompositionText(const QString& text) override { composition = text; }
    void clearFields() override { title.clear(), keyContent.clear(), composition.clear(); }
    void showResultsSide() override { onResults = true; }
    void showInputSide() override { onResults = false; }
    QCoro::Task<bool> askConsent() override {
        ++consentAsked;
        // The answer is ready without waiting on any dialog, so a test sets consent before it
        // starts the flow.
        co_return consent;
    }
    QList<DiscardQuestion> discardQuestions;
    bool discardAnswer = true;
    QCoro::Task<bool> confirmDiscard(DiscardQuestion question) override {
        discardQuestions.append(question);
        co_return discardAnswer;
    }
    void notify(const QString& message, const QColor&) override { notices.append(message); }
    // Only records the code. It leaves LWAppState alone, so a change of language there has to come
    // from the flows.
    void setAppLanguage(const QString& code) override { languagesSet.append(code); }
};

class CompControlFlowsTest : public test::CompTest {
protected:
    // Each test holds the flows in a local, which is destroyed before the fixture's view that they
    // work on.
    std::unique_ptr<CompControlFlows> make() {
        return std::make_unique<CompControlFlows>(services().withDefaults().forFlows(), view);
    }
    StubCompView view;
};

// Scores one text three times: fresh, repeated unchanged, and again at another level.
TEST_F(CompControlFlowsTest, ATypedCompositionIsScoredAtTheLevelCachedAndShown) {
    LWAppState::instance().setStudent(StudentLevel::Primary4);
    auto flows = make();
    int changes = 0;
    QObject::connect(flows.get(), &CompControlFlows::changed, [&] { ++changes; });
    view.title = u"我的好朋友"_s;
    view.keyContent = u"写一个朋友"_s;
    view.composition = u"我的好朋友叫小明。"_s;
    QCoro::waitFor(flows->evaluateComposition());
    ASSERT_EQ(evaluationPrompts.size(), 1);
    // The expected prompt is built by the same function from the view's fields, with Primary4
    // given as level 3, so a wrong level or a dropped field makes the texts differ.
    EXPECT_EQ(evaluationPrompts.first(), buildEvaluationPrompt(view.composition, false, view.title, view.keyContent,
                                                               moeStandardFor(false, 3).value(), 3));
    EXPECT_EQ(flows->result().scoreOverall(), 85.0);
    EXPECT_EQ(flows->statusMessage(), u"Evaluation complete!"_s);
    EXPECT_TRUE(view.onResults);
    // Listeners must be told at least once; how often is left open.
    EXPECT_GT(changes, 0);
    EXPECT_EQ(LWAppState::instance().studentResultList().size(), 1);

    QCoro::waitFor(flows->evaluateComposition());
    // The prompt count stays at 1, which shows that the repeat was answered from the cache without
    // asking the service.
    EXPECT_EQ(evaluationPrompts.size(), 1);
    EXPECT_EQ(flows->statusMessage(), u"Evaluation complete (cached)!"_s);
    flows->chooseLevel(StudentLevel::Primary5);
    QCoro::waitFor(flows->evaluateComposition());
    // The text is the same but the level is not, so the cached result must not be used and a
    // second prompt goes out.
    EXPECT_EQ(evaluationPrompts.size(), 2);

    flows->clearAll();
    EXPECT_FALSE(view.onResults);
    EXPECT_TRUE(view.composition.isEmpty() && view.title.isEmpty());
    // Three evaluations leave two entries, one for each prompt sent.
    EXPECT_FALSE(flows->hasResults());
    // The result list and the cache outlive Clear.
    EXPECT_EQ(LWAppState::instance().studentResultList().size(), 2);
    EXPECT_EQ(flows->resultCache().size(), 2);
}

TEST_F(CompControlFlowsTest, NothingIsSentWithoutConsentOrText) {
    auto flows = make();
    QCoro::waitFor(flows->evaluateComposition());
    // Consent is still given at this point, so it is the empty composition alone that stops the
    // flow.
    EXPECT_EQ(view.notices, QStringList{u"Please enter or upload a composition first."_s});
    view.consent = false;
    view.composition = u"文字"_s;
    picked = QList<SelectedFile>{file(u"a.png"_s, "png", 0)};
    QCoro::waitFor(flows->evaluateComposition());
    QCoro::waitFor(flows->uploadFiles());
    EXPECT_EQ(deepseek.requestCount(), 0);
    EXPECT_EQ(vision.requestCount(), 0);
    // Still just the notice about the empty text: a refused consent ends both flows without a
    // message.
    EXPECT_EQ(view.notices.size(), 1);
    EXPECT_FALSE(flows->isProcessing());
}

TEST_F(CompControlFlowsTest, AFailedEvaluationIsSaidAndLeavesNoEarlierResultOnShow) {
    auto flows = make();
    view.composition = u"第一篇"_s;
    QCoro::waitFor(flows->evaluateComposition());
    ASSERT_TRUE(flows->hasResults());
    failEvaluation = true;
    // A different text, so that the cache cannot answer in place of the failing service.
    view.composition = u"第二篇"_s;
    QCoro::waitFor(flows->evaluateComposition());
    // The first result leaves the display, or it would pass for the score of the second text; it
    // stays in the student result list, which still has its one entry below.
    EXPECT_FALSE(flows->hasResults());
    EXPECT_TRUE(flows->statusMessage().startsWith(u"Evaluation failed. Please try again."_s));
    EXPECT_EQ(view.notices.size(), 1);
    EXPECT_EQ(LWAppState::instance().studentResultList().size(), 1);
    EXPECT_FALSE(flows->isProcessing());
}

TEST_F(CompControlFlowsTest, UploadsAreReadCorrectedAndScoredUnderTheirOwnNames) {
    // The second page has no text on it.
    vision.setHandler([n = 0](const test::RecordedRequest&) mutable {
        // The counter lives in the handler and goes by order of arrival, so the empty answer falls
        // to empty.png only while pages are read in the order they were picked.
        if (++n == 2) return test::FakeReply::json("{\"responses\": [{}]}");
        return test::FakeReply::json(
            u"{\"responses\": [{\"fullTextAnnotation\": {\"text\": \"我的好朋又是小明。\"}}]}"_s.toUtf8());
    });
    gemini.setReplyText(u"我喜欢唱歌"_s);
    picked = QList<SelectedFile>{file(u"pupil07.png"_s, "png", 0), file(u"empty.png"_s, "png", 1),
                                 file(u"talk.wav"_s, test::makeWav(), 2)};
    auto flows = make();
    QCoro::waitFor(flows->uploadFiles());
    EXPECT_FALSE(flows->isProcessing());
    // The unreadable page is skipped; the other two are scored, the recording with the oral rubric.
    ASSERT_EQ(evaluationPrompts.size(), 2);
    // The reader returned 朋又 and the prompt holds 朋友, so the correction is made before the
    // scoring.
    EXPECT_TRUE(evaluationPrompts[0].contains(u"我的好朋友是小明。"_s));
    ASSERT_EQ(LWAppState::instance().studentResultList().size(), 2);
    // Results follow the order of picking, and the skipped page leaves no entry between them.
    EXPECT_EQ(LWAppState::instance().studentResultList()[0].fileName(), u"pupil07.png"_s);
    EXPECT_EQ(LWAppState::instance().studentResultList()[1].fileName(), u"talk.wav"_s);
    EXPECT_TRUE(flows->speechData().isAudio());
    EXPECT_EQ(view.composition, u"我的好朋友是小明。"_s);  // the correction the fake gives
    EXPECT_EQ(flows->statusMessage(), u"Completed: talk.wav"_s);
    // Unlike a typed composition, an upload leaves nothing in the cache.
    EXPECT_EQ(flows->resultCache().size(), 0);
    EXPECT_TRUE(view.onResults);
}

TEST_F(CompControlFlowsTest, AServiceThatIsNotSetUpIsSaidOnceInTheUsersLanguage) {
    // An empty key is what makes the service count as not set up.
    keys.insert(u"GCVisionAPIKey"_s, QString());
    picked = QList<SelectedFile>{file(u"a.png"_s, "png", 0), file(u"b.png"_s, "png", 1)};
    auto flows = make();
    QCoro::waitFor(flows->uploadFiles());
    // Two pictures need the same service, yet the list holds exactly one notice.
    EXPECT_EQ(view.notices, QStringList{config::notSetUpText(config::OnlineService::TextReading).english});
    EXPECT_EQ(vision.requestCount(), 0);
    // The language changes after the flows were made, so they must look it up when they speak and
    // not keep the one they started with.
    language = u"zh_Hans"_s;
    view.notices.clear();
    QCoro::waitFor(flows->uploadFiles());
    EXPECT_EQ(view.notices, QStringList{config::notSetUpText(config::OnlineService::TextReading).chinese});
}

TEST_F(CompControlFlowsTest, TheReportExportsACopyOfTheResultListAndTheLanguageToggles) {
    auto flows = make();
    QCoro::waitFor(flows->downloadReport());
    EXPECT_EQ(view.notices, QStringList{u"No results to export yet."_s});
    view.composition = u"作文"_s;
    QCoro::waitFor(flows->evaluateComposition());
    LWUploadedFile book;
    // The content need not open as a workbook, as only the name of the saved file is checked.
    book.bytes = "xlsx";
    workbook = book;
    QCoro::waitFor(flows->downloadReport());
    EXPECT_EQ(reportedResults.size(), 1);
    // A single name after two downloads: the one with no results stopped at its notice and saved
    // nothing.
    EXPECT_EQ(savedNames, QStringList{u"composition_results.xlsx"_s});

    flows->toggleLanguage();
    EXPECT_EQ(view.languagesSet, QStringList{u"zh_Hans"_s});
    // The view is given the language code, while the app state holds the language's own name, so
    // both forms have to change together.
    EXPECT_EQ(LWAppState::instance().language(), u"中文"_s);
}

}  // namespace
}  // namespace quillon
