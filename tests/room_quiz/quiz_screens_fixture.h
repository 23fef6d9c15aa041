/*
 * Runs a real relay inside the test process and connects a teacher's device and any number of
 * pupils' devices to it over local sockets. SetUp starts the relay and points the clients at its
 * port; a test then opens the host page, starts the quiz to obtain its code, and lets pupils join
 * with that code. Because messages cross real sockets, the helpers wait for a condition to come
 * true and do not expect it straight after a call. Countdowns run on the device's own timers and
 * pass only when advanced.
 */
#pragma once
// The quiz screens on the project's relay on 127.0.0.1: the teacher's quiz
// host on its own quiz client, timers and frame clock, and pupils that are
// plain quiz clients (or a pupil's quiz screen on a window of its own). The
// relay's clock moves only when the test steps it.

#include "app/custom_code/widgets/classroom_quiz/classroom_host_control.h"
#include "app/custom_code/widgets/classroom_quiz/classroom_student_control.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "relay/server/join_rate_limiter.h"
#include "relay/server/manual_relay_clock.h"
#include "relay/server/quiz_service.h"
#include "relay/server/relay_server.h"
#include "relay/server/room_service.h"
#include "relay/server/secret_source.h"
#include "tests/games/game_env.h"
#include "tests/room_quiz/quiz_client_fixture.h"

#include <QDialog>
#include <QPushButton>

namespace quillon::test {

inline ZiDataStruct lessonZi(const char* character, const char* pinyin) {
    ZiDataStruct z;
    z.setZi(QString::fromUtf8(character));
    z.setPinyin(QString::fromUtf8(pinyin));
    return z;
}

class QuizScreensTest : public QuizClientTest {
protected:
    // The order is fixed: the settings must be complete before the server is built from them, the
    // quiz service is added before the server starts, and clients can be pointed at it only
    // afterwards, when the port is known.
    void SetUp() override {
        QuizClientTest::SetUp();
        relaySettings.address = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free one, so tests running side by side do not collide.
        relaySettings.port = 0;
        // All pupils join from the same machine, so the allowance is set far above what a test
        // needs.
        relaySettings.joinsPerWindow = 1000;
        relaySettings.handshakeTimeoutMs = kTestRelayHandshakeMs;
        server = std::make_unique<relay::RelayServer>(relaySettings, relayClock);
        limiter = std::make_unique<relay::JoinRateLimiter>(relaySettings.joinsPerWindow, relaySettings.joinWindowMs);
        quizzes = std::make_unique<relay::QuizService>(server->settings(), relayClock, secrets, *limiter);
        server->addService(*quizzes);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
        pointClientsAt(QStringLiteral("ws://127.0.0.1:%1").arg(server->port()));
        host = std::make_unique<QuizDevice>(deployment);
        lesson = {lessonZi("妈", "ma1"), lessonZi("好", "hao3"), lessonZi("学", "xue2"), lessonZi("大", "da4"),
                  lessonZi("小", "xiao3"), lessonZi("人", "ren2")};
    }
    // Windows go first, because their pages were given raw pointers into the devices; the devices
    // then go before the relay they are connected to.
    void TearDown() override {
        windows.clear();
        pupils.clear();
        host.reset();
        quizzes.reset();
        server.reset();
        QuizClientTest::TearDown();
    }

