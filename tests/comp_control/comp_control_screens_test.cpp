/*
 * Checks what the composition screen shows and how it reacts to taps: layout, score bars and
 * bands, language, questions before clearing, and chips during a run. The CompControl tests use
 * the CompTest fixture and call show() first, then act through mouse clicks, key clicks or awaited
 * coroutines. Layout and fades may settle only after events have run, so such checks process
 * events or poll with test::waitUntil. The band, chip and geometry tests need no servers and stand
 * on plain TEST.
 */
#include "app/custom_code/widgets/comp_control/comp_action_chip.h"
#include "app/custom_code/widgets/comp_control/comp_band.h"
#include "app/custom_code/widgets/comp_control/comp_control.h"
#include "app/custom_code/widgets/comp_control/comp_score_bar.h"
#include "app/loomwork/controls/flip_card.h"

#include "tests/comp_control/comp_test_support.h"
#include "tests/support/test_helpers.h"

#include <QLineEdit>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace quillon {
namespace {

using test::CompTest;

using CompControlScreensTest = CompTest;

// The score is cut to its integer part before a band is chosen: 89.99 counts as 89 and misses the
// top band at 90, and 59.99 counts as 59. For the same reason 0.5 becomes 0 and gets the heading
// for no results.
TEST(CompBandTest, BandsFollowTheIntegerPartOfThePercentage) {
    struct Case {
        double score;
        const char* text;
    };
    for (const Case& c : {Case{95.9, "Excellent!"}, Case{90, "Excellent!"}, Case{89.99, "Great job!"},
                          Case{70, "Good effort!"}, Case{60, "Keep going!"}, Case{59.99, "Practice more!"},
                          Case{1, "Practice more!"}, Case{0.5, "Your Results"}, Case{0, "Your Results"}}) {
        EXPECT_EQ(compBandFor(c.score).english, QString::fromLatin1(c.text)) << c.score;
    }
    EXPECT_EQ(compScoreEmoji(95.9), QStringLiteral("🌟"));
    EXPECT_EQ(compScoreEmoji(59), QStringLiteral("🌱"));
}

// The results side keeps one layout: made at one size and given the page's
// size afterwards (as the page does), its "New" stands where typing leaves it.
TEST_F(CompControlScreensTest, NewStaysWhereItIsWhileTextIsTyped) {
    CompControl control(1200, 300, {}, services());
    control.show();
    // The height grows from 300 to 760 after construction, so a layout that kept measurements from
    // the constructor would place the chip wrongly.
    control.setFixedSize(1200, 760);
    QCoreApplication::processEvents();
    // Events are processed before measuring so that pending layout work is done. The position is
    // mapped to the control, because the chip's own y() is relative to its parent only.
    const auto newTop = [&] {
        QCoreApplication::processEvents();
        return control.newChip()->mapTo(&control, QPoint(0, 0)).y();
    };
    const int before = newTop();
    EXPECT_GT(before, 760 / 2);  // at the foot of the side, not under its header
    // Real key events are sent, one per character, so the reactions to typing run as they would
    // for a user.
    QTest::keyClicks(control.compositionField(), "My family");
    EXPECT_EQ(newTop(), before);
}

// Both sides fit next to each other here, so there is no flip card to turn and no chip that leads
// back.
TEST_F(CompControlScreensTest, WideLayoutShowsBothSidesAndTheLeftPlaceholder) {
    CompControl control(1200, 760, {}, services());
    control.show();
    EXPECT_TRUE(control.isWide());
    EXPECT_EQ(control.flipCard(), nullptr);
    // isVisibleTo asks whether the chip would show along with the control, so the answer does not
    // depend on the window's own state.
    EXPECT_FALSE(control.backChip()->isVisibleTo(&control));
    EXPECT_TRUE(control.placeholderLabel()->text().contains(QStringLiteral("on the left")));
    EXPECT_TRUE(control.placeholderIcon()->isVisibleTo(&control));
    EXPECT_FALSE(control.resultsChip()->isVisibleTo(&control));
    EXPECT_FALSE(control.reportChip()->isVisibleTo(&control));
    EXPECT_EQ(control.countBadge()->text(), QStringLiteral("0 chars"));

    // Primary 3's composition rubric: content out of 7, expression out of 8, 15 in all.
    evaluationReply = QStringLiteral(
        "{\"score-content\": 7, \"score-expression\": 6, \"score-overall\": 14.4,"
        " \"remarks\": \"Well organised.\", \"remarks-Chinese\": \"结构清楚。\"}");
    // The level is not set in this test; the reset app state supplies it, and the shares below
    // rest on that level's maxima.
    control.compositionField()->setPlainText(QStringLiteral("a"));
    EXPECT_EQ(control.countBadge()->text(), QStringLiteral("1 chars"));
    QCoro::waitFor(control.evaluateComposition());
    EXPECT_TRUE(control.resultsChip()->isVisibleTo(&control));
    EXPECT_TRUE(control.reportChip()->isVisibleTo(&control));
    EXPECT_FALSE(control.showingResults());  // nothing turns on a wide screen
    EXPECT_FALSE(control.placeholderIcon()->isVisibleTo(&control));
    EXPECT_TRUE(control.remarksCard()->isVisibleTo(&control));
    // The remarks card ends above the action row.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            // Both edges are in the control's coordinates. The card's bottom is its top plus its
            // height, and it may touch the chip's top but not pass it. The check is polled for up
            // to a second, as the layout may settle late.
            const int cardBottom =
                control.remarksCard()->mapTo(&control, QPoint(0, control.remarksCard()->height())).y();
            return cardBottom <= control.newChip()->mapTo(&control, QPoint(0, 0)).y();
        },
        1000));
    // 14.4 of 15 is 96 %: the top band, the badge showing the score itself.
    EXPECT_EQ(control.bandLabel()->text(), QStringLiteral("Excellent!"));
    // The badge shows the score without its fraction, and not the percentage, which would read 96.
    EXPECT_EQ(control.scoreBadge()->text(), QStringLiteral("14"));
    EXPECT_EQ(control.remarksView()->toPlainText(), QStringLiteral("Well organised."));
    ASSERT_EQ(control.scoreBars().size(), 3);
    // The bars stand in the order content, expression, overall: 7 of 7 is 1.0, 6 of 8 is 0.75 and
    // 14.4 of 15 is 0.96.
    EXPECT_DOUBLE_EQ(control.scoreBars().at(0)->fillFraction(), 1.0);
    EXPECT_DOUBLE_EQ(control.scoreBars().at(1)->fillFraction(), 0.75);
    EXPECT_DOUBLE_EQ(control.scoreBars().at(2)->fillFraction(), 0.96);

    // The language follows at once, remarks included.
    control.toggleLanguage();
    // The app state holds the language by its display name, whereas the services hook works with
    // codes such as "en".
    EXPECT_EQ(LWAppState::instance().language(), QStringLiteral("中文"));
    EXPECT_EQ(control.languageChip()->text(), QStringLiteral("中文"));
    EXPECT_EQ(control.bandLabel()->text(), QStringLiteral("太棒了！"));
    // The remarks come from the second remarks field of the same reply, so switching needs no new
    // evaluation.
    EXPECT_EQ(control.remarksView()->toPlainText(), QString::fromUtf8("结构清楚。"));
    EXPECT_EQ(control.uploadChip()->label(), QStringLiteral("上传"));
    // A status already shown keeps its language.
    EXPECT_EQ(control.statusMessage(), QStringLiteral("Evaluation complete!"));
    // The argument is a zero-based index, so 2 is Primary 3, and the label follows the language
    // just chosen.
    EXPECT_EQ(control.levelFullLabel(2), QStringLiteral("小学 3 年级"));
}

