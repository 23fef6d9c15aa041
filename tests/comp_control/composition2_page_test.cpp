/*
 * Runs a composition page against fake reading, correction and scoring services and compares the
 * requests sent, the notices raised and the state left in the page's model. A test sets fixture
 * members such as the picked files, the replies or the language, takes a service struct from
 * services(), builds the page from it and runs the page's coroutines to their end with
 * QCoro::waitFor. An upload goes from the picker through reading, correction and scoring, file by
 * file, and leaves the last file's text and result in the model. Two tests hold an upload task
 * unfinished to look at the page halfway.
 */
#include "app/backend/config/online_service_text.h"
#include "app/custom_code/actions/ai/moe_standard.h"
#include "app/components/level_language/level_language_component_widget.h"
#include "app/loomwork/controls/dots_circle_indicator.h"
#include "app/loomwork/controls/lw_button_widget.h"
#include "app/loomwork/custom_functions/parsers/score_texts.h"
#include "app/pages/quill/composition2/composition2_widget.h"

#include "tests/comp_control/comp_test_support.h"
#include "tests/support/xlsx_reader.h"

#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace quillon {
namespace {

using Composition2PageTest = test::CompTest;

// Three kinds of input go through one upload: an image, a two-page PDF and a recording. The first
// task is left pending while a second upload and an evaluation are tried, and only then is it run
// to its end.
TEST_F(Composition2PageTest, ChainReadsCorrectsAndScoresEachFileInTurnAndRefusesASecondChain) {
    LWAppState::instance().setStudent(StudentLevel::Primary4);
    LWAppState::instance().setLanguage(QStringLiteral("English"));
    vision.setDetectedText(QString::fromUtf8("我的好朋又是小明。"));
    gemini.setReplyText(QString::fromUtf8("我喜欢我的妈妈。"));
    // The three replies differ in their overall score (62, 75, 91), so the 91 expected at the end
    // can only come from the third file.
    evaluationReplies = {test::assessmentReply(6, 6, 62), test::assessmentReply(7, 7, 75),
                         test::assessmentReply(9, 9, 91)};
    picked = QList<SelectedFile>{file(QStringLiteral("photo.png"), test::makePng(QStringLiteral("photo")), 0),
                                 file(QStringLiteral("essay.pdf"), test::makePdf(2), 1),
                                 file(QStringLiteral("talk.wav"), test::makeWav(), 2)};
    CompControlServices s = services();
    int picks = 0;
    // The picker is replaced before the page is built from the struct. It counts its calls through
    // a reference, so the counter is declared ahead of the page and outlives it.
    s.pickFiles = [this, &picks]() -> QCoro::Task<std::optional<QList<SelectedFile>>> {
        ++picks;
        std::optional<QList<SelectedFile>> files = picked;
        co_return files;
    };
    Composition2Widget page(s);
    page.titleField()->setPlainText(QString::fromUtf8("我的好朋友"));

    // A QCoro task starts running when it is called and returns at its first real suspension. This
    // picker never suspends, so the files are already in hand and the page is processing when the
    // call comes back.
    QCoro::Task<> first = page.uploadFiles();
    ASSERT_TRUE(page.model()->isProcessing);
    EXPECT_FALSE(page.loadingIndicator()->isHidden());
    // A second start while the first chain runs is refused: no second pick, no requests.
    QCoro::waitFor(page.uploadFiles());
    // Scoring by hand is refused under the same condition as a second upload, which is why the
    // notice is expected twice: once for each call.
    QCoro::waitFor(page.evaluate());
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(notices.count(QStringLiteral("Please wait: the files in hand are still being assessed.")), 2);
    // waitFor spins the event loop until the chain is done; the task is moved in because a QCoro
    // task cannot be copied.
    QCoro::waitFor(std::move(first));

    EXPECT_FALSE(page.model()->isProcessing);
    EXPECT_TRUE(page.loadingIndicator()->isHidden());
    EXPECT_EQ(vision.requestCount(), 3);  // the photo, then the PDF's two pages
    EXPECT_GE(gemini.requestCount(), 1);
    // Correction runs once per file, not once per page: the PDF takes two reading requests but
    // only one correction.
    EXPECT_EQ(corrections, 3);
    // The filter keeps the "Processing File:" and "Completed File:" notices and drops the two
    // refusals. Their strict alternation shows that a file is finished before the next one starts.
    const QStringList fileNotices = notices.filter(QStringLiteral(" File: "));
    EXPECT_EQ(fileNotices,
              (QStringList{QStringLiteral("Processing File: photo.png"), QStringLiteral("Completed File: photo.png"),
                           QStringLiteral("Processing File: essay.pdf"), QStringLiteral("Completed File: essay.pdf"),
                           QStringLiteral("Processing File: talk.wav"), QStringLiteral("Completed File: talk.wav")}));
    ASSERT_EQ(evaluationPrompts.size(), 3);
    // The fake reader returns 朋又 where this text has 朋友. Finding this text in the prompts shows
    // that scoring receives the corrected text and not the text as read. The recording ends with
    // the same text, although its transcript differs, because the fake correction gives one fixed
    // answer.
    const QString corrected = QString::fromUtf8("我的好朋友是小明。");
    EXPECT_EQ(evaluationPrompts.at(0), buildEvaluationPrompt(corrected, false, QString::fromUtf8("我的好朋友"),
                                                             QString(), moeStandardFor(false, 3).value(), 3));
    // The recording is scored with the oral rubric.
    EXPECT_EQ(evaluationPrompts.at(2), buildEvaluationPrompt(corrected, true, QString::fromUtf8("我的好朋友"),
                                                             QString(), moeStandardFor(true, 3).value(), 3));

    // The page ends with the last file: its text, its result under its own name, its score text.
    const Composition2Model& m = *page.model();
    EXPECT_EQ(m.compositionText(), corrected);
    ASSERT_TRUE(m.studentResult);
    EXPECT_EQ(m.studentResult->fileName(), QStringLiteral("talk.wav"));
    EXPECT_EQ(m.studentResult->scoreOverall(), 91.0);
    EXPECT_TRUE(m.speechDataComposition->isAudio());
    // The next check compares two calls of the same function's output, which would also agree if
    // both were empty, so emptiness is ruled out first.
    EXPECT_FALSE(m.scoreText().isEmpty());
    EXPECT_EQ(m.scoreText(), getScoreTextFunction(m.studentResult, QStringLiteral("English")));
    EXPECT_EQ(m.remarkText(), QStringLiteral("Well organised."));
    // A language change rewrites the score text and the remarks without a new evaluation.
    LWAppState::instance().setLanguage(QString::fromUtf8("中文"));
    // Setting the language in the app state is not enough here; the test calls the page's handler
    // itself and waits for it.
    QCoro::waitFor(page.onLanguageChanged());
    EXPECT_EQ(m.scoreText(), getScoreTextFunction(m.studentResult, QString::fromUtf8("中文")));
    EXPECT_EQ(m.remarkText(), QString::fromUtf8("结构清楚。"));
    // Still three prompts: the Chinese score text and remarks were made from the result already
    // held, so one reply has to carry the remarks in both languages.
    EXPECT_EQ(evaluationPrompts.size(), 3);
    // The page adds nothing to the app state's result list.
    EXPECT_TRUE(LWAppState::instance().studentResultList().isEmpty());
}

// Covers a picker that is cancelled after an earlier upload: the page falls back to the files it
// already has. The picker can be held open, so the state between starting the upload and having
// files can be examined.
TEST_F(Composition2PageTest, CancelledPickRunsThePreviousFilesAgainWithTheCurrentTitle) {
    vision.setDetectedText(QString::fromUtf8("我的好朋又是小明。"));
    picked = QList<SelectedFile>{file(QStringLiteral("one.png"), test::makePng(QStringLiteral("1")), 0),
                                 file(QStringLiteral("two.png"), test::makePng(QStringLiteral("2")), 1)};
    bool holdPicker = false;
    CompControlServices s = services();
    // While the flag is set, the picker sleeps in 5 ms steps, which returns control to the test
    // and the event loop. It reads the picked list only after release, so it returns whatever the
    // list holds at that moment.
    s.pickFiles = [this, &holdPicker]() -> QCoro::Task<std::optional<QList<SelectedFile>>> {
        while (holdPicker) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(5);
            co_await timer;
        }
        std::optional<QList<SelectedFile>> files = picked;
        co_return files;
    };
    Composition2Widget page(s);
    QCoro::waitFor(page.uploadFiles());
    ASSERT_EQ(evaluationPrompts.size(), 2);

