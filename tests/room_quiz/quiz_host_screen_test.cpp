// The teacher's quiz host on the project's relay with manual timers and
// pupils on their own quiz clients: the start page for a small lesson, the
// announcement in the room, auto-advance, "Next Now", the last question
// ending the quiz, the timed mode's clock, reveals pushed by the relay, and
// leaving in the middle of a quiz.

#include "tests/room_quiz/quiz_screens_fixture.h"

#include <QLabel>

namespace quillon::test {
namespace {

using Phase = ClassroomHostControl::Phase;

// Three characters are fewer than the smallest fixed count, 5, so each of the four fixed choices
// is disabled and the quiz takes the lesson's own size. One page serves the whole test: it is
// switched to timed mode and then started over, so later checks build on what earlier ones left.
TEST_F(QuizScreensTest, ASmallLessonDisablesTheCountsAndSaysSo) {
    lesson = {lessonZi("妈", "ma1"), lessonZi("好", "hao3"), lessonZi("学", "xue2")};
    ClassroomHostControl* control = openHost();
    for (const int n : {5, 10, 15, 20}) {
        auto* b = control->part<QPushButton>(QStringLiteral("questionChoice%1").arg(n));
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isEnabled()) << n;
        EXPECT_FALSE(b->isChecked()) << n;
    }
    // The lesson's own size is a choice of its own, and the one the summary counts.
    auto* whole = control->part<QPushButton>(QStringLiteral("questionChoice3"));
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->isEnabled());
    EXPECT_TRUE(whole->isChecked());
    EXPECT_EQ(control->part<QLabel>(QStringLiteral("smallLessonNote"))->text(),
              QStringLiteral("Only 3 characters available in this lesson."));
    EXPECT_EQ(control->part<QLabel>(QStringLiteral("summary"))->text(),
              QStringLiteral("Quiz will run 3 questions from today's lesson."));
    ASSERT_EQ(control->questions().size(), 3u);
    EXPECT_EQ(control->questions()[0].type, QStringLiteral("charToPinyin"));
    EXPECT_EQ(control->questions()[1].type, QStringLiteral("pinyinToChar"));
    EXPECT_EQ(control->questions()[2].type, QStringLiteral("toneSelect"));
    control->part<QPushButton>(QStringLiteral("modeTimed"))->click();
    EXPECT_EQ(control->part<QLabel>(QStringLiteral("summary"))->text(),
              QStringLiteral("Session ends automatically after 5 minutes."));

    // startNewSession() reads the lesson again, so emptying it first leaves nothing to build
    // questions from: the page gives the reason and disables the start button, which keeps an
    // empty quiz from being created.
    lesson.clear();
    control->startNewSession();
    EXPECT_EQ(control->errorText(), QStringLiteral("No characters with pinyin found for this lesson."));
    EXPECT_FALSE(control->part<QPushButton>(QStringLiteral("startSessionButton"))->isEnabled());
}

// The clients are pointed at port 1 before the host page opens, away from the test's relay. The
// failed create must leave the page in its building phase with the start button enabled, so that
// the teacher can try again from there.
TEST_F(QuizScreensTest, ARefusedOrUnreachableCreateShowsOnTheStartPage) {
    pointClientsAt(QStringLiteral("ws://127.0.0.1:1"));
    ClassroomHostControl* control = openHost();
    QCoro::Task<void> starting = control->startSession();
    // The client tries again within its time limit, then says so.
    ASSERT_TRUE(waitUntil([&] {
        // The predicate also drives time: each poll moves the host's manual timers by 500 ms, so
        // the client's retries and time limit run out without being waited for in real time.
        host->advance(500);
        return !control->busy();
    }, 8000));
    EXPECT_EQ(control->phase(), Phase::building);
    EXPECT_EQ(control->errorText(), QStringLiteral("The classroom relay could not be reached"));
    EXPECT_NE(control->part<QLabel>(QStringLiteral("errorText")), nullptr);
    EXPECT_TRUE(control->part<QPushButton>(QStringLiteral("startSessionButton"))->isEnabled());
}

