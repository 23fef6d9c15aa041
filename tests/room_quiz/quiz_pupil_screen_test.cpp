// The pupil's quiz screen on the project's relay, with a scripted host on
// its own quiz client: the automatic join and the join page's checks,
// joining during a question and a reveal, answering with tone labels, the
// distribution's bars, swap cards with their toast and snackbar, a failed
// answer sent again, the reconnecting strip, and the ended page for a pupil
// first, inside and outside the leaderboard.

#include "tests/room_quiz/quiz_screens_fixture.h"

#include "app/custom_code/widgets/classroom_quiz/quiz_views.h"

#include <QLabel>
#include <QLineEdit>

namespace quillon::test {
namespace {

// Adds a scripted host and pupil screens that run on clients of their own. The questions of a quiz
// are all alike, so option 2 is right at every index and a test steers the scores by what it taps.
class QuizPupilTest : public QuizScreensTest {
protected:
    // The host's quiz of tone questions on 马 (mǎ): the right option is "3", at index 2.
    void createQuiz(int questions = 5) {
        std::vector<ClassroomQuestionPayload> list;
        for (int i = 0; i < questions; ++i)
            list.push_back({QStringLiteral("马"), QStringLiteral("ma3"), QStringLiteral("horse"), QStringLiteral("toneSelect"),
                            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, 2});
        auto created = host->quiz->createSession(QStringLiteral("Ms Chen"), list, QStringLiteral("Tones"));
        const auto r = finishTask(created);
        ASSERT_TRUE(r && r->ok());
        // The new code replaces the one that push() and reveal() read, so after a second
        // createQuiz() they act on the newer quiz; a test that still needs the first code must
        // copy it beforehand.
        code = *r->value;
        host->quiz->startPolling(code);
    }
    // Each call makes a new device, so two screens stand for two pupils. The vector holds the
    // devices by pointer, which keeps pupilDevice and the devices behind earlier screens in place
    // when it grows.
    ClassroomStudentControl* openPupil(const QString& name, const QString& sessionCode) {
        screenDevices.push_back(std::make_unique<QuizDevice>(deployment));
        pupilDevice = screenDevices.back().get();
        auto* control = new ClassroomStudentControl(servicesFor(*pupilDevice), name, sessionCode);
        control->setObjectName(QStringLiteral("pupilPage"));
        return window().open(control);
    }
    bool phaseIs(ClassroomStudentControl* c, StudentPhase p) {
        return waitUntil([&] {
            GameWindow::settle();
            return c->phase() == p;
        });
    }
    void push(int index) { host->quiz->pushQuestion(code, index); }
    void reveal() { host->quiz->revealAnswer(code); }

    // The screens work through services made from their devices, so the windows go first, then the
    // devices, and the base fixture is taken down last.
    void TearDown() override {
        windows.clear();
        screenDevices.clear();
        QuizScreensTest::TearDown();
    }

