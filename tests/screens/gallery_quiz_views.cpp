/*
 * Walks a live quiz through its phases twice, first around the host control with three bare
 * clients as pupils, then around two pupil pages with a bare client as the teacher. One stage
 * object supplies the settings, manual timers, random source, lesson and quiz clients to both
 * halves. The steps keep one rhythm: act through a client or control, wait until the page's own
 * state shows the outcome, then call the render callback, since a picture taken earlier could
 * still show the previous phase. The first wait that runs out ends the walk with a short reason.
 */
#include "tests/screens/gallery_quiz_views.h"

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/actions/classroom_game/classroom_game_service.h"
#include "app/custom_code/widgets/avatar_config/avatar_config.h"
#include "app/custom_code/widgets/classroom_quiz/classroom_host_control.h"
#include "app/custom_code/widgets/classroom_quiz/classroom_student_control.h"
#include "app/custom_code/widgets/classroom_quiz/quiz_views.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/loomwork/util/random_source.h"
#include "app/pages/classroom/room_quiz_page.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QPushButton>

#include <memory>
#include <vector>

namespace quillon::test {

namespace {

ZiDataStruct galleryZi(const char* character, const char* pinyin, const char* meaning) {
    ZiDataStruct z;
    z.setZi(QString::fromUtf8(character));
    z.setPinyin(QString::fromUtf8(pinyin));
    z.setTranslation(QString::fromUtf8(meaning));
    return z;
}

// Waits up to 5000 ms for the task and hands back its result, or nothing on a timeout. The task is
// taken by reference, so the caller keeps it in a named variable; waitFor is reached only once the
// result is ready.
template <class T>
std::optional<T> finished(QCoro::Task<T>& task) {
    if (!waitUntil([&] { return task.isReady(); }, 5000)) return std::nullopt;
    return QCoro::waitFor(task);
}

struct QuizStage {
    explicit QuizStage(const QString& url) { deployment.set(QStringLiteral("relayUrl"), url); }
    // Makes a new client at each call, so each player talks to the relay as its own program would.
    // The clients sit behind unique_ptr, so references handed out earlier stay valid when the
    // vector grows.
    ClassroomGameService& client() {
        clients.push_back(std::make_unique<ClassroomGameService>(timers, deployment));
        return *clients.back();
    }
    QuizScreenServices services(ClassroomGameService& quiz) {
        QuizScreenServices s;
        s.quiz = &quiz;
        s.timers = &timers;
        s.random = &random;
        // Reads the lesson at the time of the call, so characters added after a control was built
        // are in the next answer.
        s.characters = [this] { return lesson; };
        // Swallows the messages sent through this service, which keeps them out of the pictures.
        s.showMessage = [](const QWidget*, const QString&, QColor, int) {};
        return s;
    }
    // Polling starts only after the relay has accepted the join. A timeout and a refusal both give
    // false, so the caller cannot tell them apart.
    bool join(ClassroomGameService& quiz, const QString& code, const QString& name, std::optional<QString> avatar) {
        QCoro::Task<RoomResult<ClassroomSessionState>> joining =
            quiz.joinSession(code, name, std::move(avatar), QStringLiteral("panda"));
        const auto joined = finished(joining);
        if (!joined || !joined->ok()) return false;
        quiz.startPolling(code, name);
        return true;
    }

