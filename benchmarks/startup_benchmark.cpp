// Start-up benchmark: starts the program several times (offscreen, a fresh
// per-user folder each time) and prints the time from process start to the
// engine's first frame, and the resident memory once the program is idle.
//
//   build/benchmarks/startup_benchmark [runs] [path/to/quillon]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

long residentKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(QUILLON_BIN_DIR "/quillon");

    std::vector<double> outside, inside;
    std::vector<long> memory;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        QProcess p;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        p.start(program, {});
        if (!p.waitForStarted(5000)) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
            return 1;
        }
        QByteArray err;
        static const QRegularExpression line(QStringLiteral("first frame after (\\d+) ms"));
        QRegularExpressionMatch m;
        while (clock.elapsed() < 10000) {
            p.waitForReadyRead(20);
            err += p.readAllStandardError();
            m = line.match(QString::fromUtf8(err));
            if (m.hasMatch()) break;
        }
        if (!m.hasMatch()) {
            std::fprintf(stderr, "no first frame within 10 s:\n%s\n", err.constData());
            p.kill();
            p.waitForFinished();
            return 1;
        }
        outside.push_back(double(clock.elapsed()));
        inside.push_back(m.captured(1).toDouble());
        QThread::msleep(1500);  // idle
        QCoreApplication::processEvents();
        memory.push_back(residentKb(p.processId()));
        p.kill();
        p.waitForFinished();
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::vector<double> mem(memory.begin(), memory.end());
    std::printf("runs: %d\n", runs);
    std::printf("first frame, from spawning the process: median %.0f ms, best %.0f ms\n", median(outside),
                *std::min_element(outside.begin(), outside.end()));
    std::printf("first frame, from main(): median %.0f ms\n", median(inside));
    std::printf("resident memory when idle: median %.1f MB\n", median(mem) / 1024.0);
    return 0;
}
