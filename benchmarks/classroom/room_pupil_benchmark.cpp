// The pupil's room screen under a room of 40 players (run by hand; prints
// each figure beside its goal):
//   1. a state push re-lays the waiting room (goal: p99 under 4 ms): the
//      handler and the layout it causes, with the scores moving, and with a
//      player coming and going; the paint of the whole 1280 x 800 window that
//      follows is printed beside it against a frame's 16 ms;
//   2. the same pushes while a page covers the screen (a room game): the
//      handler only, with nothing painted.
// The pushes are fed to the screen's state handler directly; no relay runs.
//
// Usage: QT_QPA_PLATFORM=offscreen room_pupil_benchmark [pushes]

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/bench_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEvent>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace quillon;

namespace {

using bench::printSample;

ClassroomState room(int round, int pupils) {
    ClassroomState state;
    state.classroomCode = QStringLiteral("482913");
    state.lead = ClassroomLead{};
    state.lead->nickname = QStringLiteral("Ms Chen");
    state.leadIsPlayer = true;
    for (int i = 1; i < pupils; ++i) {
        ClassroomStudent s;
        s.name = QStringLiteral("Pupil %1").arg(i);
        s.packId = QStringLiteral("panda");
        s.score = (i * 7 + round) % 100;
        state.students.append(s);
    }
    return state;
}

// Counts the paints that reach the screen while it is covered.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int pushes = argc > 1 ? std::max(20, atoi(argv[1])) : 300;
    bench::BenchWindow window(QSize(1280, 800));
    LWNavigator* nav = window.navigator();
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);

    config::DeploymentSettings deployment;
    ManualTimerSource timers;
    ClassroomSessionService session(timers, deployment);
    session.classroomInfo.setValue(ClassroomInfo{ClassroomRole::student, QStringLiteral("482913")});
    ClassroomPupilServices services;
    services.room = &session;
    nav->push(QStringLiteral("home"), new QWidget);
    auto* screen = new ClassroomStudentScreen(services);
    nav->push(QString::fromLatin1(ClassroomStudentScreen::kRouteName), screen);
    window.show();
    QCoreApplication::processEvents();

    auto measure = [&](const std::string& what, const std::function<ClassroomState(int)>& push, bool covered) {
        screen->onState(push(0));
        QCoreApplication::processEvents();
        std::vector<double> handled, painted;
        for (int i = 0; i < pushes; ++i) {
            const ClassroomState state = push(i + 1);
            QElapsedTimer t;
            t.start();
            screen->onState(state);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            handled.push_back(double(t.nsecsElapsed()) / 1e6);
            if (covered) continue;
            t.restart();
            window.render(&frame);
            painted.push_back(double(t.nsecsElapsed()) / 1e6);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        printSample(QString::fromStdString(what) + ": handled and laid out", handled, 4.0);
        if (!covered) printSample(QString::fromStdString(what) + ": whole window painted", painted, 16.0);
    };
    measure("40-player push, scores moved", [](int i) { return room(i, 40); }, false);
    measure("40-player push, a player comes and goes", [](int i) { return room(i, i % 2 ? 39 : 40); }, false);

    // A page over the screen, as a room game page is.
    PaintCounter counter;
    screen->installEventFilter(&counter);
    nav->push(QStringLiteral("game"), new QWidget);
    QCoreApplication::processEvents();
    counter.paints = 0;
    measure("covered by a game page, a player comes and goes", [](int i) { return room(i, i % 2 ? 39 : 40); }, true);
    window.render(&frame);
    QCoreApplication::processEvents();
    std::printf("%-62s %d (goal 0)  %s\n", "paints of the covered screen", counter.paints,
                bench::noteGoal(counter.paints == 0) ? "met" : "MISSED");
    return bench::finish("room_pupil_benchmark");
}
