// The pupil's room screen while the presentation add-in sends a 1920 x 1080
// slide twice a second (run by hand; prints each figure beside its goal):
// the window is rendered at 60 frames a second, each frame timed from the
// events it handles (the slide event with its Base64, a decoded picture
// taken in) to the whole window painted. Goal: frame p99 under 16 ms.
//   1. the waiting room of a presentation room (the slide at its top);
//   2. the live slide screen over it (both follow the slides);
//   3. the reference, the same as 1 with each picture decoded on the UI
//      thread as it arrives.
// No relay runs: the slide events are fed to the screen's event handler,
// whose pictures decode on the thread pool as in the program. Beside each
// frame's time on the clock, the UI thread's own CPU time in it is printed:
// on a machine busy with other work the clock also counts the time the
// thread waited for a core.
//
// Usage: QT_QPA_PLATFORM=offscreen room_presentation_benchmark [seconds]

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/loomwork/nav/lw_navigator.h"
#include "app/pages/classroom/classroom_student_screen.h"
#include "app/pages/classroom/presentation_views.h"
#include "benchmarks/support/bench_figures.h"
#include "benchmarks/support/bench_window.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QThread>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace quillon;

namespace {

using Json = nlohmann::ordered_json;

// A slide as a presentation exports it: a gradient, a title, body text and shapes.
std::string slideBase64(int n) {
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1920, 1080);
    g.setColorAt(0, QColor::fromHsv((n * 37) % 360, 90, 250));
    g.setColorAt(1, QColor::fromHsv((n * 37 + 120) % 360, 160, 120));
    p.fillRect(image.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title = p.font();
    title.setPixelSize(110);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(80, 60, 1760, 200), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("第 %1 课 · 上学歌").arg(n));
    QFont body = p.font();
    body.setPixelSize(54);
    body.setBold(false);
    p.setFont(body);
    for (int line = 0; line < 6; ++line)
        p.drawText(QPoint(120, 360 + line * 100), QStringLiteral("• 太阳当空照，花儿对我笑，小鸟说早早早 %1").arg(line + n));
    for (int i = 0; i < 12; ++i) {
        p.setBrush(QColor::fromHsv((i * 30 + n * 11) % 360, 200, 230, 160));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(1500 + 30 * (i % 4), 300 + 120 * (i / 4)), 70, 70);
    }
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64().toStdString();
}

