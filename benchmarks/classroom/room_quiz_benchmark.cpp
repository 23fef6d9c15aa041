// The live room quiz's screens under a class of 40 (run by hand; prints each
// figure beside its goal):
//   1. a state push with 40 leaderboard rows re-lays the host's question
//      page and reveal page, and the pupil's question and reveal pages
//      (goal: p99 under 8 ms each): the handler and the layout it causes;
//   2. the frames at 1280 x 800 while the host's pre-game countdown pops in
//      its numbers, and on the host's and the pupil's podium (goal: frame
//      CPU time p99 under 8 ms).
// The quizzes are made on the project's relay on 127.0.0.1 (so each screen
// reaches its phase as in the program); the measured pushes are fed to the
// screens' state handlers directly.
//
// Usage: QT_QPA_PLATFORM=offscreen room_quiz_benchmark [pushes]

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/actions/classroom_game/classroom_game_service.h"
#include "app/custom_code/games/frame/manual_frame_clock.h"
#include "app/custom_code/widgets/classroom_quiz/classroom_host_control.h"
#include "app/custom_code/widgets/classroom_quiz/classroom_student_control.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/util/random_source.h"
#include "benchmarks/support/bench_figures.h"
#include "relay/server/join_rate_limiter.h"
#include "relay/server/manual_relay_clock.h"
#include "relay/server/quiz_service.h"
#include "relay/server/relay_server.h"
#include "relay/server/secret_source.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>

using namespace quillon;

namespace {

using bench::printSample;

// Runs the event loop until `done` holds, and gives up with false once more than `ms` has passed.
// The condition is tested before the clock, so one that already holds returns true without
// handling a single event.
bool settleUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

ZiDataStruct zi(const char* c, const char* p) {
    ZiDataStruct z;
    z.setZi(QString::fromUtf8(c));
    z.setPinyin(QString::fromUtf8(p));
    return z;
}

// A state of a class of 40 for question `index`, its countdown and scores moved by `step`.
ClassroomGameService::StatePointer classState(ClassroomGameStatus status, int index, int step, int myAnswer = -1) {
    // A new object for every call, so a state handed over earlier is never changed by a later
    // push.
    auto s = std::make_shared<ClassroomSessionState>();
    s->status = status;
    s->title = QStringLiteral("Room Quiz");
    s->questionIndex = index;
    s->playerCount = 40;
    // Stays within 0 to 39, so it never reaches the player count.
    s->answeredCount = step % 40;
    ClassroomQuestion q;
    q.index = index;
    q.total = 10;
    q.zi = QStringLiteral("马");
    q.pinyin = QStringLiteral("ma3");
    q.type = QStringLiteral("toneSelect");
    q.options = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    // Index 2 is the option "3", the tone of ma3. Outside the reveal the index is -1, so the state
    // does not give the answer away.
    q.correctIndex = status == ClassroomGameStatus::reveal ? 2 : -1;
    s->question = q;
    s->myAnswerIndex = myAnswer;
    // Runs from 20 down to 1 and starts again without reaching 0: step 0 gives 20, step 19 gives
    // 1, step 20 gives 20.
    if (status == ClassroomGameStatus::active) s->countdownRemaining = 20 - step % 20;
    for (int i = 0; i < 40; ++i) {
        // Rows are 10 points apart and the moving part adds at most 6, so each push changes scores
        // but never the order: row 0 stays within 400 to 406, row 1 within 390 to 396. Row 7
        // carries the name the pupil joins with below, so the pupil's screen finds its own row in
        // the list.
        s->leaderboard.push_back({i == 7 ? QStringLiteral("Ann") : QStringLiteral("Pupil %1").arg(i + 1),
                                  qint64(400 - i * 10 + (step + i) % 7), (i + step) % 3 == 0});
        s->playerNames << s->leaderboard.back().nickname;
    }
    if (status == ClassroomGameStatus::reveal) s->answerDistribution = {step % 9, 20, 12 + step % 5, 3};
    return s;
}

// A top-level window for one screen, with the image its frames are painted into. `show` puts the
// content under `widget`, which then owns and deletes it, so a Window must be declared after the
// services its screen points to.
struct Window {
    Window() {
        // The language and brightness are marked before `show` adds any content, so no screen is
        // ever in the window without them.
        LWLocalizations::markScope(&widget, createLocale(QStringLiteral("en")));
        LoomworkTheme::markBrightness(&widget, false);
        layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(0, 0, 0, 0);
        widget.resize(1280, 800);
    }
    void show(QWidget* content) {
        layout->addWidget(content);
        widget.show();
        QCoreApplication::processEvents();
    }
    QWidget widget;
    QVBoxLayout* layout;
    // Made once, at the widget's size, so the timed frames do not pay for allocating it.
    QImage frame{1280, 800, QImage::Format_ARGB32_Premultiplied};
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // At least 20 pushes; an argument that is not a number reads as 0 and so also gives 20.
    const int pushes = argc > 1 ? std::max(20, atoi(argv[1])) : 200;