    // Clear keeps the uploaded files; the next pick is cancelled.
    page.clear();
    page.titleField()->setPlainText(QString::fromUtf8("新题目"));
    // An empty optional is how the picker reports a cancelled choice, as opposed to a list with no
    // files in it.
    picked.reset();
    holdPicker = true;
    QCoro::Task<> rerun = page.uploadFiles();
    // While the picker is open the chain runs, but no file is in hand yet:
    // the loading indicator stays hidden and a second start is refused.
    EXPECT_TRUE(page.isUploading());
    // The page tells two states apart: uploading covers the whole chain from the picker on,
    // processing begins only with files in hand. The refusal goes by the first, the indicator by
    // the second.
    EXPECT_FALSE(page.model()->isProcessing);
    EXPECT_TRUE(page.loadingIndicator()->isHidden());
    // This returns although the picker is still held. If it were not refused, it would wait in the
    // picker loop for a release that comes only further down.
    QCoro::waitFor(page.uploadFiles());
    EXPECT_EQ(notices.count(QStringLiteral("Please wait: the files in hand are still being assessed.")), 1);
    // Once files are in hand the indicator shows: look while the first file is being read.
    std::optional<bool> processingWhileReading;
    std::optional<bool> indicatorShownWhileReading;
    // The observer is called for the reading requests and keeps only what it saw at the first one,
    // the earliest moment at which a file is known to be in hand.
    vision.setObserver([&](const test::RecordedRequest&) {
        if (processingWhileReading) return;
        processingWhileReading = page.model()->isProcessing;
        indicatorShownWhileReading = !page.loadingIndicator()->isHidden();
    });
    holdPicker = false;
    QCoro::waitFor(std::move(rerun));
    // Comparing with a filled optional also fails when the observer never ran, since the value
    // would then still be empty.
    EXPECT_EQ(processingWhileReading, std::optional<bool>(true));
    EXPECT_EQ(indicatorShownWhileReading, std::optional<bool>(true));

