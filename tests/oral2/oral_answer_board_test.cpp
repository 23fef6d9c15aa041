// The oral answer board and the OralAnswerTest2 page: counting, adding,
// editing and deleting the app state's cards, with delayed reports that
// arrive after the rows have changed.

#include "app/components/oral_answer/oral_answer_widget.h"
#include "app/components/oral_answer_board/oral_answer_board_widget.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/pages/quill/oral_answer_test2/oral_answer_test2_widget.h"
#include "tests/oral2/oral_test_support.h"
#include "tests/support/test_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace quillon;
using quillon::test::waitUntil;

// Swaps the app state's question list for a single known card and puts the saved list back on
// teardown. The list belongs to a process-wide singleton, so a test that left its own cards there
// would change what later tests see.
class OralAnswerBoardTest : public test::OralPagesTest {
protected:
    OralAnswerBoardTest() {
        saved = LWAppState::instance().oralQuestionList();
        LWAppState::instance().oralQuestionList() = {QuestionItemStruct({.question = QStringLiteral("What is this?")})};
    }
    ~OralAnswerBoardTest() override { LWAppState::instance().oralQuestionList() = saved; }
    // Returns the live list by reference, so assigning to it replaces what the app state holds.
    // Look elements up again after each add or delete rather than keeping references to them.
    QList<QuestionItemStruct>& cards() { return LWAppState::instance().oralQuestionList(); }
    QList<QuestionItemStruct> saved;
};

TEST_F(OralAnswerBoardTest, PageShowsTheCardsAndAddsAndDeletesThem) {
    OralAnswerTest2Widget page(env());
    page.resize(800, 600);
    page.show();
    EXPECT_EQ(page.title()->text(), QStringLiteral("Test Oral Answer"));
    OralAnswerBoardWidget* board = page.board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->header()->text(), QStringLiteral("Questions (1)"));
    ASSERT_EQ(board->cards().size(), 1);
    EXPECT_EQ(board->cards()[0]->questionField()->text(), QStringLiteral("What is this?"));
    // A row key holds both the index and the card count, so an add or delete changes the key of
    // every row that stays: `Keynkw_0_of_1` becomes `Keynkw_0_of_2` after the click below.
    EXPECT_EQ(board->rowKeys(), QStringList{QStringLiteral("Keynkw_0_of_1")});

    QTest::mouseClick(board->addButton(), Qt::LeftButton);
    EXPECT_EQ(board->header()->text(), QStringLiteral("Questions (2)"));
    ASSERT_EQ(cards().size(), 2);
    // Only the shape of the new question is checked, ten to twenty lowercase letters from end to
    // end, because the card does not start with a fixed text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{10,20}$")).match(cards()[1].question()).hasMatch());
    EXPECT_FALSE(cards()[1].hasAnswer());
    EXPECT_EQ(board->rowKeys(), (QStringList{QStringLiteral("Keynkw_0_of_2"), QStringLiteral("Keynkw_1_of_2")}));
    // The add has to reach the page that holds the board as well as the board itself.
    EXPECT_GT(page.updates(), 0);

    QTest::mouseClick(board->deleteButton(0), Qt::LeftButton);
    // After the first delete the remaining card moves up to index 0, so the button is looked up
    // again and the same index removes the second card.
    QTest::mouseClick(board->deleteButton(0), Qt::LeftButton);
    EXPECT_EQ(board->header()->text(), QStringLiteral("Questions (0)"));
    EXPECT_TRUE(board->cards().isEmpty());
    // Adding must also work from an empty list.
    QTest::mouseClick(board->addButton(), Qt::LeftButton);
    EXPECT_EQ(cards().size(), 1);
}