// Two pupils join but only Ann answers, so the reveal shows that the host does not wait for Bo.
// The first pause then runs its full 4 s, and the second is cut short by a click.
TEST_F(QuizScreensTest, TheFirstAnswerRevealsAndTheNextQuestionFollowsItsPause) {
    ClassroomHostControl* control = openHost(std::nullopt);
    control->setQuestionCount(5);
    startQuiz(control);
    // Without a room the lobby shows the quiz's own code.
    EXPECT_NE(control->part<QWidget>(QStringLiteral("sessionCodeCard")), nullptr);
    EXPECT_FALSE(control->part<QPushButton>(QStringLiteral("startFirstButton"))->isEnabled());
    QuizDevice& ann = pupil(QStringLiteral("Ann"));
    pupil(QStringLiteral("Bo"));
    ASSERT_TRUE(hostSees(control, [](const ClassroomSessionState& s) { return s.playerCount == 2; }));
    EXPECT_TRUE(control->part<QPushButton>(QStringLiteral("startFirstButton"))->isEnabled());

    countDownToFirstQuestion(control);
    ASSERT_EQ(control->phase(), Phase::question);
    EXPECT_EQ(control->currentIndex(), 0);
    answerWhenAsked(ann, QStringLiteral("Ann"), 0, control->currentIndex());
    ASSERT_TRUE(waitUntil([&] {
        GameWindow::settle();
        return control->phase() == Phase::reveal;
    }));
    EXPECT_EQ(control->autoAdvanceSeconds(), 4);
    ASSERT_TRUE(hostSees(control, [](const ClassroomSessionState& s) { return s.status == ClassroomGameStatus::reveal; }));
    EXPECT_EQ(control->part<QPushButton>(QStringLiteral("nextButton"))->text(), QStringLiteral("Next Now (4 s)"));
    // Three of the four seconds leave 1 s on the label and the page still on the reveal; the
    // fourth, below, opens the question at index 1. Stopping one second short pins the moment of
    // the change.
    host->advance(3000);
    EXPECT_EQ(control->phase(), Phase::reveal);
    EXPECT_EQ(control->part<QLabel>(QStringLiteral("nextIn"))->text(), QStringLiteral("Next in 1 s…"));
    host->advance(1000);
    EXPECT_EQ(control->phase(), Phase::question);
    EXPECT_EQ(control->currentIndex(), 1);
    ASSERT_TRUE(hostSees(control, [](const ClassroomSessionState& s) {
        return s.status == ClassroomGameStatus::active && s.questionIndex == 1;
    }));

    // "Next Now" moves on at once while the count runs.
    answerWhenAsked(ann, QStringLiteral("Ann"), 0, control->currentIndex());
    ASSERT_TRUE(waitUntil([&] {
        GameWindow::settle();
        return control->phase() == Phase::reveal;
    }));
    // One second passes first, so the click comes with 3 s still to run. The click must also stop
    // the count, or what is left of it could move the quiz on from the new question at index 2.
    host->advance(1000);
    control->part<QPushButton>(QStringLiteral("nextButton"))->click();
    EXPECT_EQ(control->currentIndex(), 2);
    EXPECT_EQ(control->phase(), Phase::question);
    EXPECT_FALSE(control->autoAdvanceRunning());
}