// The same number means different things under different rubrics, so bars and bands must use the
// maxima of the rubric behind the result. Which rubric applies depends on the level and on whether
// the text was typed or recorded.
TEST_F(CompControlScreensTest, ScoresSitOnTheScaleOfTheRubricTheyWereGivenWith) {
    struct Case {
        StudentLevel level;
        const char* file;  // empty: typed
        double content, expression, overall;
        double contentShare, expressionShare, overallShare;
        const char* band;
    };
    // The band follows from the overall share: 11 of 15 is about 73 %, 30 of 35 about 86 %, and 18
    // of 20 exactly 90 %, the lowest score for the top band.
    const Case cases[] = {
        // Composition rubric E (Primary 4): 7 + 8 = 15.
        {StudentLevel::Primary4, "", 5, 6, 11, 5.0 / 7, 0.75, 11.0 / 15, "Good effort!"},
        // Composition rubric B (Primary 6): 20 + 15 = 35.
        {StudentLevel::Primary6, "", 18, 12, 30, 0.9, 0.8, 30.0 / 35, "Great job!"},
        // A recording is scored with the oral rubric D (Primary 4): 10 + 10 = 20.
        {StudentLevel::Primary4, "talk.wav", 9, 9, 18, 0.9, 0.9, 0.9, "Excellent!"},
    };
    // Only the recording case asks for a transcript. Its wording does not affect the scores, which
    // come from evaluationReply.
    gemini.setReplyText(QStringLiteral("我说了一段话"));
    for (const Case& c : cases) {
        // The level is set before the control is built, and each case gets a control of its own,
        // so no scale carries over from the case before.
        LWAppState::instance().setStudent(c.level);
        // The casts lose nothing, since the scores in the table are whole numbers.
        evaluationReply = test::assessmentReply(int(c.content), int(c.expression), int(c.overall));
        CompControl control(1200, 760, {}, services());
        control.show();
        if (*c.file) {
            picked = QList<SelectedFile>{file(QString::fromLatin1(c.file), test::makeWav(), 0)};
            QCoro::waitFor(control.uploadFiles());
        } else {
            control.compositionField()->setPlainText(QStringLiteral("我的作文"));
            QCoro::waitFor(control.evaluateComposition());
        }
        ASSERT_TRUE(control.hasResults()) << c.file;
        EXPECT_DOUBLE_EQ(control.scoreBars().at(0)->fillFraction(), c.contentShare) << c.file;
        EXPECT_DOUBLE_EQ(control.scoreBars().at(1)->fillFraction(), c.expressionShare) << c.file;
        EXPECT_DOUBLE_EQ(control.scoreBars().at(2)->fillFraction(), c.overallShare) << c.file;
        EXPECT_EQ(control.bandLabel()->text(), QString::fromLatin1(c.band)) << c.file;
        EXPECT_EQ(control.scoreBadge()->text(), QString::number(int(c.overall)));
        control.clearAll();
        // Clearing also drops the rubric's scale and goes back to an overall maximum of 100.
        // Otherwise the next result could be measured against the old maximum.
        EXPECT_EQ(control.scoreScale().overallMaximum, 100.0);
    }
}