    relay::RelaySettings settings;
    settings.address = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free port; the real one is read from the server once it has
    // started.
    settings.port = 0;
    settings.joinsPerWindow = 1000;
    relay::ManualRelayClock relayClock;
    relay::SecretSource secrets;
    relay::RelayServer server(settings, relayClock);
    relay::JoinRateLimiter limiter(settings.joinsPerWindow, settings.joinWindowMs);
    relay::QuizService quizzes(server.settings(), relayClock, secrets, limiter);
    server.addService(quizzes);
    QString error;
    if (!server.start(&error)) {
        std::printf("the relay did not start: %s\n", qPrintable(error));
        return 1;
    }
    config::DeploymentSettings deployment;
    deployment.set(QStringLiteral("relayUrl"), QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
    // Timers and frames move only when main advances or steps them, and the random source has a
    // fixed seed, so runs follow the same course.
    ManualTimerSource timers;
    ManualFrameClock frames;
    SeededRandomSource random(3);
    ClassroomGameService hostQuiz(timers, deployment), pupilQuiz(timers, deployment);
    QuizScreenServices hs;
    hs.quiz = &hostQuiz;
    hs.timers = &timers;
    hs.frames = &frames;
    hs.random = &random;
    const QList<ZiDataStruct> lesson = {zi("妈", "ma1"), zi("好", "hao3"), zi("学", "xue2"), zi("大", "da4"),
                                        zi("小", "xiao3"), zi("人", "ren2"), zi("马", "ma3"), zi("山", "shan1"),
                                        zi("水", "shui3"), zi("火", "huo3")};
    hs.characters = [&] { return lesson; };
    hs.showMessage = [](const QWidget*, const QString&, QColor, int) {};

    // ---- the host ----
    Window hostWindow;
    auto* host = new ClassroomHostControl(hs, std::nullopt);
    hostWindow.show(host);
    host->setAutoAdvance(false);
    // The task is kept but not awaited: `settleUntil` runs the event loop that carries it on to
    // the lobby.
    QCoro::Task<void> starting = host->startSession();
    if (!settleUntil([&] { return host->phase() == ClassroomHostControl::Phase::lobby; })) {
        std::printf("the host's quiz was not created\n");
        return 1;
    }
    const QString code = host->sessionCode();
    // Only the quiz service differs; the timers, frame clock and random source are shared, so one
    // step or advance drives both screens.
    QuizScreenServices ps = hs;
    ps.quiz = &pupilQuiz;
    Window pupilWindow;
    auto* pupil = new ClassroomStudentControl(ps, QStringLiteral("Ann"), code);
    pupilWindow.show(pupil);
    // Waits for both sides: the pupil in its lobby, and the host told of one player. The host's
    // last state may still be null, so it is tested first.
    if (!settleUntil([&] { return pupil->phase() == StudentPhase::lobby && host->lastState() &&
                                  host->lastState()->playerCount == 1; })) {
        std::printf("the pupil did not join\n");
        return 1;
    }

    // `push` both builds the state and hands it over, so making the 40 rows counts in the time.
    auto measurePushes = [&](const std::string& what, const std::function<void(int)>& push) {
        std::vector<double> ms;
        for (int i = 0; i < pushes; ++i) {
            QElapsedTimer t;
            t.start();
            push(i);
            // Handlers only post their layout requests; sending them here brings the layout into
            // the measured time.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            // Widgets dropped by a push are deleted after the time is taken, so they neither count
            // in it nor pile up over the run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        printSample(QString::fromStdString(what), ms, 8.0);
    };
    // `beforeFrame` runs outside the time; the animation step and the paint are both inside it.
    auto measureFrames = [&](const std::string& what, Window& w, const std::function<void(int)>& beforeFrame) {
        std::vector<double> ms;
        for (int i = 0; i < pushes; ++i) {
            beforeFrame(i);
            QElapsedTimer t;
            t.start();
            frames.step(16);
            w.widget.render(&w.frame);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        printSample(QString::fromStdString(what), ms, 8.0);
    };

    // The countdown: a number pops in every 19 frames (about a second at 60 Hz, cut short to pop more often).
    host->startPreGameCountdown();
    measureFrames("host pre-game countdown frames at 1280x800", hostWindow, [&](int i) {
        // Frame 0 sets 3, frame 19 sets 2, frame 38 sets 1, and frame 57 starts again at 3.
        if (i % 19 == 0 && host->countdownNumber())
            host->countdownNumber()->setText(QString::number(3 - (i / 19) % 3), QColor(kQuizBlue));
    });
    // Stepping frames leaves the timers still, so the countdown's three seconds pass here, in one
    // call and without real waiting.
    timers.advance(std::chrono::seconds(3));
    measurePushes("host question page, 40-row state push", [&](int i) {
        host->onState(classState(ClassroomGameStatus::active, 0, i));
    });
    host->revealAnswer();
    measurePushes("host reveal page, 40-row state push", [&](int i) {
        host->onState(classState(ClassroomGameStatus::reveal, 0, i));
    });

    // Fed once untimed, so the change of page stays out of the sample; the reveal below does the
    // same.
    pupil->onState(classState(ClassroomGameStatus::active, 0, 0));
    measurePushes("pupil question page, 40-row state push", [&](int i) {
        pupil->onState(classState(ClassroomGameStatus::active, 0, i));
    });
    // The last 2 is the pupil's own answer, equal to the correct index, so the page shows a right
    // answer.
    pupil->onState(classState(ClassroomGameStatus::reveal, 0, 0, 2));
    measurePushes("pupil reveal page, 40-row state push", [&](int i) {
        pupil->onState(classState(ClassroomGameStatus::reveal, 0, i, 2));
    });

    // Both screens get the same state object.
    auto ended = classState(ClassroomGameStatus::ended, 0, 1);
    host->onState(ended);
    pupil->onState(ended);
    QCoreApplication::processEvents();
    // Nothing is changed between these frames, so they measure only the page's own animation and
    // its paint.
    measureFrames("host results page with podium, frames at 1280x800", hostWindow, [](int) {});
    measureFrames("pupil ended page with podium, frames at 1280x800", pupilWindow, [](int) {});
    return bench::finish("room_quiz_benchmark");
}