// Two characters give two questions, few enough to play to the end. The same 4 s pause that opens
// index 1 after the first reveal ends the quiz after the second, where no question is left, and no
// dialog may ask first.
TEST_F(QuizScreensTest, TheLastQuestionsPauseEndsTheQuizWithoutAsking) {
    lesson = {lessonZi("妈", "ma1"), lessonZi("好", "hao3")};
    ClassroomHostControl* control = openHost();
    startQuiz(control);
    QuizDevice& ann = pupil(QStringLiteral("Ann"));
    ASSERT_TRUE(hostSees(control, [](const ClassroomSessionState& s) { return s.playerCount == 1; }));
    countDownToFirstQuestion(control);
    for (int q = 0; q < 2; ++q) {
        answerWhenAsked(ann, QStringLiteral("Ann"), 1, control->currentIndex());
        ASSERT_TRUE(waitUntil([&] {
            GameWindow::settle();
            return control->phase() == Phase::reveal;
        }));
        if (q == 1) {
            EXPECT_NE(control->part<QPushButton>(QStringLiteral("endSessionButton")), nullptr);
        }
        host->advance(4000);
    }
    EXPECT_EQ(control->phase(), Phase::ended);
    EXPECT_EQ(openDialog(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return ann.last() && ann.last()->status == ClassroomGameStatus::ended; }));
    ASSERT_TRUE(hostSees(control, [](const ClassroomSessionState& s) { return s.status == ClassroomGameStatus::ended; }));
    EXPECT_NE(control->podium(), nullptr);
    EXPECT_EQ(control->part<QLabel>(QStringLiteral("winnerLine"))->text().startsWith(QStringLiteral("🏆 Winner: Ann")), true);

    // A new quiz from the results: the start page again, with new questions.
    control->part<QPushButton>(QStringLiteral("startNewButton"))->click();
    EXPECT_EQ(control->phase(), Phase::building);
    EXPECT_TRUE(control->sessionCode().isEmpty());
    EXPECT_FALSE(control->lastState());
}

// Auto-advance is off, so that no pause moves the quiz on while the test runs through minutes of
// host time. The limit of 3 minutes gives 180 s, still whole after the pre-game countdown because
// the clock starts with the first question.
TEST_F(QuizScreensTest, TheTimedClockAsksToEndAndCancelGoesOnWithoutIt) {
    ClassroomHostControl* control = openHost();
    control->setMode(ClassroomHostControl::ConfigMode::byTime);
    control->setTimeLimit(3);
    control->setAutoAdvance(false);
    startQuiz(control);
    pupil(QStringLiteral("Ann"));
    ASSERT_TRUE(hostSees(control, [](const ClassroomSessionState& s) { return s.playerCount == 1; }));
    countDownToFirstQuestion(control);
    EXPECT_EQ(control->remainingSeconds(), 180);
    EXPECT_EQ(control->part<QLabel>(QStringLiteral("sessionClock"))->text(), QStringLiteral("⏱ 03:00"));
    // 179 of the 180 seconds leave 00:01, and the next one brings the dialog. Only the host's
    // timers move: the relay counts on relayClock, which stands still here, so its own question
    // countdown does not cause a reveal meanwhile.
    host->advance(179000);
    EXPECT_EQ(control->part<QLabel>(QStringLiteral("sessionClock"))->text(), QStringLiteral("⏱ 00:01"));
    host->advance(1000);
    ASSERT_TRUE(answerDialog("questionCancel"));
    EXPECT_EQ(control->phase(), Phase::question);
    EXPECT_FALSE(control->sessionClockRunning());
    EXPECT_FALSE(control->part<QLabel>(QStringLiteral("sessionClock"))->isVisible());
    host->advance(60000);
    EXPECT_EQ(openDialog(), nullptr);

    // "Reveal Answer", then "Next Question" by hand; "End Session" after the last asks and ends.
    control->part<QPushButton>(QStringLiteral("revealButton"))->click();
    EXPECT_EQ(control->phase(), Phase::reveal);
    EXPECT_EQ(control->part<QPushButton>(QStringLiteral("nextButton"))->text(), QStringLiteral("Next Question"));
    QCoro::Task<void> ending = control->endSession();
    ASSERT_TRUE(answerDialog("questionConfirm"));
    EXPECT_EQ(control->phase(), Phase::ended);
    // The relay ends the quiz (and forgets it).
    ASSERT_TRUE(waitUntil([&] {
        // The session is looked up afresh in each poll because the relay may drop it at any time;
        // a missing session and an ended one both pass.
        const relay::QuizSession* session = quizzes->session(code.toStdString());
        return !session || session->status == relay::QuizStatus::ended;
    }));
}

