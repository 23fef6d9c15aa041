// The daily challenge dashboard and its deck at every size, the two daily
// pages, and the day's three tasks keeping the streak once a day.

#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/stand_in/stand_in_game_control.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_challenge_control.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_flip_deck_stand_in.h"
#include "app/custom_code/widgets/daily_challenge_control/daily_task_card.h"
#include "app/custom_code/widgets/daily_missions_panel/daily_missions_sheet.h"
#include "app/custom_code/widgets/daily_missions_panel/mission_card.h"
#include "tests/daily/daily_env.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quillon {
namespace {

using test::GameWindow;
using Task = DailyLearningTaskWidget::LearningTask;

// Drives the daily challenge through clicks on its cards and buttons and checks the result in the
// shown texts, the progress service and the navigator's stack. The fixture holds one environment
// per test, so progress outlives a single window, while the completion callback only counts its
// calls. Tests move delays and the date by hand, so a step runs in a fixed order: act, advance the
// delay if there is one, settle, then check. A task recorded straight on the progress service
// stands for one finished elsewhere.
class DailyChallengeTest : public ::testing::Test {
protected:
    // The test's own window is already gone here, but the fixture's members live until after
    // TearDown, so work that settle() still runs finds the environment and the counter alive.
    void TearDown() override { GameWindow::settle(); }
    DailyChallengeControl* openControl(GameWindow& window) {
        auto* page = window.open(new QWidget);
        auto* control = new DailyChallengeControl(
            window.size(),
            [this]() -> QCoro::Task<void> {
                // The callback never suspends, so the count has gone up as soon as the returned
                // task has run. Tests expect 1 after a finished challenge and 0 after a deck
                // passed with other tasks open.
                ++completions;
                co_return;
            },
            daily.context, page);
        // The plain page has no layout, so the control is given its area by hand. It also needs
        // its own show(), because Qt does not show a child added to a parent that is already
        // visible.
        control->setGeometry(page->rect());
        control->show();
        GameWindow::settle();
        return control;
    }
    // Gives null while no deck exists as well as for a deck of another type, so call it only after
    // a card click has opened the deck and settled.
    DailyFlipDeckStandIn* deckOf(DailyChallengeControl* c) { return qobject_cast<DailyFlipDeckStandIn*>(c->deck()); }
    GameProgressService& progress() { return *daily.env.progress; }
    test::DailyEnv daily;
    int completions = 0;
};

// The tasks are never played here: their flags are set on the progress service, and the open
// dashboard has to follow them from 0/3 over 2/3 to 3/3 without being rebuilt by the test.
TEST_F(DailyChallengeTest, TabletDashboardCountsTheTasksAndFinishesOnlyWhenAllThreeAreDone) {
    GameWindow window({1280, 800});
    DailyChallengeControl* c = openControl(window);
    ASSERT_TRUE(c->showsDashboard());
    EXPECT_EQ(c->deck(), nullptr);
    EXPECT_EQ(c->countLabel()->text(), QStringLiteral("0/3 done"));
    EXPECT_EQ(c->streakLabel()->text(), QStringLiteral("Streak: 0 days"));
    EXPECT_FALSE(c->finishButton()->isEnabled());
    EXPECT_EQ(c->finishButton()->text(), QStringLiteral("Complete all 3 tasks first"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c->taskCard(i)->texts().badge, QStringLiteral("Start"));

    // These two leave only the write pad open, which shows that Finish stays disabled at two of
    // three and not just at none.
    progress().recordDailyFlipCardDone();
    progress().recordDailyLearningTaskDone();
    GameWindow::settle();
    EXPECT_EQ(c->countLabel()->text(), QStringLiteral("2/3 done"));
    EXPECT_FALSE(c->finishButton()->isEnabled());
    // A done card is closed to taps.
    QTest::mouseClick(c->taskCard(0), Qt::LeftButton);
    GameWindow::settle();
    // The same click on an open card would bring up the deck, so a hidden deck shows that the tap
    // was ignored.
    EXPECT_FALSE(c->flipCardShown());
    EXPECT_EQ(c->taskCard(0)->texts().badge, QStringLiteral("Done"));

    // Set elsewhere (the write pad), the third flag enables Finish without leaving the page.
    progress().recordDailyWritePadDone();
    GameWindow::settle();
    EXPECT_EQ(c->countLabel()->text(), QStringLiteral("3/3 done"));
    EXPECT_TRUE(c->finishButton()->isEnabled());
    EXPECT_EQ(c->streakLabel()->text(), QStringLiteral("Streak: 1 days"));
    QTest::mouseClick(c->finishButton(), Qt::LeftButton);
    GameWindow::settle();
    EXPECT_EQ(completions, 1);
}

TEST_F(DailyChallengeTest, TheDashboardSpeaksChinese) {
    // The arguments after the size choose the dark theme and the language.
    GameWindow window({1600, 1000}, true, QStringLiteral("zh_Hans"));
    DailyChallengeControl* c = openControl(window);
    EXPECT_EQ(c->countLabel()->text(), QStringLiteral("已完成0/3"));
    EXPECT_EQ(c->taskCard(1)->texts().badge, QStringLiteral("开始"));
    EXPECT_EQ(c->finishButton()->text(), QStringLiteral("请先完成全部3个任务"));
}

TEST_F(DailyChallengeTest, TabletDeckReturnsToTheTasksOrFinishesWhenTheOtherTwoAreDone) {
    GameWindow window({1280, 800});
    DailyChallengeControl* c = openControl(window);
    // The learning task and the write pad open by route name; the dashboard reloads afterwards.
    QTest::mouseClick(c->taskCard(1), Qt::LeftButton);
    // Both cards can be clicked one after the other because the environment's navigator is unset:
    // the opener records the name and returns without pushing a page over the dashboard.
    QTest::mouseClick(c->taskCard(2), Qt::LeftButton);
    GameWindow::settle();
    EXPECT_EQ(daily.opened, (QStringList{QStringLiteral("DailyLearningTask"), QStringLiteral("WritePad")}));

    QTest::mouseClick(c->taskCard(0), Qt::LeftButton);
    GameWindow::settle();
    ASSERT_TRUE(c->flipCardShown());
    ASSERT_NE(deckOf(c), nullptr);
    EXPECT_TRUE(c->backToTasksButton()->isVisible());
    QTest::mouseClick(c->backToTasksButton(), Qt::LeftButton);
    GameWindow::settle();
    EXPECT_TRUE(c->showsDashboard());

    // Passing with the other two open: back to the dashboard, the flash-card task done.
    QTest::mouseClick(c->taskCard(0), Qt::LeftButton);
    GameWindow::settle();
    QTest::mouseClick(deckOf(c)->passButton(), Qt::LeftButton);
    // The result of a pass is acted on after a delay that the test moves itself, so the clock is
    // advanced before settling and looking for the dashboard.
    daily.env.delays.advance(600);
    GameWindow::settle();
    EXPECT_TRUE(c->showsDashboard());
    EXPECT_EQ(c->taskCard(0)->texts().badge, QStringLiteral("Done"));
    // One task of three is done, so returning to the dashboard must not run the completion
    // callback.
    EXPECT_EQ(completions, 0);
}

TEST_F(DailyChallengeTest, TabletDeckPassingWithTheOtherTwoDoneCompletesTheChallenge) {
    // The two flags are set before the control exists, so it starts at two of three and the deck's
    // pass supplies the last task.
    progress().recordDailyLearningTaskDone();
    progress().recordDailyWritePadDone();
    GameWindow window({1280, 800});
    DailyChallengeControl* c = openControl(window);
    QTest::mouseClick(c->taskCard(0), Qt::LeftButton);
    GameWindow::settle();
    QTest::mouseClick(deckOf(c)->passButton(), Qt::LeftButton);
    daily.env.delays.advance(600);
    GameWindow::settle();
    // The pass alone completes the challenge here; Finish is not clicked.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(progress().streak(), 1);
}

// Takes one deck through skip, fail and pass in that order. The first two must leave it open with
// the task unrecorded, since the next step clicks a button on the same deck.
TEST_F(DailyChallengeTest, PhoneShowsTheTasksAndTheDeckBelowItsWayBack) {
    GameWindow window({560, 900});
    DailyChallengeControl* c = openControl(window);
    ASSERT_TRUE(c->showsDashboard());
    EXPECT_EQ(c->deck(), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c->taskCard(i)->isVisible());
    EXPECT_TRUE(c->backButton()->isVisible());  // the page can be left without Escape

    QTest::mouseClick(c->taskCard(0), Qt::LeftButton);
    GameWindow::settle();
    ASSERT_NE(deckOf(c), nullptr);
    ASSERT_TRUE(c->backToTasksButton()->isVisible());
    // The way back stands in its own bar, over none of the deck.
    const QRect back = c->backToTasksButton()->geometry();
    // Qt gives geometry() in the parent's coordinates, so this comparison, and the one with the
    // control's rect below, holds only while the button and the deck are direct children of the
    // control.
    EXPECT_FALSE(back.intersects(c->deck()->geometry()));
    EXPECT_TRUE(c->rect().contains(back));
    window.grab().save(test::picturePath(QStringLiteral("daily/phone_deck.png")));

    QTest::mouseClick(deckOf(c)->skipButton(), Qt::LeftButton);
    GameWindow::settle();
    bool notice = false;
    // Searches the whole window, at any depth, and accepts a match among several notices; the
    // or-assignment keeps a later notice with another text from clearing an earlier hit.
    for (FloatingNotice* n : window.findChildren<FloatingNotice*>())
        notice |= n->text() == QStringLiteral("Complete the quiz to finish your daily challenge! 🎯");
    EXPECT_TRUE(notice);
    QTest::mouseClick(deckOf(c)->failButton(), Qt::LeftButton);
    daily.env.delays.advance(600);
    GameWindow::settle();
    // A failed quiz passes through the same delay as a passed one but must leave the flag unset.
    EXPECT_FALSE(progress().dailyFlipCardDone());

    // A passed quiz with the other two tasks open: back to the tasks, the challenge not finished.
    QTest::mouseClick(deckOf(c)->passButton(), Qt::LeftButton);
    daily.env.delays.advance(600);
    GameWindow::settle();
    EXPECT_TRUE(progress().dailyFlipCardDone());
    EXPECT_TRUE(c->showsDashboard());
    EXPECT_EQ(c->taskCard(0)->texts().badge, QStringLiteral("Done"));
    EXPECT_EQ(completions, 0);
    // The streak needs all three tasks, so one finished task leaves it at 0.
    EXPECT_EQ(progress().streak(), 0);
}

TEST_F(DailyChallengeTest, ResizingKeepsTheDeckShownWithItsWayBack) {
    GameWindow window({1280, 800});
    DailyChallengeControl* c = openControl(window);
    QTest::mouseClick(c->taskCard(0), Qt::LeftButton);
    GameWindow::settle();
    // Goes to the narrow size and back, so both directions of the layout change are covered with
    // the deck open.
    for (const QSize size : {QSize(560, 900), QSize(1280, 800)}) {
        window.resize(size);
        GameWindow::settle();
        // The control got its size as a constructor argument, so the test hands it the new one.
        // The checks follow without another settle, so the deck and its bar must be placed before
        // this call returns.
        c->setContentSize(window.size());
        EXPECT_TRUE(c->flipCardShown());
        EXPECT_FALSE(c->showsDashboard());
        EXPECT_TRUE(c->backToTasksButton()->isVisible());
        EXPECT_FALSE(c->backToTasksButton()->geometry().intersects(c->deck()->geometry()));
    }
}

TEST_F(DailyChallengeTest, TheLearningTaskIsDrawnFromTheRandomSourceOncePerOpening) {
    int counts[3] = {};
    // With three equally likely tasks, 300 pages give about 100 each with a standard deviation
    // near 8. The accepted range of 71 to 129 is more than three deviations wide on either side,
    // yet still catches a task that is clearly favoured.
    for (int i = 0; i < 300; ++i) {
        DailyLearningTaskWidget page(daily.context);
        // Kept before the rebuild and the resize, so the comparison below fails if either of them
        // draws again.
        const Task task = page.task();
        page.rebuild();
        page.resize(900, 700);
        EXPECT_EQ(page.task(), task);
        ++counts[int(task)];
    }
    for (int n : counts) {
        EXPECT_GT(n, 70);
        EXPECT_LT(n, 130);
    }
}

TEST_F(DailyChallengeTest, EachDailyQuizRecordsTheLearningTaskWithoutPayingTheChallengeAndClosesThePage) {
    const QString keys[3] = {QStringLiteral("sentence_builder"), QStringLiteral("fill_in_blank"),
                             QStringLiteral("reading_comprehension")};
    for (int kind = 0; kind < 3; ++kind) {
        // A new environment for each kind keeps the learning flag of the previous quiz from making
        // the checks below pass by themselves.
        test::DailyEnv env;
        DailyLearningTaskWidget* page = nullptr;
        // The page draws its own task, so pages are thrown away until the wanted kind comes up.
        // With even draws the chance of missing it 50 times is (2/3)^50, about two in a billion,
        // and the assertion after the loop reports that case.
        for (int draws = 0; draws < 50; ++draws) {
            delete page;
            page = new DailyLearningTaskWidget(env.context);
            if (int(page->task()) == kind) break;
        }
        ASSERT_EQ(int(page->task()), kind);
        // Declared after the environment and therefore destroyed before it, so the window never
        // outlives the context its page was built with.
        GameWindow window({1280, 800});
        window.open(page);
        switch (kind) {
        case 0: EXPECT_NE(qobject_cast<SentenceBuilderControl*>(page->control()), nullptr); break;
        case 1: EXPECT_NE(qobject_cast<FillInBlankControl*>(page->control()), nullptr); break;
        default: EXPECT_NE(qobject_cast<ReadingComprehensionControl*>(page->control()), nullptr); break;
        }
        EXPECT_EQ(page->control()->geometry(), page->rect()) << keys[kind].toStdString();
        const int xp = env.env.progress->totalXP();
        ASSERT_TRUE(test::finishLearningQuiz(page->control(), env.env));
        GameWindow::settle();
        EXPECT_TRUE(env.env.progress->dailyLearningTaskDone());
        EXPECT_TRUE(env.env.progress->dailyQuizCompleted());
        EXPECT_EQ(env.env.progress->totalXP(), xp);  // the daily quiz pays nothing by itself
        EXPECT_FALSE(env.env.progress->isDailyChallengeCompletedToday());
        // The page is still on top of the one beneath it: recording is immediate, while closing
        // waits for the delay. Advancing by 500 then takes the depth from 2 to 1.
        EXPECT_EQ(window.navigator->depth(), 2);
        env.env.delays.advance(500);
        GameWindow::settle();
        EXPECT_EQ(window.navigator->depth(), 1) << kind;
    }
}

TEST_F(DailyChallengeTest, PagesAloneOnTheStackStayOpenWhenDone) {
    GameWindow window({1280, 800});
    auto* learning = new DailyLearningTaskWidget(daily.context);
    // With false there is no page underneath, so the depth is 1 from the start and the finished
    // page has nothing to return to.
    window.open(learning, false);
    ASSERT_TRUE(test::finishLearningQuiz(learning->control(), daily.env));
    daily.env.delays.advance(500);
    GameWindow::settle();
    EXPECT_EQ(window.navigator->depth(), 1);
    EXPECT_TRUE(progress().dailyLearningTaskDone());
}

TEST_F(DailyChallengeTest, TheThreeTasksFromThePanelKeepTheStreakOnceADay) {
    // Progress carries over from day 1 to day 2 while the window is new, so the streak must go
    // from 0 to 1 and then from 1 to 2.
    for (int day = 1; day <= 2; ++day) {
        GameWindow window({1280, 800});
        // Handing over the navigator makes the opener push real pages instead of only recording
        // names. It is set again each day because the pointer clears itself when the previous
        // window is destroyed.
        daily.navigator = window.navigator;
        QWidget* home = window.open(new QWidget);
        // Totals keep growing over the two days, so the payment is measured as the difference from
        // the day's start.
        const int xp = progress().totalXP(), coins = progress().coins();

        // Go opens the daily challenge page; its dashboard opens the flash cards and the learning task.
        auto* sheet = new DailyMissionsSheet(home, daily.context);
        GameWindow::settle();
        sheet->go();
        GameWindow::settle();
        auto* challenge = qobject_cast<DailyChallengeWidget*>(window.navigator->top()->page);
        ASSERT_NE(challenge, nullptr);
        DailyChallengeControl* c = challenge->control();
        QTest::mouseClick(c->taskCard(0), Qt::LeftButton);
        GameWindow::settle();
        QTest::mouseClick(deckOf(c)->passButton(), Qt::LeftButton);
        daily.env.delays.advance(600);
        GameWindow::settle();
        EXPECT_EQ(c->taskCard(0)->texts().badge, QStringLiteral("Done"));

        QTest::mouseClick(c->taskCard(1), Qt::LeftButton);
        GameWindow::settle();
        auto* learning = qobject_cast<DailyLearningTaskWidget*>(window.navigator->top()->page);
        ASSERT_NE(learning, nullptr);
        ASSERT_TRUE(test::finishLearningQuiz(learning->control(), daily.env));
        daily.env.delays.advance(500);
        GameWindow::settle();
        // The learning page has closed itself after its delay, which leaves the same challenge
        // page on top, still usable through the pointers taken earlier.
        ASSERT_EQ(window.navigator->top()->page, challenge);
        EXPECT_EQ(c->countLabel()->text(), QStringLiteral("2/3 done"));
        // Two of three tasks leave the streak where the previous day ended: 0 on day 1, 1 on day
        // 2.
        EXPECT_EQ(progress().streak(), day - 1);

        // The write pad records the writing practice: the third task pays the challenge once.
        progress().recordDailyWritePadDone();
        GameWindow::settle();
        EXPECT_EQ(c->countLabel()->text(), QStringLiteral("3/3 done"));
        EXPECT_EQ(progress().streak(), day);
        // Only the daily challenge pays: 3 stars and the streak bonus of 5; the chest and the missions nothing.
        EXPECT_EQ(progress().totalXP() - xp, 40);
        EXPECT_EQ(progress().coins() - coins, 8);
        QTest::mouseClick(c->finishButton(), Qt::LeftButton);
        GameWindow::settle();
        EXPECT_EQ(window.navigator->top()->page, home);
        // Recording a finished task again on the same day must not raise the streak a second time.
        progress().recordDailyWritePadDone();
        EXPECT_EQ(progress().streak(), day);

        // The new date opens all three tasks again, which the next round needs to reach 2/3 and
        // then 3/3 from nothing.
        daily.env.clock.advanceDays(1);
        daily.opened.clear();
    }
}

}  // namespace
}  // namespace quillon