    EXPECT_FALSE(page.isUploading());
    EXPECT_TRUE(page.loadingIndicator()->isHidden());
    // Two images read in each of two runs make four requests. The prompts at index 2 and 3
    // therefore belong to the second run and must carry the new title.
    EXPECT_EQ(vision.requestCount(), 4);
    ASSERT_EQ(evaluationPrompts.size(), 4);
    EXPECT_TRUE(evaluationPrompts.at(2).contains(QString::fromUtf8("新题目")));
    EXPECT_TRUE(evaluationPrompts.at(3).contains(QString::fromUtf8("新题目")));
    EXPECT_EQ(page.model()->studentResult->fileName(), QStringLiteral("two.png"));
    EXPECT_EQ(page.model()->compositionText(), QString::fromUtf8("我的好朋友是小明。"));
}

// Consent is asked before anything else happens: the picker does not even open, and neither entry
// point leaves the page marked as busy.
TEST_F(Composition2PageTest, RefusedConsentSendsNothing) {
    consentGiven = false;
    int picks = 0;
    CompControlServices s = services();
    s.pickFiles = [&picks]() -> QCoro::Task<std::optional<QList<SelectedFile>>> {
        ++picks;
        co_return std::nullopt;
    };
    Composition2Widget page(s);
    // With text in the field, evaluate() has something to score, so the refused consent is what
    // stops it and not an empty composition.
    page.compositionField()->setPlainText(QStringLiteral("text"));
    QCoro::waitFor(page.uploadFiles());
    QCoro::waitFor(page.evaluate());
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(deepseek.requestCount() + vision.requestCount() + gemini.requestCount(), 0);
    EXPECT_FALSE(page.model()->isProcessing);
    EXPECT_FALSE(page.isEvaluating());
}