    std::vector<std::unique_ptr<QuizDevice>> screenDevices;
    QuizDevice* pupilDevice = nullptr;  // the last screen's
};

// Ann's page is given a valid code and joins without a click. Bo's is given one that is refused,
// and has to fall back to the join page with both fields still filled, so that he can correct them
// and join from the same page.
TEST_F(QuizPupilTest, TheScreenJoinsByItselfAndAFailedJoinKeepsTheFields) {
    createQuiz();
    ClassroomStudentControl* ann = openPupil(QStringLiteral("Ann"), code);
    ASSERT_TRUE(phaseIs(ann, StudentPhase::lobby));
    ASSERT_TRUE(waitUntil([&] {
        GameWindow::settle();
        return ann->flow().lastState() && ann->flow().lastState()->playerCount == 1;
    }));
    EXPECT_EQ(ann->part<QLabel>(QStringLiteral("lobbyTitle"))->text(), QStringLiteral("Tones"));
    EXPECT_EQ(ann->part<QLabel>(QStringLiteral("playerCount"))->text(), QStringLiteral("1 player"));

    ClassroomStudentControl* bo = openPupil(QStringLiteral("Bo"), QStringLiteral("000000"));
    ASSERT_TRUE(waitUntil([&] {
        GameWindow::settle();
        return !bo->errorText().isEmpty() && !bo->busy();
    }));
    EXPECT_EQ(bo->phase(), StudentPhase::join);
    EXPECT_EQ(bo->codeField()->text(), QStringLiteral("000000"));
    EXPECT_EQ(bo->nicknameField()->text(), QStringLiteral("Bo"));
    EXPECT_NE(bo->part<QLabel>(QStringLiteral("errorText")), nullptr);

    // These are refused on the page itself, so the error is there after settling, with no wait for
    // the relay. The second code is 7 characters long with its spaces but 5 once trimmed, so it
    // fails like the first; the third passes the code check, and its nickname is empty once
    // trimmed.
    const struct {
        const char* code;
        const char* nickname;
        const char* error;
    } checks[] = {{"12345", "Bo", "Enter the 6-character session code."},
                  {" 12345 ", "Bo", "Enter the 6-character session code."},
                  {"123456", "  ", "Enter a nickname."}};
    for (const auto& c : checks) {
        bo->codeField()->setText(QString::fromLatin1(c.code));
        bo->nicknameField()->setText(QString::fromLatin1(c.nickname));
        bo->joinButton()->click();
        GameWindow::settle();
        EXPECT_EQ(bo->errorText(), QString::fromLatin1(c.error)) << c.code;
    }
    bo->codeField()->setText(code);
    bo->nicknameField()->setText(QStringLiteral("Bo"));
    bo->joinButton()->click();
    ASSERT_TRUE(phaseIs(bo, StudentPhase::lobby));
    EXPECT_EQ(bo->flow().joinedCode(), code);
}

// The room opens a quiz page for each quiz the lead starts, over the page of
// the one before; both pages listen to the device's one quiz client. The
// older page keeps to its own quiz: it neither shows nor answers the new one.
TEST_F(QuizPupilTest, AnOlderQuizPageOnTheSameClientKeepsToItsOwnQuiz) {
    createQuiz();
    const QString first = code;
    ClassroomStudentControl* older = openPupil(QStringLiteral("Ann"), first);
    ASSERT_TRUE(phaseIs(older, StudentPhase::lobby));
    createQuiz();
    ASSERT_NE(code, first);
    // Opened by hand on pupilDevice, because openPupil() would make another device and the two
    // pages would then not share a client.
    auto* newer = window().open(new ClassroomStudentControl(servicesFor(*pupilDevice), QStringLiteral("Ann"), code));
    ASSERT_TRUE(phaseIs(newer, StudentPhase::lobby));
    push(0);
    ASSERT_TRUE(phaseIs(newer, StudentPhase::question));
    // The newer page has the question by now; this gives the older one the same chance to receive
    // it, without which its unchanged phase would prove little.
    turnEventLoop();
    GameWindow::settle();
    EXPECT_EQ(older->phase(), StudentPhase::lobby);
    EXPECT_EQ(older->flow().joinedCode(), first);
    EXPECT_EQ(older->flow().lastState()->sessionCode, first);
}

TEST_F(QuizPupilTest, JoiningDuringAQuestionOrARevealGoesStraightThere) {
    createQuiz();
    push(0);
    ClassroomStudentControl* ann = openPupil(QStringLiteral("Ann"), code);
    ASSERT_TRUE(phaseIs(ann, StudentPhase::question));
    reveal();
    ClassroomStudentControl* bo = openPupil(QStringLiteral("Bo"), code);
    // The result is kept so that a failure can print the phase, the error and both fields, which
    // tell a refused join from one still under way.
    const bool there = phaseIs(bo, StudentPhase::reveal);
    ASSERT_TRUE(there) << int(bo->phase()) << " busy " << bo->busy() << " " << bo->errorText().toStdString() << " code "
                       << bo->codeField()->text().toStdString() << "/" << bo->nicknameField()->text().toStdString();
    EXPECT_EQ(bo->part<QLabel>(QStringLiteral("revealResult"))->text(), QStringLiteral("No answer submitted"));
    // The question's options are plain digits, yet the right one, "3", is shown as the syllable
    // with its tone mark.
    EXPECT_EQ(bo->part<QLabel>(QStringLiteral("correctAnswer"))->text(), QStringLiteral("mǎ"));
}

// Ann plays on a screen and the other three on bare clients, so one page can be checked against
// the answers of a whole group.
TEST_F(QuizPupilTest, AnsweringShowsToneLabelsTheVerdictAndTheDistribution) {
    createQuiz();
    ClassroomStudentControl* ann = openPupil(QStringLiteral("Ann"), code);
    ASSERT_TRUE(phaseIs(ann, StudentPhase::lobby));
    QuizDevice& bo = pupil(QStringLiteral("Bo"));
    QuizDevice& cy = pupil(QStringLiteral("Cy"));
    QuizDevice& di = pupil(QStringLiteral("Di"));
    push(0);
    ASSERT_TRUE(phaseIs(ann, StudentPhase::question));
    for (QuizDevice* d : {&bo, &cy, &di})
        waitUntil([&] { return d->last() && d->last()->status == ClassroomGameStatus::active; });
    // The syllable is shown without its tone, as ma3 or mǎ would give the answer away. The marks
    // appear on the options instead, where "1" becomes mā and "3" becomes mǎ.
    EXPECT_EQ(ann->part<QLabel>(QStringLiteral("instruction"))->text(), QStringLiteral("Pick the tone for: ma?"));
    ASSERT_EQ(ann->optionButtons().size(), 4u);
    EXPECT_EQ(ann->optionButtons()[2]->text(), QStringLiteral("C. mǎ"));
    EXPECT_EQ(ann->optionButtons()[0]->text(), QStringLiteral("A. mā"));
    ASSERT_TRUE(waitUntil([&] {
        GameWindow::settle();
        return ann->part<QLabel>(QStringLiteral("headerCountdown"))->text() == QStringLiteral("20s");
    }));
    EXPECT_EQ(ann->countdownBar()->target(), 1.0);

    ann->optionButtons()[2]->click();
    ann->optionButtons()[1]->click();  // a second tap while the answer is on its way does nothing
    ASSERT_TRUE(phaseIs(ann, StudentPhase::answered));
    // The second tap was on a wrong option, so 2 here shows that the first tap is the one that
    // counted.
    EXPECT_EQ(ann->flow().ownAnswer(), 2);
    EXPECT_EQ(ann->part<QLabel>(QStringLiteral("verdict"))->text(), QStringLiteral("Correct! +10 pts"));
    answer(bo, QStringLiteral("Bo"), 2);
    answer(cy, QStringLiteral("Cy"), 2);
    answer(di, QStringLiteral("Di"), 0);
    reveal();
    ASSERT_TRUE(phaseIs(ann, StudentPhase::reveal));
    ASSERT_TRUE(waitUntil([&] {
        GameWindow::settle();
        return ann->distribution() != nullptr;
    }));
    // Ann, Bo and Cy chose index 2 and Di index 0: three answers stand 60 high and one stands 20,
    // while an option nobody chose keeps a stub of 4 and does not vanish.
    EXPECT_EQ(ann->distribution()->barHeights(), (QList<double>{20, 4, 60, 4}));
    EXPECT_EQ(ann->distribution()->barColour(2), QColor(kQuizGreen));
    EXPECT_EQ(ann->part<QLabel>(QStringLiteral("revealResult"))->text(), QStringLiteral("Your answer was correct!"));
    EXPECT_EQ(ann->ranking()->rowCount(), 4);
}

// Ann lets question 0 pass and is right on the next three, while Bo is right on all four. At 10
// points each that makes 30 against 40, so the swap visibly changes her score, and her third right
// answer falls on the last round.
TEST_F(QuizPupilTest, AThirdRightAnswerEarnsASwapCardToPlay) {
    createQuiz(5);
    ClassroomStudentControl* ann = openPupil(QStringLiteral("Ann"), code);
    ASSERT_TRUE(phaseIs(ann, StudentPhase::lobby));
    QuizDevice& bo = pupil(QStringLiteral("Bo"));
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        push(q);
        ASSERT_TRUE(phaseIs(ann, StudentPhase::question));
        answerWhenAsked(bo, QStringLiteral("Bo"), 2, q);
        if (q > 0) {
            EXPECT_FALSE(ann->swapButton()->isVisible());
            ann->optionButtons()[2]->click();
            ASSERT_TRUE(phaseIs(ann, StudentPhase::answered));
        }
        reveal();
        ASSERT_TRUE(phaseIs(ann, StudentPhase::reveal));
    }
    // The third right answer in a row (question 3) earned the card: the toast showed for 3 s.
    EXPECT_EQ(ann->flow().swapCards(), 1);
    EXPECT_TRUE(ann->swapToastShown());
    // The toast runs on the timers of Ann's own device, so these are the ones to move, not the
    // host's.
    pupilDevice->advance(3000);
    EXPECT_FALSE(ann->swapToastShown());
    ASSERT_TRUE(ann->swapButton()->isVisible());
    EXPECT_EQ(ann->swapButton()->text(), QStringLiteral("🔄 Swap! (×1)"));
    ann->swapButton()->click();
    ASSERT_TRUE(waitUntil([&] {
        GameWindow::settle();
        return !messages.isEmpty();
    }));
    // Ann's new score is the 40 Bo held. Playing the card also uses it up, so the count returns to
    // 0 and the button hides again.
    EXPECT_EQ(messages.last(), QStringLiteral("🔄 Swapped scores with Bo! New score: 40"));
    EXPECT_EQ(ann->flow().ownScore(), 40);
    EXPECT_EQ(ann->flow().swapCards(), 0);
    EXPECT_FALSE(ann->swapButton()->isVisible());
}

// The relay is taken away while a question is open. A tap must then neither count as an answer nor
// lock the page: the question stays, with the reason shown and the options enabled.
TEST_F(QuizPupilTest, AFailedAnswerShowsWhyAndMayBeSentAgain) {
    createQuiz();
    ClassroomStudentControl* ann = openPupil(QStringLiteral("Ann"), code);
    ASSERT_TRUE(phaseIs(ann, StudentPhase::lobby));
    push(0);
    ASSERT_TRUE(phaseIs(ann, StudentPhase::question));
    // The relay goes away: the strip shows, and the answer cannot reach it.
    quizzes.reset();
    server.reset();
    ASSERT_TRUE(waitUntil([&] {
        GameWindow::settle();
        return ann->flow().reconnecting();
    }));
    EXPECT_TRUE(ann->part<QWidget>(QStringLiteral("reconnectingStrip"))->isVisible());
    ann->optionButtons()[2]->click();
    // With no relay to reply, the page stays busy until the client gives up; moving the device's
    // timers by 10 s brings that about without real waiting.
    pupilDevice->advance(10000);
    ASSERT_TRUE(waitUntil([&] {
        GameWindow::settle();
        return !ann->busy();
    }));
    EXPECT_EQ(ann->phase(), StudentPhase::question);
    // -1 stands for no answer. The tapped option must not be kept after the failure, or the page
    // would treat the question as answered and refuse another try.
    EXPECT_EQ(ann->flow().ownAnswer(), -1);
    ASSERT_NE(ann->part<QLabel>(QStringLiteral("answerError")), nullptr);
    EXPECT_FALSE(ann->part<QLabel>(QStringLiteral("answerError"))->text().isEmpty());
    EXPECT_TRUE(ann->flow().mayAnswer());
    EXPECT_TRUE(ann->optionButtons()[2]->isEnabled());
}

// Only the join goes through the relay. The ended states are built here and passed straight to
// onState(), so that Ann's place can be chosen freely, and one page takes three in a row: each
// must replace what the one before it showed.
TEST_F(QuizPupilTest, TheEndedPageForTheWinnerAPupilInsideAndOneOutside) {
    createQuiz();
    ClassroomStudentControl* ann = openPupil(QStringLiteral("Ann"), code);
    ASSERT_TRUE(phaseIs(ann, StudentPhase::lobby));
    auto ended = [](std::vector<LeaderboardEntry> board) {
        auto s = std::make_shared<ClassroomSessionState>();
        s->status = ClassroomGameStatus::ended;
        s->leaderboard = std::move(board);
        return s;
    };
    auto entry = [](const char* name, qint64 score) { return LeaderboardEntry{QString::fromLatin1(name), score, false}; };
    ann->onState(ended({entry("Ann", 50), entry("Bo", 40)}));
    ASSERT_EQ(ann->phase(), StudentPhase::ended);
    EXPECT_NE(ann->part<QWidget>(QStringLiteral("winnerCard")), nullptr);
    EXPECT_EQ(ann->part<QLabel>(QStringLiteral("winnerLine")), nullptr);
    // A leaderboard of two leaves the podium's third place an empty space 90 wide.
    const auto slotsOfTwo = ann->podium()->slotBoxes();
    EXPECT_FALSE(slotsOfTwo[2].entry);
    EXPECT_EQ(slotsOfTwo[2].box.width(), 90);

    // Ann is now fourth of six: the winner card has to give way to her badge and the winner's
    // name, Bo, Cy and Di fill the podium, and the ranking below lists all six.
    ann->onState(ended({entry("Bo", 60), entry("Cy", 50), entry("Di", 45), entry("Ann", 40), entry("Ed", 10), entry("Fy", 0)}));
    EXPECT_EQ(ann->part<QWidget>(QStringLiteral("winnerCard")), nullptr);
    EXPECT_EQ(ann->part<QLabel>(QStringLiteral("placeBadge"))->text(), QStringLiteral("#4"));
    EXPECT_EQ(ann->part<QLabel>(QStringLiteral("scoreLine"))->text(), QStringLiteral("40 pts · Rank 4"));
    EXPECT_EQ(ann->part<QLabel>(QStringLiteral("winnerLine"))->text(), QStringLiteral("🏆 Winner: Bo"));
    for (const auto& slot : ann->podium()->slotBoxes()) EXPECT_TRUE(slot.entry);
    EXPECT_EQ(ann->ranking()->rowCount(), 6);

    // Ann is missing from this list, so no rank can be given. Her 40 points are those of the state
    // before, which the page has to remember.
    ann->onState(ended({entry("Bo", 60), entry("Cy", 50)}));
    EXPECT_EQ(ann->part<QLabel>(QStringLiteral("placeBadge"))->text(), QStringLiteral("🎓"));
    EXPECT_EQ(ann->part<QLabel>(QStringLiteral("scoreLine"))->text(), QStringLiteral("40 pts"));

    // Unlike after a failed join, both fields are emptied here, since the finished quiz's code is
    // of no more use.
    ann->part<QPushButton>(QStringLiteral("joinAnotherButton"))->click();
    EXPECT_EQ(ann->phase(), StudentPhase::join);
    EXPECT_TRUE(ann->codeField()->text().isEmpty());
    EXPECT_TRUE(ann->nicknameField()->text().isEmpty());
}

}  // namespace
}  // namespace quillon::test