Json slideEvent(const std::string& base64, int n) {
    return {{"type", "classroom_game_event"},
            {"event", "presentation_slide"},
            {"from", "Display"},
            {"data", {{"imageBase64", base64}, {"slideNumber", n}, {"presentationName", "Lesson 3"}}}};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(4, atoi(argv[1])) : 10;
    std::printf("load average before: %s\n", qPrintable(bench::loadAverage()));
    std::vector<std::string> slides;
    for (int i = 1; i <= 8; ++i) slides.push_back(slideBase64(i));
    std::printf("slides: 1920 x 1080 PNG, %zu KiB of Base64 each on average\n",
                [&] { size_t t = 0; for (auto& s : slides) t += s.size(); return t / slides.size() / 1024; }());

    bench::BenchWindow window(QSize(1280, 800));
    LWNavigator* nav = window.navigator();
    QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);

    config::DeploymentSettings deployment;
    ManualTimerSource timers;
    ClassroomSessionService session(timers, deployment);
    session.classroomInfo.setValue(ClassroomInfo{ClassroomRole::student, QStringLiteral("482913")});
    ClassroomPupilServices services;
    services.room = &session;
    services.preferences = [] { return std::shared_ptr<Preferences>(); };
    nav->push(QStringLiteral("home"), new QWidget);
    auto* screen = new ClassroomStudentScreen(services);
    nav->push(QString::fromLatin1(ClassroomStudentScreen::kRouteName), screen);
    ClassroomState state;
    state.classroomCode = QStringLiteral("482913");
    state.isPptSession = true;
    state.lead = ClassroomLead{};
    state.lead->nickname = QStringLiteral("PPT");
    for (int i = 1; i <= 30; ++i) {
        ClassroomStudent s;
        s.name = QStringLiteral("Pupil %1").arg(i);
        s.packId = QStringLiteral("panda");
        state.students.append(s);
    }
    screen->onState(state);
    window.show();
    QCoreApplication::processEvents();

    // Frames at 60 a second for the given time, a slide every 30th frame.
    auto run = [&](const std::string& what, const std::function<void(const Json&)>& deliver) {
        std::vector<double> frames, arrivals, handled, events, painted, cpu, cpuArrivals;
        const int total = seconds * 60;
        QElapsedTimer clock;
        clock.start();
        int sent = 0;
        for (int f = 0; f < total; ++f) {
            QElapsedTimer t;
            t.start();
            double cpuStart = bench::threadCpuMs();
            const bool arrives = f % 30 == 0;
            if (arrives) {
                ++sent;
                // The room client hands the screen a decoded frame: its making is not the screen's work.
                const Json event = slideEvent(slides[size_t(sent) % slides.size()], sent);
                t.restart();
                cpuStart = bench::threadCpuMs();
                deliver(event);
                handled.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            QElapsedTimer part;
            part.start();
            QCoreApplication::processEvents();
            events.push_back(double(part.nsecsElapsed()) / 1e6);
            part.restart();
            window.render(&frame);
            painted.push_back(double(part.nsecsElapsed()) / 1e6);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            frames.push_back(ms);
            const double cpuMs = bench::threadCpuMs() - cpuStart;
            cpu.push_back(cpuMs);
            if (arrives) {
                arrivals.push_back(ms);
                cpuArrivals.push_back(cpuMs);
            }
            const qint64 next = qint64((f + 1) * 1000.0 / 60.0);
            const qint64 wait = next - clock.elapsed();
            if (wait > 0) QThread::msleep(quint64(wait));
        }
        // Let the last decode land.
        for (int i = 0; i < 100 && screen->slides().busy(); ++i) {
            QThread::msleep(10);
            QCoreApplication::processEvents();
        }
        bench::printSample(QString::fromStdString(what) + ": every frame", frames, 16.0);
        bench::printSample(QString::fromStdString(what) + ": frames a slide arrived in", arrivals, 16.0);
        bench::printSample(QString::fromStdString(what) + ": UI-thread CPU, every frame", cpu, 16.0);
        bench::printSample(QString::fromStdString(what) + ": UI-thread CPU, frames a slide arrived in", cpuArrivals, 16.0);
        std::printf("    of which: the slide event handled p50 %.2f ms, p99 %.2f ms; events p99 %.2f ms; paint p99 %.2f ms\n",
                    bench::percentile(handled, 0.5), bench::percentile(handled, 0.99), bench::percentile(events, 0.99),
                    bench::percentile(painted, 0.99));
    };
    auto toScreen = [&](const Json& e) { screen->onGameEvent(e); };
    run("waiting room, slide decoded off the UI thread", toScreen);
    const int shownNumber = screen->slides().current() ? screen->slides().current()->slideNumber.value_or(0) : 0;
    std::printf("%-62s %d (goal: the last one sent)\n", "slide shown at the end", shownNumber);

    const SlideFeed::Slide current = *screen->slides().current();
    auto* live = new LivePresentationSlideScreen(&session, current);
    nav->push(QString::fromLatin1(LivePresentationSlideScreen::kRouteName), live);
    QCoreApplication::processEvents();
    // The live screen listens to the client's events itself.
    run("live slide screen over it, both following", [&](const Json& e) {
        emit session.events(e);
    });
    nav->pop();
    QCoreApplication::processEvents();

    screen->slideFeed().setDecodeInline(true);
    run("reference: waiting room, decoded on the UI thread", toScreen);
    return bench::finish("room_presentation_benchmark");
}