// One page is taken through a series of failures and recoveries. The steps build on each other:
// the evaluations further down score the text and file name left by the second upload, so their
// order matters.
TEST_F(Composition2PageTest, FailuresKeepTheTextAndLeaveNoResult) {
    Composition2Widget page(services());

    // A file without readable text is reported and neither corrected nor scored.
    vision.setDetectedText(QString());
    picked = QList<SelectedFile>{file(QStringLiteral("blank.png"), test::makePng(QString()), 0)};
    QCoro::waitFor(page.uploadFiles());
    EXPECT_EQ(corrections, 0);
    EXPECT_TRUE(evaluationPrompts.isEmpty());
    // Only the start of the notice is compared. That it is the last one also shows that no
    // completion notice follows for this file.
    EXPECT_TRUE(notices.last().startsWith(QStringLiteral("Could not extract text from file. blank.png")));

    // An empty correction keeps the text as read.
    vision.setDetectedText(QString::fromUtf8("今天天气很好。"));
    // The reply is valid JSON with nothing in it. Taking it over would wipe the pupil's text, so
    // the page has to stay with what was read and score that.
    correctionReply = QStringLiteral("{\"corrected_text\": \"\"}");
    picked = QList<SelectedFile>{file(QStringLiteral("pupil.png"), test::makePng(QStringLiteral("p")), 0)};
    QCoro::waitFor(page.uploadFiles());
    EXPECT_EQ(page.model()->compositionText(), QString::fromUtf8("今天天气很好。"));
    ASSERT_EQ(evaluationPrompts.size(), 1);
    EXPECT_TRUE(evaluationPrompts.first().contains(QString::fromUtf8("今天天气很好。")));
    EXPECT_EQ(page.model()->studentResult->fileName(), QStringLiteral("pupil.png"));

    // A failed evaluation is reported and shows no score.
    failEvaluation = true;
    QCoro::waitFor(page.evaluate());
    EXPECT_TRUE(notices.last().startsWith(QStringLiteral("Evaluation failed. Please try again.")));
    // The result object still exists after a failure, but the score from the upload before it is
    // gone: 0.0 overall and an empty score text.
    EXPECT_EQ(page.model()->studentResult->scoreOverall(), 0.0);
    EXPECT_EQ(page.model()->scoreText(), QString());

    // Once it succeeds the result shows; a second press asks again, with the
    // title as it now stands.
    failEvaluation = false;
    QCoro::waitFor(page.evaluate());
    EXPECT_EQ(page.model()->studentResult->scoreOverall(), 85.0);
    // The count is taken here instead of a fixed number, so the check does not depend on how many
    // prompts the earlier steps, the failed one included, have recorded.
    const int asked = evaluationPrompts.size();
    page.titleField()->setPlainText(QString::fromUtf8("春天"));
    QCoro::waitFor(page.evaluate());
    ASSERT_EQ(evaluationPrompts.size(), asked + 1);
    EXPECT_TRUE(evaluationPrompts.last().contains(QString::fromUtf8("春天")));
    EXPECT_EQ(notices.last(), QStringLiteral("Completed File: pupil.png"));

    // Clear empties the composition and its result but keeps the title.
    page.titleField()->setPlainText(QStringLiteral("Title"));
    page.clear();
    EXPECT_EQ(page.model()->compositionText(), QString());
    EXPECT_EQ(page.model()->scoreText(), QString());
    EXPECT_EQ(page.model()->titleText(), QStringLiteral("Title"));
}

TEST_F(Composition2PageTest, AServiceThatIsNotSetUpIsSaidOnceInTheUsersLanguage) {
    keys.insert(QStringLiteral("GCVisionAPIKey"), QString());
    // Two files are picked so that a notice raised per file would show up twice; the comparison
    // with a one-element list below then fails.
    picked = QList<SelectedFile>{file(QStringLiteral("a.png"), test::makePng(QStringLiteral("a")), 0),
                                 file(QStringLiteral("b.png"), test::makePng(QStringLiteral("b")), 1)};
    Composition2Widget page(services());
    QCoro::waitFor(page.uploadFiles());
    const QStringList failures = notices.filter(QStringLiteral("not set up"));
    EXPECT_EQ(failures, QStringList{config::notSetUpText(config::OnlineService::TextReading).english});
    EXPECT_EQ(vision.requestCount(), 0);
    EXPECT_FALSE(page.model()->isProcessing);

    // The key and the language change after the page was built, so both have to be looked up when
    // evaluate() runs, not when the page is made.
    keys.insert(QStringLiteral("DeepSeekAPIKEY"), QString());
    language = QStringLiteral("zh_Hans");
    // Emptying the list allows it to be compared as a whole: the one Chinese text and nothing
    // beside it.
    notices.clear();
    page.compositionField()->setPlainText(QStringLiteral("我的作文"));
    QCoro::waitFor(page.evaluate());
    EXPECT_EQ(notices, QStringList{config::notSetUpText(config::OnlineService::AiScoring).chinese});
    EXPECT_EQ(deepseek.requestCount(), 0);
}

