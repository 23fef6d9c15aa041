// The lead's room dashboard under its two loads (run by hand; prints each
// figure beside its goal):
//   1. a state push with 40 pupils on the active face (goal: p99 under 4 ms):
//      the handler and the layout it causes; the paint of the whole 1280 x
//      800 window that follows is printed beside it against a frame's 16 ms;
//   2. UI frames while the lead's scanner reads a 1280 x 720 camera stream
//      (goal: frame p99 under 16 ms): every 33 ms a new frame is offered to
//      the camera view and the window is painted, while the QR reads run on
//      their worker thread.
// The dashboard holds a room of the project's relay on 127.0.0.1; the pushes
// are fed to its state handler directly, so the relay's own time is not counted.
//
// Usage: QT_QPA_PLATFORM=offscreen room_dashboard_benchmark [pushes]

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/widgets/room_qr/host_qr_scanner.h"
#include "relay/server/manual_relay_clock.h"
#include "relay/server/relay_server.h"
#include "relay/server/room_service.h"
#include "relay/server/secret_source.h"
#include "app/custom_code/widgets/room_qr/qr_picture.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/pages/classroom/classroom_dashboard_widget.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/bench_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <functional>
#include <string>
#include <cstdio>
#include <vector>

using namespace quillon;

namespace {

using bench::printSample;

ClassroomState fortyPupils(int round, int pupils = 40) {
    ClassroomState state;
    state.classroomCode = QStringLiteral("482913");
    state.maxSeats = 40;
    for (int i = 1; i <= pupils; ++i) {
        ClassroomStudent s;
        s.name = QStringLiteral("Pupil %1").arg(i);
        s.packId = QStringLiteral("panda");
        s.score = (i * 7 + round) % 100;
        state.students.append(s);
    }
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int pushes = argc > 1 ? std::max(20, atoi(argv[1])) : 200;
    bench::BenchWindow window(QSize(1280, 800));
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);

    // 1. State pushes on the active face.
    {
        relay::RelaySettings settings;
        settings.port = 0;
        relay::ManualRelayClock clock;
        relay::SecretSource secrets;
        relay::RelayServer server(settings, clock);
        relay::RoomService rooms(server.settings(), clock, secrets);
        server.addService(rooms);
        QString error;
        if (!server.start(&error)) {
            std::printf("the relay did not start: %s\n", qPrintable(error));
            return 1;
        }
        config::DeploymentSettings deployment;
        deployment.set(QStringLiteral("relayUrl"), QStringLiteral("ws://127.0.0.1:%1").arg(server.port()));
        ManualTimerSource timers;
        ClassroomSessionService session(timers, deployment);
        ClassroomDashboardServices services;
        services.room = &session;
        auto* dashboard = new ClassroomDashboardWidget(services);
        window.navigator()->push(QStringLiteral("dashboard"), dashboard);
        window.show();
        QCoro::Task<void> starting = dashboard->startClassroom();
        QElapsedTimer waited;
        waited.start();
        while (!dashboard->roomCode() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!dashboard->roomCode()) {
            std::printf("no room was opened\n");
            return 1;
        }
        auto measure = [&](const char* what, const std::function<ClassroomState(int)>& push) {
            dashboard->onState(push(0));
            std::vector<double> handled, painted;
            for (int i = 0; i < pushes; ++i) {
                const ClassroomState state = push(i + 1);
                QElapsedTimer t;
                t.start();
                dashboard->onState(state);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                handled.push_back(double(t.nsecsElapsed()) / 1e6);
                t.restart();
                window.render(&frame);
                painted.push_back(double(t.nsecsElapsed()) / 1e6);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            printSample(QString::fromUtf8(what) + ": handled and laid out", handled, 4.0);
            printSample(QString::fromUtf8(what) + ": whole window painted", painted, 16.0);
        };
        measure("40-pupil push, scores moved", [](int i) { return fortyPupils(i); });
        measure("40-pupil push, a pupil comes and goes", [](int i) { return fortyPupils(i, i % 2 ? 39 : 40); });
        window.navigator()->pop();
        bench::BenchWindow::settle();
        session.disconnect();
    }

    // 2. Frames while scanning a 1280 x 720 stream.
    {
        auto* scanner = new HostQrScanner([](const HostQrResult&) {}, false, QrCameraView::Camera::none);
        window.navigator()->push(QStringLiteral("scanner"), scanner);
        QCoreApplication::processEvents();
        QImage camera(1280, 720, QImage::Format_RGB32);
        camera.fill(QColor(0x60, 0x60, 0x60));
        {
            QPainter p(&camera);
            p.fillRect(QRect(440, 160, 400, 400), Qt::white);
            // Not a presentation link: the scanner keeps reading every frame.
            p.drawImage(480, 200, renderQrPicture(QStringLiteral("quillon://classroom/482913"), Qt::black, 320, 0));
        }
        std::vector<double> ms;
        const int frames = pushes;
        for (int i = 0; i < frames; ++i) {
            QElapsedTimer t;
            t.start();
            scanner->cameraView()->offerFrame(camera);
            QCoreApplication::processEvents();
            window.render(&frame);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            const qint64 left = 33 - t.elapsed();
            if (left > 0) QThread::msleep(ulong(left));
        }
        QCoreApplication::processEvents();
        printSample(QStringLiteral("UI frame while scanning 1280x720 (33 ms apart)"), ms, 16.0);
        std::printf("%-60s %d read, %d dropped while a read ran\n", "QR reads on the worker thread",
                    scanner->cameraView()->framesRead(), scanner->cameraView()->framesDropped());
    }
    return bench::finish("room_dashboard_benchmark");
}