    config::DeploymentSettings deployment;
    ManualTimerSource timers;
    // One source with a fixed seed serves all the controls of a stage, so an added control that
    // draws from it shifts the numbers the later ones get.
    SeededRandomSource random{11};
    QList<ZiDataStruct> lesson;
    // Declared last and so destroyed first: the clients were built on the timers and settings
    // above.
    std::vector<std::unique_ptr<ClassroomGameService>> clients;
};

const QColor kDashboardBlue(0x0D, 0x1B, 0x3E);

}  // namespace

bool renderQuizPhases(LWNavigator* nav, const QString& relayUrl, const std::function<void(const QString&)>& render,
                      QString* why) {
    // Returns false so that a failing step can end the walk in one statement; the reason is
    // dropped when the caller passed no string for it.
    auto fail = [&](const char* reason) {
        if (why) *why = QString::fromLatin1(reason);
        return false;
    };
    // Taken before the first push, so the guard below brings the navigator back to this depth on
    // every return, early failures included.
    const int depth = nav->depth();
    struct PopBack {
        LWNavigator* nav;
        int depth;
        ~PopBack() {
            while (nav->depth() > depth) nav->pop();
            test::pauseFor(50);
        }
    } popBack{nav, depth};
    QuizStage stage(relayUrl);

    // ---- the teacher's quiz host ----
    stage.lesson = {galleryZi("妈", "ma1", "mother"), galleryZi("好", "hao3", "good"), galleryZi("学", "xue2", "study")};
    ClassroomGameService& hostQuiz = stage.client();
    auto* host = new ClassroomHostControl(stage.services(hostQuiz), std::nullopt);
    nav->push(QStringLiteral("RoomQuizPage"), new RoomQuizPage(QStringLiteral("❓ Quiz"), kDashboardBlue, host));
    render(QStringLiteral("room_quiz_host_start_small_lesson"));
    // Six characters from here on, enough for the five questions asked for next; the picture
    // before this line shows the start view with only three.
    stage.lesson += {galleryZi("大", "da4", "big"), galleryZi("小", "xiao3", "small"), galleryZi("人", "ren2", "person")};
    host->setQuestionCount(5);
    host->setAutoAdvance(false);
    // Not awaited: the session's progress is followed through the host's phase instead.
    QCoro::Task<void> starting = host->startSession();
    if (!waitUntil([&] { return host->phase() == ClassroomHostControl::Phase::lobby; })) return fail("no lobby");
    const QString hostCode = host->sessionCode();
    ClassroomGameService& ann = stage.client();
    ClassroomGameService& bo = stage.client();
    ClassroomGameService& mei = stage.client();
    AvatarConfig dressed;
    // Three kinds of avatar on purpose: a complete one, none, and text that is not valid JSON. All
    // three pupils must get in, as the next wait counts three players.
    if (!stage.join(ann, hostCode, QStringLiteral("Ann"), dressed.toJson()) ||
        !stage.join(bo, hostCode, QStringLiteral("Bo"), std::nullopt) ||
        !stage.join(mei, hostCode, QStringLiteral("Mei Lin"), QStringLiteral("{not an avatar")))
        return fail("pupils could not join the host's quiz");
    if (!waitUntil([&] { return host->lastState() && host->lastState()->playerCount == 3; })) return fail("no players");
    render(QStringLiteral("room_quiz_host_lobby"));
    host->startPreGameCountdown();
    render(QStringLiteral("room_quiz_host_countdown"));
    // The only step that moves the manual timers. The countdown is pictured before it, and the
    // phase is checked straight after it without a wait, so the change to the question has to
    // happen inside this call.
    stage.timers.advance(std::chrono::seconds(3));
    if (host->phase() != ClassroomHostControl::Phase::question) return fail("no question");
    // Once the host hears of the open question, the relay has opened it for the answers.
    if (!waitUntil([&] { return host->lastState() && host->lastState()->status == ClassroomGameStatus::active; }))
        return fail("the question did not open");
    const ClassroomQuestionPayload& q0 = host->questions().front();
    QCoro::Task<RoomResult<QVariantMap>> a1 = ann.submitAnswer(hostCode, QStringLiteral("Ann"), q0.correctIndex);
    // The next option round is a wrong one for Bo: with four options, a correct index of 3 gives
    // (3 + 1) % 4 = 0. This needs at least two options.
    QCoro::Task<RoomResult<QVariantMap>> a2 = bo.submitAnswer(hostCode, QStringLiteral("Bo"), (q0.correctIndex + 1) % int(q0.options.size()));
    finished(a1);
    finished(a2);
    // Two answers, not three, because Mei Lin never answers. An answer that timed out or was
    // refused above shows up here as a count that stays short.
    if (!waitUntil([&] { return host->lastState() && host->lastState()->answeredCount == 2; })) return fail("no answers");
    render(QStringLiteral("room_quiz_host_question"));
    host->revealAnswer();
    if (!waitUntil([&] { return host->lastState() && host->lastState()->status == ClassroomGameStatus::reveal; }))
        return fail("no reveal");
    render(QStringLiteral("room_quiz_host_reveal"));
    // Ended through the client rather than the control, so the wait below asks for both the
    // control's phase and the status it received.
    hostQuiz.endSession(hostCode);
    if (!waitUntil([&] {
            return host->phase() == ClassroomHostControl::Phase::ended && host->lastState() &&
                   host->lastState()->status == ClassroomGameStatus::ended;
        }))
        return fail("no results");
    render(QStringLiteral("room_quiz_host_results"));
    nav->pop();

    // ---- the pupil's quiz screen, in a quiz a scripted teacher runs ----
    ClassroomGameService& teacher = stage.client();
    // The 2 at the end is an index from zero, so the right option is "3", the tone of ma3. Only
    // the first of the two questions is ever pushed.
    std::vector<ClassroomQuestionPayload> tones;
    for (int i = 0; i < 2; ++i)
        tones.push_back({QStringLiteral("马"), QStringLiteral("ma3"), QStringLiteral("horse"), QStringLiteral("toneSelect"),
                         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, 2});
    QCoro::Task<RoomResult<QString>> creating = teacher.createSession(QStringLiteral("Ms Chen"), tones, QStringLiteral("Tones"));
    const auto created = finished(creating);
    if (!created || !created->ok()) return fail("the teacher's quiz was not created");
    const QString code = *created->value;
    teacher.startPolling(code);

    // Gives the pupil a client of its own and puts the page on top of the stack. The returned
    // control belongs to that page, so use it only until the page is popped.
    auto pupilPage = [&](const QString& name, const QString& sessionCode) {
        auto* control = new ClassroomStudentControl(stage.services(stage.client()), name, sessionCode);
        nav->push(QStringLiteral("RoomQuizPupilPage"), new RoomQuizPage(QStringLiteral("Quiz"), QColor(kQuizBlue), control));
        return control;
    };
    ClassroomStudentControl* lost = pupilPage(QStringLiteral("Ann"), QStringLiteral("000000"));
    if (!waitUntil([&] { return !lost->errorText().isEmpty() && !lost->busy(); })) return fail("no join error");
    render(QStringLiteral("room_quiz_pupil_join_error"));
    nav->pop();

    // Bo's page goes under Ann's. The pictures show Ann's page until it is popped at the end,
    // which uncovers Bo's.
    ClassroomStudentControl* boPage = pupilPage(QStringLiteral("Bo"), code);
    if (!waitUntil([&] { return boPage->phase() == StudentPhase::lobby; })) return fail("Bo did not join");
    ClassroomStudentControl* annPage = pupilPage(QStringLiteral("Ann"), code);
    ClassroomGameService& cy = stage.client();
    if (!stage.join(cy, code, QStringLiteral("Cy"), std::nullopt)) return fail("Cy did not join");
    if (!waitUntil([&] { return annPage->flow().lastState() && annPage->flow().lastState()->playerCount == 3; }))
        return fail("Ann's lobby");
    render(QStringLiteral("room_quiz_pupil_lobby"));
    teacher.pushQuestion(code, 0);
    if (!waitUntil([&] { return annPage->phase() == StudentPhase::question && boPage->phase() == StudentPhase::question; }))
        return fail("no question for the pupils");
    render(QStringLiteral("room_quiz_pupil_question"));
    // Index 2 is the right option, while Bo and Cy pick index 0 later, so Ann is the only one with
    // a correct answer and her last picture is the winner's.
    annPage->optionButtons().at(2)->click();
    if (!waitUntil([&] { return annPage->phase() == StudentPhase::answered; })) return fail("Ann's answer");
    render(QStringLiteral("room_quiz_pupil_answered"));
    QCoro::Task<void> boAnswers = boPage->submitAnswer(0);
    QCoro::Task<RoomResult<QVariantMap>> cyAnswers = cy.submitAnswer(code, QStringLiteral("Cy"), 0);
    // Cy has no page whose phase could be watched, so the task itself is waited for before the
    // teacher reveals the answer.
    finished(cyAnswers);
    if (!waitUntil([&] { return boPage->phase() == StudentPhase::answered; })) return fail("Bo's answer");
    teacher.revealAnswer(code);
    // The phase alone is not enough: the picture should also have the distribution of the answers.
    if (!waitUntil([&] { return annPage->phase() == StudentPhase::reveal && annPage->distribution(); }))
        return fail("no reveal for the pupils");
    render(QStringLiteral("room_quiz_pupil_reveal"));
    teacher.endSession(code);
    // Waits for both pages, because Bo's is pictured right after Ann's is popped, with no further
    // wait.
    if (!waitUntil([&] { return annPage->phase() == StudentPhase::ended && boPage->phase() == StudentPhase::ended; }))
        return fail("no end for the pupils");
    render(QStringLiteral("room_quiz_pupil_ended_winner"));
    nav->pop();
    render(QStringLiteral("room_quiz_pupil_ended"));
    return true;
}

}  // namespace quillon::test