TEST_F(Composition2PageTest, ReportExportsTheAppStateListThroughTheWorkbook) {
    CompControlServices s = services();
    // Without a report function in the struct, the page produces the workbook itself, and the test
    // reads the saved bytes back as a spreadsheet. An empty result list must save nothing.
    s.createReport = nullptr;
    Composition2Widget page(s);
    QCoro::waitFor(page.downloadReport());
    EXPECT_TRUE(savedFiles.isEmpty());
    EXPECT_FALSE(page.model()->excelReportFile);

    // The result is added after the page was built, so the list is read at download time. One
    // result gives two rows, with the pupil in the second, at index 1.
    LWAppState::instance().studentResultList().append(
        StudentResultStruct({.fileName = QStringLiteral("pupil07.png"), .scoreOverall = 85.0}));
    QCoro::waitFor(page.downloadReport());
    ASSERT_EQ(savedFiles.size(), 1);
    EXPECT_TRUE(savedNames.first().startsWith(QStringLiteral("Student_Report_")));
    const test::XlsxContent book = test::readXlsx(savedFiles.first().bytes);
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    ASSERT_EQ(book.rows.size(), 2);
    EXPECT_EQ(book.rows.at(1).value(0), QStringLiteral("pupil07.png"));
}

TEST_F(Composition2PageTest, WideAndNarrowLayoutsAndTextsFromTheTable) {
    language = QStringLiteral("zh_Hans");
    {
        Composition2Widget page(services());
        page.resize(1280, 800);
        // Geometry is settled only once the page is shown, and the comparison of the two columns'
        // edges needs it.
        page.show();
        ASSERT_EQ(page.scrollAreas().size(), 2);
        EXPECT_LT(page.scrollAreas().at(0)->geometry().right(), page.scrollAreas().at(1)->geometry().left());
        EXPECT_EQ(page.titleLabel()->text(), QString::fromUtf8("标题"));
        // An empty field shows its label inside; with content the label stands above and the hint is the table's.
        EXPECT_FALSE(page.titleLabel()->isVisibleTo(&page));
        EXPECT_EQ(page.titleField()->placeholderText(), QString::fromUtf8("标题"));
        page.titleField()->setPlainText(QStringLiteral("x"));
        EXPECT_TRUE(page.titleLabel()->isVisibleTo(&page));
        EXPECT_EQ(page.titleField()->placeholderText(), QString::fromUtf8("文本框"));
        page.titleField()->clear();
        EXPECT_FALSE(page.titleLabel()->isVisibleTo(&page));
        EXPECT_EQ(page.compositionLabel()->text(), QString::fromUtf8("作品"));
        EXPECT_EQ(page.evaluateButton()->labelText(), QString::fromUtf8("评估"));
        EXPECT_EQ(page.selector()->shownTitle(), QStringLiteral("Comp"));
        EXPECT_TRUE(page.loadingIndicator()->isHidden());
        EXPECT_TRUE(page.scoreField()->isReadOnly());
        EXPECT_TRUE(page.remarkField()->isReadOnly());
    }
    language = QStringLiteral("en");
    // The short side alone selects the narrow layout: this second page is neither resized nor
    // shown. Its single scroll area must then contain the result section, too.
    shortSide = 500;
    Composition2Widget page(services());
    ASSERT_EQ(page.scrollAreas().size(), 1);
    EXPECT_TRUE(page.scrollAreas().first()->widget()->isAncestorOf(page.resultSection()));
    EXPECT_EQ(page.titleLabel()->text(), QStringLiteral("Title"));
    EXPECT_EQ(page.reportButton()->labelText(), QStringLiteral("Report"));
}

}  // namespace
}  // namespace quillon
