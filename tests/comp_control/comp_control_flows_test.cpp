/*
 * Runs CompControl end to end against the fake servers: typed text, photos, a PDF and a recording
 * go in, and prompts, stored results, status texts and exports are checked. A test first sets the
 * replies, keys and picked files in the fixture, then builds the control from services() and runs
 * its coroutines to the end with QCoro::waitFor. What happened is read from three places: the
 * control, the LWAppState result list, and the fixture's records such as evaluationPrompts,
 * notices and savedNames. Those records grow through a test, so counts are running totals unless a
 * test clears them.
 */
#include "app/backend/config/online_service_text.h"
#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/custom_code/widgets/comp_control/comp_control.h"
#include "app/custom_code/assessment/comp_control_flows/comp_result_cache.h"

#include "tests/comp_control/comp_test_support.h"
#include "tests/support/xlsx_reader.h"

#include <QCoro/QCoroTask>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace quillon {
namespace {

using test::CompTest;

using CompControlFlowsTest = CompTest;

TEST_F(CompControlFlowsTest, TypedCompositionIsScoredWithTheLevelsCompositionRubricAndCached) {
    LWAppState::instance().setStudent(StudentLevel::Primary4);
    CompControl control(1000, 700, {}, services());
    const QString text = QString::fromUtf8("我的好朋友叫小明。他很喜欢踢足球。");
    control.titleField()->setText(QString::fromUtf8("我的好朋友"));
    control.keyContentField()->setPlainText(QString::fromUtf8("写一个朋友"));
    control.compositionField()->setPlainText(text);
    // The count is in QString units, punctuation included: the two sentences are 9 and 8
    // characters, so 17.
    EXPECT_EQ(control.charCount(), text.size());

    QCoro::waitFor(control.evaluateComposition());
    ASSERT_EQ(evaluationPrompts.size(), 1);
    // The whole prompt is compared, so a change in the title, the topic, the rubric or the level
    // shows up here. The level is passed as a zero-based index, 3 for Primary 4, and false picks
    // the composition rubric rather than the oral one.
    EXPECT_EQ(evaluationPrompts.first(),
              buildEvaluationPrompt(text, false, QString::fromUtf8("我的好朋友"), QString::fromUtf8("写一个朋友"),
                                    moeStandardFor(false, 3).value(), 3));
    // 85 comes from the fixture's default evaluationReply. Typed text has no file, so the result's
    // file name stays empty.
    EXPECT_EQ(control.result().scoreOverall(), 85.0);
    EXPECT_EQ(control.result().fileName(), QString());
    EXPECT_EQ(control.statusMessage(), QStringLiteral("Evaluation complete!"));
    EXPECT_FALSE(control.isProcessing());
    ASSERT_EQ(LWAppState::instance().studentResultList().size(), 1);

    // The same text at the same level comes from the cache.
    QCoro::waitFor(control.evaluateComposition());
    // The prompt count still being 1 shows that no request went out, and the unchanged list below
    // shows that a cache hit adds no second row for the same composition.
    EXPECT_EQ(evaluationPrompts.size(), 1);
    EXPECT_EQ(control.statusMessage(), QStringLiteral("Evaluation complete (cached)!"));
    EXPECT_EQ(LWAppState::instance().studentResultList().size(), 1);

    // Another level, or one more space, is a new evaluation.
    control.chooseLevel(StudentLevel::Primary5);
    QCoro::waitFor(control.evaluateComposition());
    // The level is part of the cache key, so unchanged text is scored again once the level
    // changes.
    EXPECT_EQ(evaluationPrompts.size(), 2);
    control.compositionField()->setPlainText(text + QStringLiteral(" "));
    QCoro::waitFor(control.evaluateComposition());
    // The text is not trimmed before the lookup: one trailing space is enough to miss the cache.
    EXPECT_EQ(evaluationPrompts.size(), 3);
    // Three rows: the text at Primary 4, the same text at Primary 5, and the text with the extra
    // space at Primary 5.
    EXPECT_EQ(LWAppState::instance().studentResultList().size(), 3);

    // A result with an overall score of 0 is stored but not reused: the text is asked about again.
    evaluationReply = test::assessmentReply(4, 4, 0);
    control.compositionField()->setPlainText(QStringLiteral("short"));
    QCoro::waitFor(control.evaluateComposition());
    // An overall score of 0 counts as having no results, although the reply was well formed.
    EXPECT_FALSE(control.hasResults());
    QCoro::waitFor(control.evaluateComposition());
    // Three earlier prompts plus two for "short". Had the zero score been reused, the count would
    // have stopped at 4.
    EXPECT_EQ(evaluationPrompts.size(), 5);
    EXPECT_EQ(control.statusMessage(), QStringLiteral("Evaluation complete!"));
}

// Both strings hash to 2112 in that scheme: 65 * 31 + 97 for "Aa" and 66 * 31 + 66 for "BB". A key
// built from such a hash would hand one pupil's score to another text.
TEST_F(CompControlFlowsTest, CacheKeyIsTheTextItselfAndTheLevel) {
    // "Aa" and "BB" share a Java-style hash code; they must not share a key.
    EXPECT_NE(CompResultCache::cacheKey(QStringLiteral("Aa"), StudentLevel::Primary3),
              CompResultCache::cacheKey(QStringLiteral("BB"), StudentLevel::Primary3));
    // The level is a readable suffix, so the same text at two levels gives two keys.
    EXPECT_TRUE(CompResultCache::cacheKey(QStringLiteral("Aa"), StudentLevel::Primary3)
                    .endsWith(QStringLiteral("_StudentLevel.Primary3")));
    EXPECT_EQ(CompResultCache::cacheKey(QStringLiteral("x"), StudentLevel::Primary1),
              CompResultCache::cacheKey(QStringLiteral("x"), StudentLevel::Primary1));
}

TEST_F(CompControlFlowsTest, EmptyCompositionAndRefusedConsentSendNothing) {
    CompControl control(1000, 700, {}, services());
    control.compositionField()->setPlainText(QStringLiteral("  \n "));
    QCoro::waitFor(control.evaluateComposition());
    // Text of spaces and line breaks counts as empty. Consent is still granted at this point, so
    // the notice comes from the text check and not from a refusal.
    EXPECT_EQ(notices, QStringList{QStringLiteral("Please enter or upload a composition first.")});

    // The consent hook reads this member when it is called, so the change reaches the control that
    // already exists.
    consentGiven = false;
    control.compositionField()->setPlainText(QStringLiteral("text"));
    // A readable file is on offer, so the zero request count below is due to the refusal and not
    // to an empty picker.
    picked = QList<SelectedFile>{file(QStringLiteral("a.png"), test::makePng(QStringLiteral("a")), 0)};
    QCoro::waitFor(control.evaluateComposition());
    QCoro::waitFor(control.uploadFiles());
    EXPECT_EQ(deepseek.requestCount() + vision.requestCount(), 0);
    // A refusal leaves the status line empty; it is not reported as a failed evaluation.
    EXPECT_EQ(control.statusMessage(), QString());
}

TEST_F(CompControlFlowsTest, FailedEvaluationIsReportedAndStoresNothing) {
    CompControl control(1000, 700, {}, services());
    control.compositionField()->setPlainText(QStringLiteral("first"));
    QCoro::waitFor(control.evaluateComposition());
    // A result has to be on show first. Without it, the later hasResults checks would pass even if
    // a failure left the old result standing.
    ASSERT_TRUE(control.hasResults());

    // A service error, then a reply that is no assessment: neither is stored
    // and neither brings the earlier result back on show.
    control.compositionField()->setPlainText(QStringLiteral("second"));
    failEvaluation = true;
    QCoro::waitFor(control.evaluateComposition());
    // Only the start is compared, which leaves room for a detail after the sentence.
    EXPECT_TRUE(control.statusMessage().startsWith(QStringLiteral("Evaluation failed. Please try again.")));
    EXPECT_FALSE(control.hasResults());
    failEvaluation = false;
    // This time the request itself succeeds, but its content is plain words instead of the
    // expected JSON, so the failure arises in reading the reply.
    evaluationReply = QStringLiteral("I cannot score this.");
    QCoro::waitFor(control.evaluateComposition());
    EXPECT_FALSE(control.hasResults());
    // The one row is that of "first"; neither failed attempt added any.
    EXPECT_EQ(LWAppState::instance().studentResultList().size(), 1);
    EXPECT_FALSE(control.isProcessing());

    // Nothing was cached for the failed text: a later good reply is asked for.
    evaluationReply = test::assessmentReply(5, 5, 70);
    // The field still holds "second". The score of 70 can only come from the new reply, since the
    // earlier good one gave 85.
    QCoro::waitFor(control.evaluateComposition());
    EXPECT_EQ(control.result().scoreOverall(), 70.0);
}

TEST_F(CompControlFlowsTest, PhotoIsReadCorrectedAndScoredUnderItsOwnName) {
    // The text as read has one wrong character, 又 for 友. The fixture's default correctionReply
    // holds the sentence with that character put right.
    vision.setDetectedText(QString::fromUtf8("我的好朋又是小明。"));
    picked = QList<SelectedFile>{file(QStringLiteral("pupil07.png"), test::makePng(QStringLiteral("pupil07")), 0)};
    CompControl control(1000, 700, {}, services());
    QCoro::waitFor(control.uploadFiles());
    EXPECT_EQ(vision.requestCount(), 1);
    EXPECT_EQ(corrections, 1);
    // The corrected sentence replaces the text as read in the field, and the same sentence is what
    // the evaluation prompt must contain.
    EXPECT_EQ(control.compositionField()->toPlainText(), QString::fromUtf8("我的好朋友是小明。"));
    ASSERT_EQ(evaluationPrompts.size(), 1);
    EXPECT_TRUE(evaluationPrompts.first().contains(QString::fromUtf8("我的好朋友是小明。")));
    EXPECT_EQ(control.result().fileName(), QStringLiteral("pupil07.png"));
    // The speech data's path field carries the picked file's own name, for a photo as well as for
    // a recording, and not the upload path the fixture makes up.
    EXPECT_EQ(control.speechData().audioFilePath(), QStringLiteral("pupil07.png"));
    EXPECT_EQ(control.statusMessage(), QStringLiteral("Completed: pupil07.png"));
    ASSERT_EQ(LWAppState::instance().studentResultList().size(), 1);
    EXPECT_EQ(LWAppState::instance().studentResultList().first().fileName(), QStringLiteral("pupil07.png"));
    // Uploads write no cache entry.
    EXPECT_EQ(control.resultCache().size(), 0);
}

// Correction is an optional step: a reply with an empty text or one that cannot be parsed must
// neither blank the composition nor stop the scoring.
TEST_F(CompControlFlowsTest, EmptyOrUnreadableCorrectionKeepsTheTextAsRead) {
    vision.setDetectedText(QString::fromUtf8("今天天气很好。"));
    picked = QList<SelectedFile>{file(QStringLiteral("a.png"), test::makePng(QStringLiteral("a")), 0)};
    CompControl control(1000, 700, {}, services());
    for (const QString& reply : {QStringLiteral("{\"corrected_text\": \"\"}"), QStringLiteral("not json at all")}) {
        correctionReply = reply;
        // The control and the fixture serve both rounds, so the prompts are cleared to make the
        // count below that of this round alone.
        evaluationPrompts.clear();
        QCoro::waitFor(control.uploadFiles());
        EXPECT_EQ(control.compositionField()->toPlainText(), QString::fromUtf8("今天天气很好。"))
            << reply.toStdString();
        // The status and the reply are printed on failure, because the loop would otherwise not
        // tell which of the two replies broke the run.
        ASSERT_EQ(evaluationPrompts.size(), 1) << control.statusMessage().toStdString() << reply.toStdString();
        EXPECT_TRUE(evaluationPrompts.first().contains(QString::fromUtf8("今天天气很好。")));
    }
}

TEST_F(CompControlFlowsTest, TwoPagePdfIsReadPageByPage) {
    vision.setDetectedText(QString::fromUtf8("第一页"));
    picked = QList<SelectedFile>{file(QStringLiteral("essay.pdf"), test::makePdf(2), 0)};
    CompControl control(1000, 700, {}, services());
    QCoro::waitFor(control.uploadFiles());
    // One Vision request goes out for each page, so two here, while the result keeps the name of
    // the PDF as a whole.
    EXPECT_EQ(vision.requestCount(), 2);
    EXPECT_EQ(control.result().fileName(), QStringLiteral("essay.pdf"));
    EXPECT_TRUE(control.hasResults());
}

TEST_F(CompControlFlowsTest, RecordingIsTranscribedAndScoredWithTheOralRubric) {
    LWAppState::instance().setStudent(StudentLevel::Primary2);
    gemini.setReplyText(QString::fromUtf8("我喜欢我的妈妈。"));
    // The correction must repeat the transcript. The fixture's default would replace it with the
    // sentence of the photo tests, and the prompt comparison below would fail.
    correctionReply = QString::fromUtf8("{\"corrected_text\": \"我喜欢我的妈妈。\"}");
    picked = QList<SelectedFile>{file(QStringLiteral("talk.wav"), test::makeWav(), 0)};
    CompControl control(1000, 700, {}, services());
    QCoro::waitFor(control.uploadFiles());
    // Only a lower bound is checked, so the number of requests a transcription takes is left open.
    EXPECT_GE(gemini.requestCount(), 1);
    ASSERT_EQ(evaluationPrompts.size(), 1);
    // For a recording the flag is true, which selects the oral rubric; the title and topic are
    // empty, and index 1 stands for Primary 2.
    EXPECT_EQ(evaluationPrompts.first(), buildEvaluationPrompt(QString::fromUtf8("我喜欢我的妈妈。"), true, QString(),
                                                               QString(), moeStandardFor(true, 1).value(), 1));
    EXPECT_TRUE(control.speechData().isAudio());
    EXPECT_EQ(control.result().fileName(), QStringLiteral("talk.wav"));
}

TEST_F(CompControlFlowsTest, RunOfThreeFilesGoesOnPastOneThatCannotBeRead) {
    // The handler counts its own calls in n, which is why the lambda is mutable. The second reply
    // has no fullTextAnnotation, so two.png yields no text.
    vision.setHandler([n = 0](const test::RecordedRequest&) mutable {
        ++n;
        if (n == 2) return test::FakeReply::json("{\"responses\": [{}]}");
        return test::FakeReply::json(
            QStringLiteral("{\"responses\": [{\"fullTextAnnotation\": {\"text\": \"text %1\"}}]}").arg(n).toUtf8());
    });
    correctionReply = QStringLiteral("{\"corrected_text\": \"corrected\"}");
    // These replies are used in order of evaluations, not of files. two.png never gets as far as
    // scoring, so one.png takes 61 and three.png takes 93.
    evaluationReplies = {test::assessmentReply(5, 5, 61), test::assessmentReply(9, 9, 93)};
    picked = QList<SelectedFile>{file(QStringLiteral("one.png"), test::makePng(QStringLiteral("1")), 0),
                                 file(QStringLiteral("two.png"), test::makePng(QStringLiteral("2")), 1),
                                 file(QStringLiteral("three.png"), test::makePng(QStringLiteral("3")), 2)};
    CompControl control(1000, 700, {}, services());
    QCoro::waitFor(control.uploadFiles());
    // Three requests for three files: the unreadable one is asked about once, and the run still
    // reaches the last.
    EXPECT_EQ(vision.requestCount(), 3);
    ASSERT_EQ(LWAppState::instance().studentResultList().size(), 2);
    EXPECT_EQ(LWAppState::instance().studentResultList().at(0).fileName(), QStringLiteral("one.png"));
    EXPECT_EQ(LWAppState::instance().studentResultList().at(1).fileName(), QStringLiteral("three.png"));
    // The control shows the last file scored, while the stored list keeps both in the order they
    // were picked.
    EXPECT_EQ(control.result().scoreOverall(), 93.0);
    EXPECT_EQ(control.statusMessage(), QStringLiteral("Completed: three.png"));
}

TEST_F(CompControlFlowsTest, ReportExportsACopyOfTheResultListEvenAfterClear) {
    CompControl control(1000, 700, {}, services());
    // With nothing scored yet, the export stops at a notice.
    QCoro::waitFor(control.downloadReport());
    EXPECT_EQ(notices, QStringList{QStringLiteral("No results to export yet.")});

    control.compositionField()->setPlainText(QStringLiteral("text"));
    QCoro::waitFor(control.evaluateComposition());
    // Clearing empties the screen only. The result list in LWAppState stays, and the export below
    // depends on that.
    control.clearAll();
    EXPECT_EQ(control.compositionField()->toPlainText(), QString());
    EXPECT_EQ(control.charCount(), 0);
    EXPECT_FALSE(control.hasResults());

    // The fake createReport returns this workbook. Its name is empty, so the control has to supply
    // one, which the saved name composition_results.xlsx shows.
    workbook = LWUploadedFile();
    workbook->name = QString();
    workbook->bytes = QByteArray("xlsx");
    QCoro::waitFor(control.downloadReport());
    ASSERT_EQ(reportedResults.size(), 1);
    EXPECT_EQ(savedNames, QStringList{QStringLiteral("composition_results.xlsx")});
    // The hook copies the workbook when it is called, so the new name takes effect at the next
    // download and is kept as it is.
    workbook->name = QStringLiteral("report_2026.xlsx");
    QCoro::waitFor(control.downloadReport());
    EXPECT_EQ(savedNames.last(), QStringLiteral("report_2026.xlsx"));
}

TEST_F(CompControlFlowsTest, ScoredUploadIsExportedAsAWorkbookRowUnderTheFilesOwnName) {
    vision.setDetectedText(QString::fromUtf8("我的好朋又是小明。"));
    picked = QList<SelectedFile>{file(QStringLiteral("pupil07.png"), test::makePng(QStringLiteral("pupil07")), 0)};
    CompControlServices s = services();
    // The saveFile hook stays faked, so the bytes of the real workbook land in savedFiles and can
    // be read back.
    s.createReport = nullptr;  // the app's own workbook
    CompControl control(1000, 700, {}, s);
    QCoro::waitFor(control.uploadFiles());
    QCoro::waitFor(control.downloadReport());

    ASSERT_EQ(savedFiles.size(), 1);
    // Only the two ends of the name are checked; what stands between them is left open.
    EXPECT_TRUE(savedNames.first().startsWith(QStringLiteral("Student_Report_")));
    EXPECT_TRUE(savedNames.first().endsWith(QStringLiteral(".xlsx")));
    const test::XlsxContent book = test::readXlsx(savedFiles.first().bytes);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    EXPECT_EQ(book.sheetNames, QStringList{QStringLiteral("Report")});
    // The header row and one row for the single upload.
    ASSERT_EQ(book.rows.size(), 2);
    EXPECT_EQ(book.rows.at(0), (QStringList{QStringLiteral("FileName"), QStringLiteral("InputText"),
                                            QStringLiteral("ScoreContent"), QStringLiteral("ScoreExpression"),
                                            QStringLiteral("ScoreFluency"), QStringLiteral("ScoreOverall"),
                                            QStringLiteral("Remarks"), QStringLiteral("RemarksChinese")}));
    EXPECT_EQ(book.rows.at(1).value(0), QStringLiteral("pupil07.png"));
    // Cells are compared as text: an overall score of 85 is written with one decimal. Column 5 is
    // ScoreOverall and column 6 is Remarks, counted from 0.
    EXPECT_EQ(book.rows.at(1).value(5), QStringLiteral("85.0"));
    EXPECT_EQ(book.rows.at(1).value(6), QStringLiteral("Well organised."));
}

TEST_F(CompControlFlowsTest, UnconfiguredServiceSaysSo) {
    // A blank key stands for a service that has not been set up. Keys are looked up through the
    // fixture on each call, so this control sees the later inserts as well.
    keys.insert(QStringLiteral("DeepSeekAPIKEY"), QString());
    CompControl control(1000, 700, {}, services());
    control.compositionField()->setPlainText(QStringLiteral("text"));
    QCoro::waitFor(control.evaluateComposition());
    // Said once, with what to do, and no invitation to try again.
    const QString expected = config::notSetUpText(config::OnlineService::AiScoring).english;
    EXPECT_EQ(control.statusMessage(), expected);
    EXPECT_EQ(notices, QStringList{expected});
    EXPECT_EQ(deepseek.requestCount(), 0);

    // An upload run says it once for all its files and reads no further.
    keys.insert(QStringLiteral("DeepSeekAPIKEY"), QStringLiteral("ds-key"));
    // The scoring key is back in place, so the text reader's key is the only one absent in this
    // part.
    keys.insert(QStringLiteral("GCVisionAPIKey"), QString());
    notices.clear();
    // Two files are needed here: with one, a notice per file and a notice per run would look the
    // same.
    picked = QList<SelectedFile>{file(QStringLiteral("a.png"), test::makePng(QStringLiteral("a")), 0),
                                 file(QStringLiteral("b.png"), test::makePng(QStringLiteral("b")), 1)};
    QCoro::waitFor(control.uploadFiles());
    EXPECT_EQ(notices, QStringList{config::notSetUpText(config::OnlineService::TextReading).english});
    EXPECT_EQ(vision.requestCount(), 0);
    EXPECT_FALSE(control.isProcessing());

    // In the user's language.
    language = QStringLiteral("zh_Hans");
    // The field still holds "text" because the upload read nothing, so this evaluation gets past
    // the check for an empty composition.
    keys.insert(QStringLiteral("DeepSeekAPIKEY"), QString());
    QCoro::waitFor(control.evaluateComposition());
    EXPECT_EQ(control.statusMessage(), config::notSetUpText(config::OnlineService::AiScoring).chinese);
}

}  // namespace
}  // namespace quillon
