// Reading comprehension solo and as the daily task, on the manual game time
// and calendar with a fake passage source: the passage by grade and day,
// the clock in each phase, stars and accuracy, answering, one submit, the
// day's records and the callback, the dialog's stars, and the quiet line
// when no content server is set up.

#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/comprehension/passage_sheet.h"
#include "app/custom_code/games/comprehension/reading_comprehension_control.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/widgets/game_exit_dialog/game_exit_dialog.h"
#include "tests/games/game_env.h"
#include "tests/games/reading_passage_fakes.h"

#include <QLabel>
#include <QPushButton>

namespace quillon::test {
namespace {

namespace RC = ReadingComprehension;

// Drives the reading comprehension page from loading through reading and questions to its one
// submit, using a fake passage source, a settable calendar and a game clock that the tests move.
// open() builds the page and waits until its passage is there; the tests then call the page's
// actions or click its widgets and read the rules, the clock text, the progress service and the
// dialogs. The calendar day picks the passage, so it must be set before opening. The rules tables
// for stars and built-in passages are checked without a page.
class ReadingControlTest : public ::testing::Test {
protected:
    // The source is put into the context before a page is built, since open() hands that context
    // to the control and then waits for the passage.
    void SetUp() override { env.context.readingPassages = &source; }
    ReadingComprehensionControl* open(int grade, bool daily = false, std::function<void()> done = {}) {
        ReadingComprehensionControl::Args a;
        a.size = window.size();
        a.gradeLevel = grade;
        a.isDailyTask = daily;
        a.onComplete = std::move(done);
        auto* c = new ReadingComprehensionControl(std::move(a), env.context);
        window.open(c);
        // Loading is asynchronous, so without this wait a test would read the rules before a
        // passage is in them.
        EXPECT_TRUE(waitUntil([c] { return !c->isLoading(); }));
        return c;
    }
    void close() {
        window.navigator->pop();
        GameWindow::settle();
    }
    void onDay(int day) { env.clock.set(QDateTime(QDate(2024, 6, day), QTime(10, 0))); }
    // Moves the clock second by second rather than in one jump, so the countdown passes through
    // its values as it would in play.
    void seconds(int n) {
        for (int i = 0; i < n; ++i) env.time.advance(1000);
    }
    // Answers the three questions: right for each true.
    static void answer(ReadingComprehensionControl* c, std::array<bool, 3> right) {
        c->readyForQuestions();
        for (int i = 0; i < 3; ++i) {
            const ReadingQuestion& q = c->rules().question();
            // A wrong answer is the choice after the right one, wrapping round at the end of the
            // list.
            c->chooseAnswer(right[std::size_t(i)] ? q.correctIndex : (q.correctIndex + 1) % int(q.choices.size()));
            // Stops on the answered third question, because one more nextQuestion() would submit;
            // the tests do that themselves.
            if (i < 2) c->nextQuestion();
        }
    }