    // The pointers are borrowed from the device and the environment, so both must outlive the
    // page. Messages are collected in a list and not shown, which lets a test read them.
    QuizScreenServices servicesFor(QuizDevice& device) {
        QuizScreenServices s;
        s.quiz = device.quiz.get();
        s.timers = &device.timers;
        s.frames = &env.frames;
        s.random = &env.random;
        s.progress = env.progress.get();
        // The lesson is read at the time of the call, so a test may change it after the page has
        // been opened.
        s.characters = [this] { return lesson; };
        s.showMessage = [this](const QWidget*, const QString& text, QColor, int) { messages << text; };
        return s;
    }
    // Windows are held by pointer, so a returned reference stays valid when the vector grows.
    GameWindow& window() {
        windows.push_back(std::make_unique<GameWindow>(QSize(1280, 800)));
        return *windows.back();
    }
    ClassroomHostControl* openHost(std::optional<QString> roomCode = QStringLiteral("654321")) {
        auto* control = new ClassroomHostControl(servicesFor(*host), std::move(roomCode));
        control->setObjectName(QStringLiteral("hostPage"));
        return window().open(control);
    }
    // The host's quiz is created and the first states have arrived.
    void startQuiz(ClassroomHostControl* control) {
        // The task is kept in a local while the wait runs the event loop. The code is stored only
        // once the lobby is reached, so this must come before any call to pupil().
        QCoro::Task<void> starting = control->startSession();
        ASSERT_TRUE(waitUntil([&] { return control->phase() == ClassroomHostControl::Phase::lobby; }));
        code = control->sessionCode();
    }
    // Joining has to finish before polling starts. The returned device belongs to the fixture and
    // lives until TearDown.
    QuizDevice& pupil(const QString& name) {
        pupils.push_back(std::make_unique<QuizDevice>(deployment));
        QuizDevice& d = *pupils.back();
        auto joined = d.quiz->joinSession(code, name, std::nullopt, QStringLiteral("panda"));
        const auto r = finishTask(joined);
        EXPECT_TRUE(r && r->ok());
        d.quiz->startPolling(code, name);
        return d;
    }
    static void answer(QuizDevice& d, const QString& name, int option) {
        auto sent = d.quiz->submitAnswer(d.quiz->sessionCode().value_or(QString()), name, option);
        finishTask(sent);
    }
    // Answers once the pupil's client has seen the question open (the host's
    // push and the answer travel on two sockets).
    static void answerWhenAsked(QuizDevice& d, const QString& name, int option, int question) {
        // Both status and index are compared, so an active frame of the previous question is not
        // mistaken for this one.
        waitUntil([&] {
            return d.last() && d.last()->status == ClassroomGameStatus::active && d.last()->questionIndex == question;
        });
        answer(d, name, option);
    }
    // Waits for the host to see a state that passes the test.
    bool hostSees(ClassroomHostControl* control, const std::function<bool(const ClassroomSessionState&)>& test) {
        // The window settles on every round so that the page can take in what arrived. The state
        // is tested for presence first, since none exists before the first push.
        return waitUntil([&] {
            GameWindow::settle();
            return control->lastState() && test(*control->lastState());
        });
    }
    // Time moves in three steps of 1000 ms, one for each second of the countdown.
    void countDownToFirstQuestion(ClassroomHostControl* control) {
        control->startPreGameCountdown();
        for (int i = 0; i < 3; ++i) host->advance(1000);
    }
    // Hidden dialogs are passed over, so one that was closed but not yet deleted is not found
    // again.
    static QDialog* openDialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == QLatin1String("roomQuestion"))
                return d;
        return nullptr;
    }
    // The argument is the button's object name and not its label, and the dialog must contain such
    // a button. False means that no dialog appeared in time.
    static bool answerDialog(const char* button) {
        QDialog* d = nullptr;
        if (!waitUntil([&] { return (d = openDialog()) != nullptr; })) return false;
        d->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        GameWindow::settle();
        return true;
    }

    GameEnv env;
    relay::RelaySettings relaySettings;
    // The clock and the secrets are declared before the server and the services that are given
    // them, so they are destroyed after them.
    relay::ManualRelayClock relayClock;
    relay::SecretSource secrets;
    std::unique_ptr<relay::RelayServer> server;
    std::unique_ptr<relay::JoinRateLimiter> limiter;
    std::unique_ptr<relay::QuizService> quizzes;
    std::unique_ptr<QuizDevice> host;
    std::vector<std::unique_ptr<QuizDevice>> pupils;
    std::vector<std::unique_ptr<GameWindow>> windows;
    QList<ZiDataStruct> lesson;
    QString code;
    QStringList messages;
};

}  // namespace quillon::test