// Covers reveals that come from the relay and not from the host's button: one handed in during the
// countdown must be ignored, while one the relay makes during a question must be followed.
TEST_F(QuizScreensTest, TheRelaysRevealTurnsAQuestionButNotTheCountdown) {
    ClassroomHostControl* control = openHost();
    control->setAutoAdvance(false);
    startQuiz(control);
    pupil(QStringLiteral("Ann"));
    ASSERT_TRUE(hostSees(control, [](const ClassroomSessionState& s) { return s.playerCount == 1; }));
    control->startPreGameCountdown();
    EXPECT_EQ(control->phase(), Phase::countdown);
    // A reveal state while the countdown runs changes nothing.
    auto reveal = std::make_shared<ClassroomSessionState>(*control->lastState());
    reveal->status = ClassroomGameStatus::reveal;
    control->onState(reveal);
    EXPECT_EQ(control->phase(), Phase::countdown);
    host->advance(1000);
    EXPECT_EQ(control->preGameCount(), 2);
    host->advance(2000);
    ASSERT_EQ(control->phase(), Phase::question);
    control->setAutoAdvance(true);
    // The relay's countdown runs out: it reveals by itself, and the host follows with its pause.
    for (int i = 0; i < 22 && control->phase() == Phase::question; ++i) {
        // Each turn gives the relay one second, then allows up to 150 ms for its state to reach
        // the host. A turn may end without a reveal, so the result of waitUntil is not checked
        // here; the phase is, after the loop. The 22 turns go just past the 20 s of a question.
        relayClock.advance(1000);
        waitUntil(
            [&] {
                GameWindow::settle();
                return control->phase() == Phase::reveal;
            },
            150);
    }
    EXPECT_EQ(control->phase(), Phase::reveal);
    EXPECT_EQ(control->autoAdvanceSeconds(), 4);
}

// Popping the host's page in the middle of a question must stop the quiz's timers and send
// nothing, while the connection, held by the device and not by the page, stays open. The relay
// then still has the quiz active at index 0.
TEST_F(QuizScreensTest, LeavingInTheMiddleSendsNothingAndKeepsTheConnection) {
    ClassroomHostControl* control = openHost();
    startQuiz(control);
    QuizDevice& ann = pupil(QStringLiteral("Ann"));
    ASSERT_TRUE(hostSees(control, [](const ClassroomSessionState& s) { return s.playerCount == 1; }));
    countDownToFirstQuestion(control);
    // Ann's question has to arrive before her states are counted, or one still on its way would
    // look like something sent after the host left.
    ASSERT_TRUE(waitUntil([&] { return ann.last() && ann.last()->status == ClassroomGameStatus::active; }));
    const std::size_t annStates = ann.states.size();
    windows.back()->navigator->pop();
    GameWindow::settle();
    // Ten seconds are more than the 4 s pause or the 3 s countdown, so a quiz timer left behind by
    // the page would fire here.
    host->advance(10000);
    GameWindow::settle();
    EXPECT_TRUE(host->quiz->isConnected());
    EXPECT_EQ(host->timers.pendingCount(), 1);  // the kept connection's ping, nothing of the quiz
    const relay::QuizSession* session = quizzes->session(code.toStdString());
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->status, relay::QuizStatus::active);
    EXPECT_EQ(session->questionIndex, 0);
    // Delivers what may still be on its way, so that an unchanged count means nothing was sent and
    // not merely that nothing has arrived yet.
    turnEventLoop();
    EXPECT_EQ(ann.states.size(), annStates);
}

}  // namespace
}  // namespace quillon::test