TEST_F(CompControlScreensTest, NarrowLayoutTurnsToResultsAndBack) {
    // The screen hook reports this value. It has to be set before the control is built, because
    // the expected flip card belongs to the narrow layout.
    shortSide = 500;
    // A callable is passed here where the other tests pass {}, and the home button is expected to
    // exist.
    CompControl control(
        420, 760, [] {}, services());
    control.show();
    ASSERT_NE(control.flipCard(), nullptr);
    EXPECT_NE(control.homeButton(), nullptr);
    EXPECT_TRUE(control.placeholderLabel()->text().startsWith(QStringLiteral("No results yet.")));
    control.compositionField()->setPlainText(QStringLiteral("text"));
    QCoro::waitFor(control.evaluateComposition());
    // On a narrow screen a finished evaluation turns the card by itself, so the user need not look
    // for the results.
    EXPECT_TRUE(control.showingResults());
    EXPECT_FALSE(control.flipCard()->isFront());
    QTest::mouseClick(control.backChip(), Qt::LeftButton);
    EXPECT_FALSE(control.showingResults());
    // The back chip has just turned the card to the input side; it is turned again because "New"
    // sits on the results side.
    control.flipToResults();
    QTest::mouseClick(control.newChip(), Qt::LeftButton);
    // There is no wait after the click: the fake discard question is answered yes without
    // suspending, so the clearing is done when the click returns.
    EXPECT_FALSE(control.showingResults());
    EXPECT_FALSE(control.hasResults());
}

