// Start-up benchmark: starts the program and the floor (a bare Qt window
// that paints a line of Chinese in a named CJK font and reports its first
// frame in that first paint, built beside it) in turn, offscreen, and prints
// for both the time from spawning the process to its first frame, the shared
// libraries mapped at that frame (read from /proc), and the resident memory
// once idle, each beside its goal with met or missed.
//
//   first start  a fresh per-user folder: the program copies its word
//                database in (goal: within 2x the floor's first start)
//   later start  the same folder again (goal: within 1.3x the floor's)
//   memory       resident memory after 10 s idle from a later start's first
//                frame (goal: within 1.3x the floor's)
//   libraries    shared libraries mapped at the first frame (goal: no more
//                than 20 above the floor's)
//
// The two programs alternate in every round, so that a change in the load of
// a shared machine falls on both alike; each figure is the median of the rounds
// (9 unless given: a start's time varies by a fifth from one to the next).
//
//   build/benchmarks/startup_benchmark [rounds] [path/to/quillon] [path/to/floor]

#include "benchmarks/support/bench_figures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

long residentKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Distinct shared objects in the process's mappings.
int mappedLibraries(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QSet<QByteArray> libraries;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0) continue;
        const QByteArray path = line.mid(slash);
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        if (name.endsWith(".so") || name.contains(".so.")) libraries.insert(path);
    }
    return int(libraries.size());
}

// How long a later start idles after its first frame before its memory is read.
constexpr int kIdleMs = 10000;

struct Start {
    double ms = 0;
    int libraries = 0;
    long residentKb = 0;
};

// One start of program with home as its per-user folder; memory is read after idleMs.
std::optional<Start> startOnce(const QString& program, const QString& home, int idleMs) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(program, {});
    if (!p.waitForStarted(5000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return std::nullopt;
    }
    static const QRegularExpression line(QStringLiteral("first frame after (\\d+) ms"));
    QByteArray err;
    bool seen = false;
    while (!seen && clock.elapsed() < 20000) {
        p.waitForReadyRead(5);
        err += p.readAllStandardError();
        seen = line.match(QString::fromUtf8(err)).hasMatch();
    }
    Start s;
    if (seen) {
        s.ms = double(clock.elapsed());
        s.libraries = mappedLibraries(p.processId());
        QThread::msleep(idleMs);
        s.residentKb = residentKb(p.processId());
    } else {
        std::fprintf(stderr, "no first frame from %s within 20 s:\n%s\n", qPrintable(program), err.constData());
    }
    p.kill();
    p.waitForFinished();
    if (!seen) return std::nullopt;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Figures {
    std::vector<double> first, later, memoryMb, libraries;
    double firstMs() const { return median(first); }
    double laterMs() const { return median(later); }
    double memory() const { return median(memoryMb); }
    double libs() const { return median(libraries); }
};

// A first and a later start of the program in a per-user folder of their own.
bool round(const QString& program, Figures& into) {
    QTemporaryDir home;
    const auto first = startOnce(program, home.path(), 0);
    if (!first) return false;
    const auto later = startOnce(program, home.path(), kIdleMs);
    if (!later) return false;
    into.first.push_back(first->ms);
    into.later.push_back(later->ms);
    into.memoryMb.push_back(later->residentKb / 1024.0);
    into.libraries.push_back(later->libraries);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    const QString program = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(QUILLON_BIN_DIR "/quillon");
    const QString floorProgram =
        argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(QUILLON_BENCHMARK_DIR "/startup_floor");

    Figures quillon, floor;
    for (int i = 0; i < rounds; ++i)
        if (!round(floorProgram, floor) || !round(program, quillon)) return 1;

    std::printf("start-up, %d rounds (median), program %s against the floor %s, load average %s\n", rounds,
                qPrintable(program), qPrintable(floorProgram), qPrintable(quillon::bench::loadAverage()));
    quillon::bench::printAgainstReference("  first start to first frame", quillon.firstMs(), floor.firstMs(), 2.0, "ms");
    quillon::bench::printAgainstReference("  later start to first frame", quillon.laterMs(), floor.laterMs(), 1.3, "ms");
    quillon::bench::printAgainstReference("  resident memory after 10 s idle", quillon.memory(), floor.memory(), 1.3, "MB");
    const bool libsMet = quillon::bench::noteGoal(quillon.libs() <= floor.libs() + 20);
    std::printf("  shared libraries at first frame: %.0f against the floor's %.0f, %+.0f (goal <= +20: %s)\n",
                quillon.libs(), floor.libs(), quillon.libs() - floor.libs(), libsMet ? "met" : "MISSED");
    std::printf("  best program starts: first %.0f ms, later %.0f ms\n",
                *std::min_element(quillon.first.begin(), quillon.first.end()),
                *std::min_element(quillon.later.begin(), quillon.later.end()));
    return quillon::bench::finish("startup_benchmark");
}