TEST_F(OralAnswerBoardTest, DelayedEditsReachTheirOwnCardAfterADelete) {
    // The first two cards have the same text on purpose: a delete or report that found its card by
    // comparing texts could hit the wrong one.
    cards() = {QuestionItemStruct({.question = QStringLiteral("same")}),
               QuestionItemStruct({.question = QStringLiteral("same")}),
               QuestionItemStruct({.question = QStringLiteral("third")})};
    // This copy is kept to recognise the card later by identity, whatever its index or text has
    // become.
    const QuestionItemStruct third = cards()[2];
    OralAnswerBoardWidget board(env());
    board.show();
    // An edit of the third card is pending when the first card is deleted.
    QTest::keyClicks(board.cards()[2]->questionField(), QStringLiteral("!"));
    // The pressed button outlives its own click, out of sight, and goes once
    // the event loop is back.
    QPointer<QToolButton> pressed = board.deleteButton(0);
    QTest::mouseClick(pressed, Qt::LeftButton);
    // A `QPointer` turns null when its object is destroyed, so this proves that the click handler
    // did not delete the button whose click was still being handled.
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(pressed->isVisible());
    // Deferred deletes are delivered explicitly here, since the test body never returns to an
    // event loop that would run them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(pressed);
    // Lets the pending edit fall due. It was typed at index 2, but the card is now at index 1 of a
    // two-card list, so a report bound to the old index would miss it.
    clock->advance(2000);
    ASSERT_EQ(cards().size(), 2);
    EXPECT_EQ(cards()[0].question(), QStringLiteral("same"));
    EXPECT_TRUE(cards()[1].isSameObject(third));
    EXPECT_EQ(cards()[1].question(), QStringLiteral("third!"));

    // An edit of a card that is then deleted changes nothing.
    QTest::keyClicks(board.cards()[0]->questionField(), QStringLiteral("?"));
    const QuestionItemStruct doomed = cards()[0];
    // Deletes by card, not by index, while the report of the typed "?" is still waiting.
    board.deleteCard(doomed);
    clock->advance(2000);
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(cards()[0].question(), QStringLiteral("third!"));

    // Answers too, and an edit keeps the rows.
    OralAnswerWidget* row = board.cards()[0];
    row->setExpanded(true);
    row->answerField()->setFocus();
    QTest::keyClicks(row->answerField(), QStringLiteral("ok"));
    clock->advance(2000);
    EXPECT_EQ(cards()[0].answer(), QStringLiteral("ok"));
    // The same widget pointer shows that a report writes to the list without rebuilding the rows.
    // A rebuild would take the cursor away from someone still typing.
    EXPECT_EQ(board.cards()[0], row);
}

TEST_F(OralAnswerBoardTest, RebuiltCardsKeepWhatWasSaidAndCorrected) {
    tencent.setSentences({QStringLiteral("你好")});
    // Matched to `speak(200)` below, which supplies enough audio for exactly one sentence.
    tencent.setBytesPerSentence(6400);
    OralAnswerBoardWidget board(env());
    board.show();

    // Adding a card while the first one records: the microphone stops and
    // the first card keeps what was said.
    auto recording = board.cards()[0]->toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    speak(200);
    ASSERT_TRUE(waitUntil([&] { return board.cards()[0]->model()->answerText == QStringLiteral("你好"); }));
    board.addCard();
    // The future from the first toggle becomes ready when the whole recording has ended, not when
    // it has started, so this waits for the old row to finish its work.
    ASSERT_TRUE(waitUntil([&] { return !mic->isRecording() && recording.isReady(); }));
    EXPECT_EQ(cards()[0].answer(), QStringLiteral("你好"));
    EXPECT_EQ(board.cards()[0]->answerField()->toPlainText(), QStringLiteral("你好"));

    // Adding a card while the correction is under way: the corrected answer still reaches the card.
    deepseek.setHandler([&](const test::RecordedRequest&) {
        // Runs while the correction request is being answered, so the row that asked is replaced
        // before its reply arrives.
        board.addCard();
        return test::FakeReply::json(QByteArray::fromStdString(
            test::FakeDeepseekServer::chatReply(test::correctionReply(QStringLiteral("你好！"))).dump()));
    });
    auto second = board.cards()[1]->toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return mic->isRecording(); }));
    speak(200);
    ASSERT_TRUE(waitUntil([&] { return board.cards()[1]->model()->answerText == QStringLiteral("你好"); }));
    QCoro::waitFor(board.cards()[1]->toggleRecording());
    ASSERT_TRUE(waitUntil([&] { return second.isReady(); }));
    // One card from the fixture, one from `addCard()` above and one from the handler, which
    // therefore ran exactly once.
    ASSERT_EQ(cards().size(), 3);
    EXPECT_EQ(cards()[1].answer(), QStringLiteral("你好！"));
}

TEST_F(OralAnswerBoardTest, ChineseLeavesTheTitleAndTheQuestionLabelBlank) {
    for (const char* language : {"en", "zh_Hans"}) {
        // The locale is set before the page is built, so each pass creates its texts in the
        // language under test.
        LWLocalizations::markScope(nullptr, createLocale(QString::fromLatin1(language)));
        OralAnswerTest2Widget page(env());
        page.show();
        ASSERT_EQ(page.board()->cards().size(), 1);
        OralAnswerWidget* card = page.board()->cards()[0];
        const bool english = QString::fromLatin1(language) == QStringLiteral("en");
        EXPECT_EQ(page.title()->text(), english ? QStringLiteral("Test Oral Answer") : QString()) << language;
        EXPECT_EQ(card->questionLabel()->text(), english ? QStringLiteral("Question") : QString()) << language;
        EXPECT_EQ(card->questionLabel()->isVisible(), english) << language;
        EXPECT_EQ(card->questionField()->placeholderText(),
                  english ? QStringLiteral("Please input question") : QString());
    }
    // The locale outlives this test, so English is put back for the tests that compare English
    // texts.
    LWLocalizations::markScope(nullptr, createLocale(QStringLiteral("en")));
}