// "New" and the header's refresh ask before the title, topic and composition
// are cleared, and clear an empty screen without asking.
TEST_F(CompControlScreensTest, NewAsksBeforeClearingTypedWork) {
    CompControl control(1200, 760, {}, services());
    control.show();
    QTest::mouseClick(control.newChip(), Qt::LeftButton);
    // Nothing has been typed yet, so there is nothing to lose and no question.
    EXPECT_TRUE(discardQuestions.isEmpty());

    // A long text makes sure that answering no keeps the whole composition and not just a part of
    // it.
    const QString composition(4000, QChar(0x5b57));
    control.titleField()->setText(QStringLiteral("我的妈妈"));
    control.compositionField()->setPlainText(composition);
    discardAnswer = false;
    QTest::mouseClick(control.newChip(), Qt::LeftButton);
    // An assertion, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(discardQuestions.size(), 1);
    EXPECT_EQ(discardQuestions[0].text,
              QStringLiteral("The title, the topic, the composition and its results will be cleared and cannot be "
                             "brought back."));
    EXPECT_EQ(control.compositionField()->toPlainText(), composition);
    EXPECT_EQ(control.titleField()->text(), QStringLiteral("我的妈妈"));

    discardAnswer = true;
    // The header's button takes the same path as the chip: it adds a second question, and with the
    // answer now yes both fields are emptied.
    control.clearButton()->click();
    ASSERT_EQ(discardQuestions.size(), 2);
    EXPECT_TRUE(control.compositionField()->toPlainText().isEmpty());
    EXPECT_TRUE(control.titleField()->text().isEmpty());
}

// Uploading over a typed composition asks first; keeping it reads nothing.
TEST_F(CompControlScreensTest, AnUploadAsksBeforeReplacingATypedComposition) {
    // The reader would return a different text from the typed one, so a run that went ahead in
    // spite of the answer would show in the field.
    vision.setDetectedText(QStringLiteral("照片里的作文"));
    picked = QList<SelectedFile>{file(QStringLiteral("a.png"), test::makePng(QStringLiteral("a")), 0)};
    CompControl control(1200, 760, {}, services());
    control.show();
    control.compositionField()->setPlainText(QStringLiteral("我打的作文"));
    discardAnswer = false;
    QCoro::waitFor(control.uploadFiles());
    EXPECT_EQ(discardQuestions.size(), 1);
    // No request at all means that the question comes before any file is read, not merely before
    // the text is replaced.
    EXPECT_EQ(vision.requestCount(), 0);
    EXPECT_EQ(control.compositionField()->toPlainText(), QStringLiteral("我打的作文"));
}