    GameEnv env;
    FakePassageSource source;
    GameWindow window;
};

TEST_F(ReadingControlTest, ThePassageFollowsTheGradeBandAndTheDay) {
    struct Case {
        int grade, day;
        const char16_t* title;
        const char* clock;
    };
    // Grades pair up into three bands with 8, 6 and 4 minutes. Each row shows a band's first
    // passage on an even day and its second on an odd one: the 12th and 14th give the same title,
    // the 13th the other.
    for (const Case& c : {Case{1, 12, u"小猫咪咪", "08:00"}, Case{1, 13, u"美丽的公园", "08:00"},
                          Case{2, 14, u"小猫咪咪", "08:00"}, Case{3, 12, u"助人为乐", "06:00"},
                          Case{4, 13, u"蚂蚁搬家", "06:00"}, Case{5, 12, u"诚实的力量", "04:00"},
                          Case{6, 13, u"传统节日的意义", "04:00"}}) {
        onDay(c.day);
        ReadingComprehensionControl* r = open(c.grade);
        EXPECT_EQ(r->rules().passage().title, QString::fromUtf16(c.title)) << c.grade << " " << c.day;
        EXPECT_EQ(r->clockText(), QString::fromLatin1(c.clock));
        EXPECT_EQ(r->rules().passage().questions.size(), 3);
        EXPECT_TRUE(r->rules().readingPhase());
        close();
    }

    // Downloaded passages of grades 1 and 4 only: a grade 2 pupil reads the grade 1 ones, never the built-in ones.
    source.passages = {downloadedPassage("一年级甲", 1), downloadedPassage("四年级", 4), downloadedPassage("一年级乙", 1)};
    // The passages are narrowed to the pupil's band before the day picks one, so the grade 4
    // passage standing between the two in the list is never chosen for grade 2.
    for (int day : {12, 13}) {
        onDay(day);
        ReadingComprehensionControl* r = open(2);
        EXPECT_EQ(r->rules().passage().title, QString::fromUtf8(day == 12 ? "一年级甲" : "一年级乙"));
        close();
    }
    // Grade 4 has its own; grade 6 has none in its band and reads the built-in ones.
    onDay(12);
    // The page is not closed before the next one opens; the second check reads its own new
    // control.
    EXPECT_EQ(open(4)->rules().passage().title, "四年级");
    EXPECT_EQ(open(6)->rules().passage().title, QString::fromUtf16(u"诚实的力量"));
}

TEST(ReadingComprehensionRules, StarsAccuracyAndTheBuiltInQuestions) {
    // Indexed by the number of right answers out of three. Accuracy is cut, not rounded: 2 of 3
    // gives 66. No right answer still earns one star.
    const int stars[] = {1, 2, 2, 3}, accuracy[] = {0, 33, 66, 100};
    for (int c = 0; c <= 3; ++c) {
        EXPECT_EQ(RC::starsFor(c), stars[c]) << c;
        EXPECT_EQ(RC::accuracyFor(c), accuracy[c]) << c;
    }
    // Every built-in question's answer stands among its four choices; the quoted phrases stand in the text.
    for (int grade : {1, 3, 5})
        for (const ReadingPassage& p : RC::builtInPassages(grade)) {
            ASSERT_EQ(p.questions.size(), 3);
            for (const ReadingQuestion& q : p.questions) {
                EXPECT_EQ(q.choices.size(), 4);
                EXPECT_GE(q.correctIndex, 0);
                EXPECT_LT(q.correctIndex, 4);
            }
            // Paragraphs are separated by a blank line, and the lowest grade gets by with three of
            // them instead of four.
            const QStringList paragraphs = p.text.split("\n\n");
            EXPECT_GE(paragraphs.size(), grade == 1 ? 3 : 4) << p.title.toStdString();
        }
    EXPECT_TRUE(RC::builtInPassages(3)[0].text.contains(QString::fromUtf16(u"帮助别人，自己也会很快乐")));
    EXPECT_TRUE(RC::builtInPassages(3)[1].text.contains(QString::fromUtf16(u"很有智慧")));
    EXPECT_EQ(RC::builtInPassages(5)[1].questions[2].choices[2], QString::fromUtf16(u"是文化认同和传承的重要方式"));
    EXPECT_EQ(RC::builtInPassages(1)[0].questions[2].question, QString::fromUtf16(u"从文章中可以看出，\"我\"觉得咪咪怎么样？"));
}

TEST_F(ReadingControlTest, TheClockRunningOutWhileReadingOpensTheQuestionsAt0000) {
    onDay(12);
    ReadingComprehensionControl* r = open(5);
    EXPECT_EQ(r->clockText(), "04:00");
    // 240 - 181 = 59 seconds left.
    seconds(181);
    EXPECT_EQ(r->clockText(), "00:59");
    EXPECT_TRUE(r->rules().readingPhase());
    seconds(59);
    EXPECT_EQ(r->clockText(), "00:00");
    // Reaching 00:00 is not yet the end: the phase changes one second later, 241 seconds after the
    // start.
    EXPECT_TRUE(r->rules().readingPhase());
    seconds(1);
    EXPECT_FALSE(r->rules().readingPhase()) << "the questions open";
    // The clock stops after it has run out while reading, so the questions that follow are not
    // timed.
    EXPECT_FALSE(r->clockRunning());
    seconds(30);
    EXPECT_FALSE(r->submitted()) << "the pupil submits with the button";
    // Calls readyForQuestions() although the questions are already open, which leaves the phase as
    // it is.
    answer(r, {true, true, false});
    EXPECT_TRUE(r->nextButton()->isEnabled());
    r->nextQuestion();
    EXPECT_TRUE(r->submitted());
    // The day's quiz is recorded even though this page was opened without the daily task flag.
    EXPECT_TRUE(env.progress->dailyQuizCompleted());
}

TEST_F(ReadingControlTest, TheClockRunningOutOnTheQuestionsSubmitsThemAsTheyStand) {
    onDay(12);
    bool done = false;
    ReadingComprehensionControl* r = open(5, true, [&] { done = true; });
    r->readyForQuestions();
    // Going to the questions early does not restart the clock; the time left carries over.
    EXPECT_EQ(r->clockText(), "04:00") << "one clock for both phases";
    r->chooseAnswer(r->rules().question().correctIndex);
    // Exactly to 00:00. As in the reading phase, it takes one more second for the page to act.
    seconds(240);
    EXPECT_FALSE(r->submitted());
    seconds(1);
    EXPECT_TRUE(r->submitted());
    // One question was answered, and rightly; the two left open count as not right.
    EXPECT_EQ(r->rules().correctCount(), 1);
    EXPECT_TRUE(env.progress->dailyLearningTaskDone());
    // The callback comes half a second after the submit, not with it.
    env.time.advance(500);
    EXPECT_TRUE(done);
}

TEST_F(ReadingControlTest, NextAndSubmitWaitForAnAnswer) {
    ReadingComprehensionControl* r = open(1);
    r->readyForQuestions();
    EXPECT_FALSE(r->nextButton()->isEnabled());
    EXPECT_TRUE(r->previousButton()->isHidden());
    EXPECT_EQ(r->nextButton()->text(), "Next");
    // Without an answer the action itself does nothing, apart from the button being disabled.
    r->nextQuestion();
    EXPECT_EQ(r->rules().currentQuestion(), 0);
    r->chooseAnswer(1);
    r->chooseAnswer(2);  // replaces it
    EXPECT_EQ(r->rules().answers()[0], 2);
    // An index beyond the choices is ignored and leaves the earlier answer standing.
    r->chooseAnswer(9);  // off the choices
    EXPECT_EQ(r->rules().answers()[0], 2);
    EXPECT_TRUE(r->nextButton()->isEnabled());
    r->nextQuestion();
    EXPECT_FALSE(r->previousButton()->isHidden());
    r->chooseAnswer(0);
    r->nextQuestion();
    EXPECT_EQ(r->nextButton()->text(), "Submit");
    EXPECT_FALSE(r->nextButton()->isEnabled());
    // Going back needs no answer on the question being left, here the still open third one.
    r->previousQuestion();
    EXPECT_EQ(r->rules().currentQuestion(), 1);
    EXPECT_EQ(r->rules().answers()[1], 0) << "answers stay";
    ASSERT_EQ(r->choiceCards().size(), 4);
    // Through the real card, to show that a click reaches the same answer as chooseAnswer() does.
    QTest::mouseClick(r->choiceCards()[3], Qt::LeftButton);
    EXPECT_EQ(r->rules().answers()[1], 3);

    // The passage sheet keeps the answers and the question shown; the clock runs on.
    PassageSheet* sheet = r->showPassageSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_DOUBLE_EQ(sheet->share(), 0.75);
    // The share of the height is held between 0.40 and 0.95, so dragging can neither lose the
    // sheet nor cover the whole page.
    sheet->setShare(0.2);
    EXPECT_DOUBLE_EQ(sheet->share(), 0.40);
    sheet->setShare(1.0);
    EXPECT_DOUBLE_EQ(sheet->share(), 0.95);
    EXPECT_EQ(sheet->textLabel()->text(), r->rules().passage().text);
    // Two seconds off the eight minutes give 07:58, which also shows that the clock kept going
    // under the sheet.
    seconds(2);
    EXPECT_EQ(r->clockText(), "07:58");
    QTest::mouseClick(sheet->backButton(), Qt::LeftButton);
    GameWindow::settle();
    EXPECT_EQ(r->passageSheet(), nullptr);
    EXPECT_EQ(r->rules().currentQuestion(), 1);
}

TEST_F(ReadingControlTest, TheDailyTaskRecordsBothOnceAndCallsBackHalfASecondLater) {
    int calls = 0;
    ReadingComprehensionControl* r = open(1, true, [&] { ++calls; });
    answer(r, {true, false, true});
    // On the answered last question this submits; the two calls after it must change nothing.
    r->nextQuestion();
    r->submit();  // a second press while the notice shows
    r->nextQuestion();
    EXPECT_TRUE(env.progress->dailyQuizCompleted());
    EXPECT_TRUE(env.progress->dailyLearningTaskDone());
    auto* notice = window.findChild<FloatingNotice*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "🎯 Task complete! ✅");
    // The daily task shows the short notice in place of the completion dialog.
    EXPECT_EQ(openCompletionDialog(r), nullptr);
    // 499 ms and then one more pin the callback to exactly half a second.
    env.time.advance(499);
    EXPECT_EQ(calls, 0);
    env.time.advance(1);
    EXPECT_EQ(calls, 1);
    // Time enough for a second callback to show up if one of the extra presses had scheduled it.
    env.time.advance(2000);
    EXPECT_EQ(calls, 1) << "a passage is submitted once";
    EXPECT_EQ(env.progress->totalXP(), 0);
}

TEST_F(ReadingControlTest, OutsideTheDailyTaskTheDialogShowsTheStarsOnce) {
    int calls = 0;
    ReadingComprehensionControl* r = open(1, false, [&] { ++calls; });
    answer(r, {true, true, false});
    r->nextQuestion();
    // The dialog opens asynchronously, so it is awaited before its content is read.
    ASSERT_TRUE(waitUntil([&] { return openCompletionDialog(r) != nullptr; }));
    GameCompletionDialog* dialog = openCompletionDialog(r);
    EXPECT_EQ(dialog->content().stars, 2);
    // Reading earns no XP or coins here, and the dialog must show zero rather than invent an
    // award.
    EXPECT_EQ(dialog->content().xpEarned, 0);
    EXPECT_EQ(dialog->content().coinsEarned, 0);
    EXPECT_EQ(dialog->content().title, "Reading Complete!");
    ASSERT_EQ(dialog->content().stats.size(), 3);
    EXPECT_EQ(dialog->content().stats[0].value(), "2/3");
    EXPECT_EQ(dialog->content().stats[1].value(), "66%");
    EXPECT_EQ(dialog->content().stats[2].value(), "⭐⭐");
    r->submit();  // a second press under the dialog
    GameWindow::settle();
    int dialogs = 0;
    // Counts visible dialogs, so one that was closed but not yet deleted would not distort the
    // result.
    for (QWidget* w : window.findChildren<GameCompletionDialog*>()) dialogs += w->isVisible();
    EXPECT_EQ(dialogs, 1);

    // "Read Again" plays the passage again and does not close the game.
    clickAt(dialog, dialog->playButtonRect().center());
    // Both conditions are needed: the old round is loaded but submitted, and the new one is
    // unsubmitted but may still be loading.
    ASSERT_TRUE(waitUntil([&] { return !r->isLoading() && !r->submitted(); }));
    GameWindow::settle();
    EXPECT_TRUE(r->rules().readingPhase());
    EXPECT_EQ(r->clockText(), "08:00");
    // Playing again is not finishing, so the completion callback stays uncalled.
    EXPECT_EQ(calls, 0);
    // A replay asks the source anew instead of reusing the passages from the first round.
    EXPECT_EQ(source.fetches, 2);
}

TEST_F(ReadingControlTest, TheReadingViewSaysQuietlyWhenNoContentServerIsSetUp) {
    ReadingComprehensionControl* r = open(1);
    EXPECT_TRUE(r->showsNotSetUp());
    close();
    // Set before the second page opens, because each page reads the source when it loads.
    source.configured = true;
    r = open(1);
    EXPECT_FALSE(r->showsNotSetUp());
}

TEST_F(ReadingControlTest, WhileLoadingTheBackActionLeavesAtOnceAndAfterwardsAsks) {
    // The source keeps its answer back until release(), which leaves the page in its loading
    // state. That is why this test builds the page itself: open() would wait for the loading to
    // end.
    source.hold = true;
    ReadingComprehensionControl::Args a;
    a.size = window.size();
    auto* r = new ReadingComprehensionControl(std::move(a), env.context);
    window.open(r);
    EXPECT_TRUE(r->isLoading());
    // True means the page may be left. Nothing is lost during loading, so no question is asked.
    EXPECT_TRUE(QCoro::waitFor(r->confirmLeave()));
    source.release();
    ASSERT_TRUE(waitUntil([r] { return !r->isLoading(); }));
    EXPECT_TRUE(r->clockRunning());
    // The task is kept rather than waited for, since it cannot finish until the dialog it opens
    // has been answered.
    QCoro::Task<bool> leaving = r->confirmLeave();
    GameExitDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = window.findChild<GameExitDialog*>()) != nullptr; }));
    EXPECT_EQ(dialog->content().title, "Quit Game?");
    EXPECT_EQ(dialog->content().message, "Current game progress will be lost.");
    EXPECT_EQ(dialog->content().emoji, "📚");
    // Going back from the question counts as staying, so the pending task ends with false.
    dialog->back();
    EXPECT_FALSE(QCoro::waitFor(std::move(leaving)));
}

}  // namespace
}  // namespace quillon::test