TEST_F(CompControlScreensTest, ChipsArePaleAndIgnoreTapsWhileARunGoesOn) {
    // The consent gate holds the run open until the test lets it go on.
    bool release = false;
    CompControlServices s = services();
    // This picker takes the place of the fixture's and returns only once release is true. It
    // awaits a 5 ms timer on each turn, which hands control back to the event loop; a plain loop
    // would freeze the test. The flag is captured by reference so that the test can change it
    // later.
    s.pickFiles = [&release, this]() -> QCoro::Task<std::optional<QList<SelectedFile>>> {
        while (!release) {
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(5);
            co_await timer;
        }
        std::optional<QList<SelectedFile>> files = picked;
        co_return files;
    };
    vision.setDetectedText(QStringLiteral("text"));
    picked = QList<SelectedFile>{file(QStringLiteral("a.png"), test::makePng(QStringLiteral("a")), 0)};
    CompControl control(1200, 760, {}, s);
    control.show();
    // The chips as they stand while the text reader's request is in flight.
    struct Seen {
        bool processing = false;
        bool uploadTappable = true;
        bool evaluateTappable = true;
        double uploadAlpha = 1.0;
    };
    // Empty until the observer has run, so a run that never reached the reader cannot pass for one
    // that was checked. The defaults in Seen are the opposite of what is expected.
    std::optional<Seen> duringRun;
    // The observer runs when the fake server receives the request. That moment lies inside the
    // run, so the snapshot needs no guess about timing.
    vision.setObserver([&](const test::RecordedRequest&) {
        duringRun = Seen{control.isProcessing(), control.uploadChip()->hasAction(), control.evaluateChip()->hasAction(),
                         control.uploadChip()->backgroundColor().alphaF()};
    });
    // The click starts the run, which then waits in the picker until the next line lets it go on.
    QTest::mouseClick(control.uploadChip(), Qt::LeftButton);
    release = true;
    // Both conditions are needed: isProcessing alone could be false before the run has properly
    // begun.
    ASSERT_TRUE(test::waitUntil([&] { return duringRun && !control.isProcessing(); }));
    EXPECT_TRUE(duringRun->processing);
    EXPECT_FALSE(duringRun->uploadTappable);
    EXPECT_FALSE(duringRun->evaluateTappable);
    // A chip without an action has an alpha of about 0.4, so a bound of 0.5 tells it apart from a
    // full one.
    EXPECT_LT(duringRun->uploadAlpha, 0.5);
    // The action comes back when the run ends, so the chip can be tapped again.
    EXPECT_TRUE(control.uploadChip()->hasAction());
    EXPECT_EQ(vision.requestCount(), 1);
}

TEST(CompActionChipTest, TurningPaleFadesOnScreenAndIsImmediateOffScreen) {
    const QColor coral(255, 107, 107);
    CompActionChip hidden(QIcon(), coral);
    hidden.setAction([] {});
    hidden.setAction({});
    // This chip was never shown, so there is no fade: the painted colour equals the target as soon
    // as the action is taken away.
    EXPECT_EQ(hidden.paintedColor(), hidden.backgroundColor());

    CompActionChip chip(QIcon(), coral);
    chip.setAction([] {});
    chip.show();
    chip.setAction({});
    // backgroundColor is the target and changes at once, while paintedColor moves towards it
    // during the fade.
    EXPECT_NEAR(chip.backgroundColor().alphaF(), 0.4, 0.01);
    EXPECT_GT(chip.paintedColor().alphaF(), 0.9);  // still the full colour when the fade begins
    ASSERT_TRUE(test::waitUntil([&] { return chip.paintedColor() == chip.backgroundColor(); }, 2000));
    // Setting an action again fades the chip back to the full colour, so the change works in both
    // directions.
    chip.setAction([] {});
    ASSERT_TRUE(test::waitUntil([&] { return chip.paintedColor() == coral; }, 2000));
}

TEST(CompControlGeometryTest, ResultAreaKeepsItsFixedPartAndClamps) {
    // The fixed part is 238 with the flag set and 122 without it, which gives 462 and 578. A
    // height of 200 would give -38 and is raised to 80; 2000 would give 1878 and is held at 600.
    EXPECT_EQ(CompControl::resultAreaHeight(700, true), 700 - 238);
    EXPECT_EQ(CompControl::resultAreaHeight(700, false), 700 - 122);
    EXPECT_EQ(CompControl::resultAreaHeight(200, true), 80);
    EXPECT_EQ(CompControl::resultAreaHeight(2000, false), 600);
}

}  // namespace
}  // namespace quillon
