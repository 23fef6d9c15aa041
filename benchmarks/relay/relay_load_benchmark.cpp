// Load test of quillon-relay: starts the relay as a process of its own on
// 127.0.0.1, plays rooms of a lead and pupils and, beside them, live quizzes
// of a host and pupils against it from client threads in this process, and
// prints the figures and whether each goal was met.
// Run by hand (or with --smoke for a short check); loopback only.
//
// The load runs in phases with figures of their own: the steady state and,
// with several relays, the failover after one is killed. Each relay's CPU,
// memory and run-queue wait (the time its threads were ready but waited for
// a core, from /proc/PID/task/*/schedstat) are printed beside the clients'
// own: latency stamped by clients that wait for a core counts as the relay's,
// so a run on a busy machine shows it there.
//
//   relay_load_benchmark [--relay PATH] [--rooms 200] [--members 31] [--quizzes 10]
//                        [--quiz-pupils 30] [--seconds 60] [--threads N] [--round-ms 3000]
//                        [--relays N] [--relay-cores N] [--reference-rooms N] [--smoke]

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <hiredis/hiredis.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "benchmarks/relay/load_quiz.h"
#include "benchmarks/relay/load_room.h"
#include "relay/protocol/frame_writer.h"
#include "tests/relay/stalled_client.h"

using namespace quillon::relay;
using namespace quillon::relay::load;

namespace {

// Runs the event loop for the time, or until the test holds.
void runFor(int ms, const std::function<bool()>& done = {}) {
    // A nested event loop instead of a sleep: the relays' log output, the rooms' queued signals
    // and the memory timer are all handled on this thread while it waits.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        // Time and condition are looked at only on a tick, so the wait may end up to about 20 ms
        // late.
        if (clock.elapsed() >= ms || (done && done())) loop.quit();
    });
    tick.start(20);
    loop.exec();
}

// A size from /proc/PID/status, in MiB: VmRSS, or RssAnon (the resident
// memory that is the process's own, without the pages of its program and
// libraries, which grow as their code first runs and are shared and clean).
double statusMiB(qint64 pid, const char* field = "VmRSS:") {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const qsizetype skip = qsizetype(std::strlen(field));
    // The field name includes its colon and the value is in kB: "VmRSS:   12345 kB" loses its
    // first 6 characters, is trimmed to "12345 kB", and gives 12345 / 1024, about 12.06 MiB. A
    // process that is gone gives 0, like a missing field.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) return line.mid(skip).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

double rssMiB(qint64 pid) { return statusMiB(pid); }
double ownMiB(qint64 pid) { return statusMiB(pid, "RssAnon:"); }

// User plus system CPU seconds the process has used.
double cpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    // The search below is for the last ')', since the command name may itself contain one.
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    // The list starts at the state, field 3 of the line, so indexes 11 and 12 are fields 14 and
    // 15: user and system time in clock ticks. At 100 ticks per second, 250 and 50 make 3.0 s.
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Seconds the process's threads spent ready to run but waiting for a core.
double runQueueWaitSeconds(qint64 pid) {
    double total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    // Each thread has a schedstat of its own, whose second number is its waiting time in
    // nanoseconds. Only threads alive at this moment are summed, and one that ends between the
    // listing and the open is skipped.
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> fields = stat.readAll().trimmed().split(' ');
        if (fields.size() >= 2) total += fields[1].toDouble() / 1e9;
    }
    return total;
}

// What one process used in a span of the run.
struct ProcessSpan {
    double cpu = 0;
    double wait = 0;
};
// Both figures are running totals since the process began, so a span is the later sample minus the
// earlier one. A process that has gone samples as zero, which must not be used as the end of a
// span.
ProcessSpan sample(qint64 pid) { return {cpuSeconds(pid), runQueueWaitSeconds(pid)}; }
ProcessSpan operator-(const ProcessSpan& a, const ProcessSpan& b) { return {a.cpu - b.cpu, a.wait - b.wait}; }

// The CPUs this process may run on, in order: the benchmark shares out these
// and never pins a relay or a client onto a CPU it was not given.
std::vector<int> allowedCpus() {
    std::vector<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    // The ids found need not start at 0 or be consecutive: a process confined to CPUs 4 to 7 gets
    // {4, 5, 6, 7}.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) cpus.push_back(c);
    // Reached when the affinity call failed; the ids are then simply counted up from 0.
    if (cpus.empty())
        for (int c = 0; c < int(std::thread::hardware_concurrency()); ++c) cpus.push_back(c);
    return cpus;
}

// The allowed CPUs FIRST to FIRST + COUNT - 1 as an affinity mask.
cpu_set_t cpuRange(const std::vector<int>& cpus, int first, int count) {
    // FIRST and COUNT are positions in the list, not CPU ids: with {4, 5, 6, 7}, first 2 and count
    // 2 set CPUs 6 and 7. Positions past the end are left out, so the mask can hold fewer than
    // COUNT.
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = first; i < first + count && i < int(cpus.size()); ++i) CPU_SET(cpus[size_t(i)], &set);
    return set;
}

// Takes its own copy because nth_element reorders the values; that finds the one wanted without a
// full sort. The position is rounded down: of 200 values, p 0.99 gives 0.99 * 199 = 197.01, so
// index 197. Input is in microseconds, the result in milliseconds, and an empty list gives 0.
double percentileMs(std::vector<std::int32_t> v, double p) {
    if (v.empty()) return 0;
    const auto k = std::size_t(p * double(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + k, v.end());
    return v[k] / 1000.0;
}

double maxMs(const std::vector<std::int32_t>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end()) / 1000.0;
}

// As many open files as the hard limit allows: two sockets per member (ours and the relay's) and then some.
rlim_t raiseOpenFileLimit() {
    // Must run before the relays start, since child processes inherit the limit and hold the other
    // end of each connection.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // Root may raise the hard limit too: a thousand rooms need more than most systems give.
    const rlimit wanted{1 << 20, 1 << 20};
    // Tried only when the hard limit is below 1048576. Without the privilege to raise it the call
    // fails, and the soft limit goes up to the existing hard one instead.
    if (limit.rlim_max < wanted.rlim_max && setrlimit(RLIMIT_NOFILE, &wanted) == 0) return wanted.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back, so the caller prints the limit in force and not the one asked for.
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

}  // namespace

// Runs in a fixed order: options, an optional reference run, pinning, Redis, relays, client
// threads, filling, steady state, failover, closing, then the report. This thread only steers and
// measures; rooms and quizzes live on the worker threads and are reached through queued calls.
// Returns 0 when every goal that counts is met, 1 when one is missed, and 2 when the run could not
// be set up.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    // The options without a default value are told apart from a given one by isSet(), or read as 0
    // when absent.
    parser.addOptions({
        {QStringLiteral("relay"), QStringLiteral("The quillon-relay program."), QStringLiteral("path"),
         QStringLiteral(QUILLON_RELAY_PROGRAM)},
        {QStringLiteral("rooms"), QStringLiteral("Rooms."), QStringLiteral("n"), QStringLiteral("200")},
        {QStringLiteral("members"), QStringLiteral("Sockets per room (lead and pupils)."), QStringLiteral("n"),
         QStringLiteral("31")},
        {QStringLiteral("quizzes"), QStringLiteral("Live quizzes beside the rooms."), QStringLiteral("n"),
         QStringLiteral("10")},
        {QStringLiteral("quiz-pupils"), QStringLiteral("Pupils per quiz."), QStringLiteral("n"), QStringLiteral("30")},
        {QStringLiteral("seconds"), QStringLiteral("Length of the load window."), QStringLiteral("s"),
         QStringLiteral("60")},
        {QStringLiteral("threads"), QStringLiteral("Client threads."), QStringLiteral("n"), QString()},
        {QStringLiteral("round-ms"), QStringLiteral("Length of one round."), QStringLiteral("ms"),
         QStringLiteral("3000")},
        {QStringLiteral("smoke"), QStringLiteral("A short run: 3 rooms of 5 and 2 quizzes of 5 for 6 s.")},
        {QStringLiteral("relays"),
         QStringLiteral("Relays sharing one Redis (each room on one, its members on all); one is killed mid-game."),
         QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("redis-server"), QStringLiteral("The redis-server program (for --relays above 1)."),
         QStringLiteral("path"), QStringLiteral("redis-server")},
        {QStringLiteral("relay-cores"),
         QStringLiteral("Cores each relay is pinned to, the clients on the others (default 2 for one relay, "
                        "0: none, for several)."),
         QStringLiteral("n")},
        {QStringLiteral("reference-rooms"),
         QStringLiteral("First run the same load with this many rooms, and hold the CPU per frame to its figure."),
         QStringLiteral("n")},
    });
    // Ends the program itself on --help or an unknown option, so the code below sees only known
    // ones.
    parser.process(app);

    // Everything the rooms and quizzes need is put into the plan before the first of them is
    // created further down.
    LoadPlan plan;
    plan.rooms = parser.value(QStringLiteral("rooms")).toInt();
    plan.members = parser.value(QStringLiteral("members")).toInt();
    plan.seconds = parser.value(QStringLiteral("seconds")).toInt();
    plan.roundMs = parser.value(QStringLiteral("round-ms")).toInt();
    plan.quizzes = std::max(0, parser.value(QStringLiteral("quizzes")).toInt());
    // Text that is not a number reads as 0, which the clamp turns into 1 pupil.
    plan.quizPupils = std::clamp(parser.value(QStringLiteral("quiz-pupils")).toInt(), 1, 60);
    QStringList relayOptions;
    // Comes after the options are read, so these figures win over --rooms, --members, --seconds
    // and the like given on the same command line.
    if (parser.isSet(QStringLiteral("smoke"))) {
        // Little traffic in a few seconds: a lower send-buffer bound shows the drop.
        relayOptions << QStringLiteral("--send-buffer-kib") << QStringLiteral("32");
        plan.rooms = 3;
        plan.members = 5;
        plan.seconds = 6;
        plan.roundMs = 600;
        plan.dropShare = 0.25;
        plan.quizzes = 2;
        plan.quizPupils = 5;
        plan.quizAnswerMs = 300;
        plan.quizGapMs = 400;
        // Several relays: the failover phase follows the steady state.
        if (parser.value(QStringLiteral("relays")).toInt() > 1) plan.seconds = 4;
    }
    // Taken before any pinning, because the pinning below narrows this thread's own set while the
    // relays' shares are still cut from the full list.
    const std::vector<int> cpus = allowedCpus();
    const int cores = int(cpus.size());
    // By default half the allowed CPUs, between 1 and 4: 6 CPUs give 3 threads, 16 give 4. There
    // is no use in more threads than rooms, as each room lives on one.
    int threads = parser.isSet(QStringLiteral("threads")) ? parser.value(QStringLiteral("threads")).toInt()
                                                          : std::clamp(cores / 2, 1, 4);
    threads = std::clamp(threads, 1, plan.rooms);
    if (plan.rooms < 2 || plan.members < 3 || plan.seconds < 2) {
        std::fprintf(stderr, "need at least 2 rooms of 3 for 2 s\n");
        return 2;
    }
    const rlim_t openFiles = raiseOpenFileLimit();

    // The reference run: this program again, with fewer rooms and otherwise the same.
    double referenceUsPerFrame = -1;
    const int referenceRooms = parser.value(QStringLiteral("reference-rooms")).toInt();
    if (referenceRooms > 0) {
        // The child gets this run's own options with the room count exchanged. Taking
        // --reference-rooms out is what keeps it from starting a reference run of its own.
        QStringList arguments = QCoreApplication::arguments().mid(1);
        // An option may be two entries ("--rooms 200") or one ("--rooms=200"). After a removal the
        // next entry slides into place i, so i steps back for the loop to look at it.
        for (int i = 0; i < arguments.size(); ++i) {
            if (arguments[i] == QLatin1String("--reference-rooms") || arguments[i] == QLatin1String("--rooms")) {
                arguments.remove(i, 2);
                --i;
            } else if (arguments[i].startsWith(QLatin1String("--reference-rooms=")) ||
                       arguments[i].startsWith(QLatin1String("--rooms="))) {
                arguments.remove(i--);
            }
        }
        arguments << QStringLiteral("--rooms") << QString::number(referenceRooms);
        // Runs to its end before this process pins itself or starts a relay, so the two loads do
        // not compete and the child inherits the full set of CPUs. Its standard output is
        // collected for the figure below, its errors go straight through, and there is no time
        // limit.
        QProcess reference;
        reference.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reference.start(QCoreApplication::applicationFilePath(), arguments);
        reference.waitForFinished(-1);
        const QByteArray out = reference.readAllStandardOutput();
        std::printf("reference run, %d rooms:\n%s\n", referenceRooms, out.constData());
        // Reads the figure out of the child's printed report, so the label and unit here must stay
        // the same as in the printf further down. The goal lines hold the same words but no number
        // right after them, so they do not match.
        const auto match = QRegularExpression(QStringLiteral("CPU per delivered frame\\s+([0-9.]+) us"))
                               .match(QString::fromUtf8(out));
        if (match.hasMatch()) referenceUsPerFrame = match.captured(1).toDouble();
    }

    const int relayCountAsked = std::clamp(parser.value(QStringLiteral("relays")).toInt(), 1, 8);
    // Each relay on cores of its own, the clients on the rest, when the machine has enough.
    int relayCores = parser.isSet(QStringLiteral("relay-cores")) ? parser.value(QStringLiteral("relay-cores")).toInt()
                     : relayCountAsked == 1                      ? 2
                                                                 : 0;
    // At least two CPUs must be left for the clients, or nothing is pinned. With 8 CPUs and 2 per
    // relay, 3 relays need 6 + 2 = 8 and are pinned; 4 would need 10 and are not.
    if (relayCores > 0 && relayCores * relayCountAsked + 2 > cores) relayCores = 0;
    if (relayCores > 0) {
        // The relays take the front of the list and the clients get what follows: with 8 CPUs and
        // one relay on 2, positions 2 to 7.
        const cpu_set_t clients = cpuRange(cpus, relayCores * relayCountAsked, cores - relayCores * relayCountAsked);
        // Applies to the calling thread and is inherited by what it starts later, so it has to
        // come before the worker threads. Redis inherits it too, while each relay sets its own
        // mask.
        sched_setaffinity(0, sizeof clients, &clients);
    }

    const int relayCount = relayCountAsked;
    // Several relays: a Redis of our own on a free port, in a temporary folder, with no persistence.
    QTemporaryDir redisFolder;
    // Declared after its folder, so on return the process object goes first, killing a server that
    // still runs, and the folder is removed after that.
    QProcess redis;
    int redisPort = 0;
    // These two go to the relays as options and also set the length of the failover phase and the
    // limits of two goals, so all of them must use the same values.
    const std::int64_t expirySeconds = parser.isSet(QStringLiteral("smoke")) ? 2 : 30;
    const std::int64_t refreshSeconds = parser.isSet(QStringLiteral("smoke")) ? 1 : 10;
    if (relayCount > 1) {
        // Port 0 lets the system choose a free port. The probe has to be closed before Redis can
        // bind to the same one.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        redisPort = probe.serverPort();
        probe.close();
        QString program = QStandardPaths::findExecutable(parser.value(QStringLiteral("redis-server")));
        // Not found on the search path: the name is tried as given, and the message below then
        // shows it.
        if (program.isEmpty()) program = parser.value(QStringLiteral("redis-server"));
        redis.start(program, {QStringLiteral("--port"), QString::number(redisPort), QStringLiteral("--bind"),
                              QStringLiteral("127.0.0.1"), QStringLiteral("--save"), QString(),
                              QStringLiteral("--appendonly"), QStringLiteral("no"), QStringLiteral("--dir"),
                              redisFolder.path()});
        if (!redis.waitForStarted(10'000)) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
            return 2;
        }
        QElapsedTimer up;
        up.start();
        bool listening = false;
        // A started process is not yet a listening one, so connections are tried until one
        // succeeds. A refused attempt returns early; 200 ms is only the longest a single attempt
        // may take.
        while (!listening && up.elapsed() < 10'000) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(redisPort));
            listening = socket.waitForConnected(200);
        }
        if (!listening) {
            std::fprintf(stderr, "redis-server did not listen\n");
            return 2;
        }
    }

    // The relays, each in a process of its own. Each prints its port on its first log line.
    struct RelayProcess {
        QProcess process;
        QByteArray log;
        quint16 port = 0;
    };
    // Held through pointers, so each record keeps its address while the vector grows: the log
    // handler below keeps a raw pointer to its relay.
    std::vector<std::unique_ptr<RelayProcess>> relays;
    QProcess help;
    // Asks the program which options it knows, so that --relay can also name one that has no
    // connection cap and would not accept the option.
    help.start(parser.value(QStringLiteral("relay")), {QStringLiteral("--help")});
    help.waitForFinished(10'000);
    const bool capsConnections = help.readAllStandardOutput().contains("--max-connections-per-address");
    QElapsedTimer sinceStart;
    // Stays negative until a relay logs that a client stopped reading; only the first such message
    // is timed.
    qint64 stalledDroppedAtMs = -1;
    for (int r = 0; r < relayCount; ++r) {
        relays.push_back(std::make_unique<RelayProcess>());
        RelayProcess* raw = relays.back().get();
        // Called whenever a relay writes to its log. The port is looked for in the whole log so
        // far, because a line may arrive split over two chunks.
        QObject::connect(&raw->process, &QProcess::readyReadStandardError, [&, raw] {
            const QByteArray chunk = raw->process.readAllStandardError();
            raw->log += chunk;
            if (raw->port == 0) {
                const auto match = QRegularExpression(QStringLiteral("listening on ws://127\\.0\\.0\\.1:(\\d+)"))
                                       .match(QString::fromUtf8(raw->log));
                if (match.hasMatch()) raw->port = quint16(match.captured(1).toUInt());
            }
            if (stalledDroppedAtMs < 0 && chunk.contains("stopped reading")) stalledDroppedAtMs = sinceStart.elapsed();
        });
        // Port 0 again, so relays cannot collide, and the real port has to be learned from the
        // log. The seats leave 8 spare beyond the room's own members, one of which the pupil that
        // never reads takes: 31 members give 39 seats.
        QStringList options{QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                            QStringLiteral("0"), QStringLiteral("--join-limit"), QStringLiteral("1000000"),
                            QStringLiteral("--max-seats"), QString::number(plan.members + 8)};
        // Every member comes from 127.0.0.1 (a relay without connection caps takes no such option).
        if (capsConnections) options << QStringLiteral("--max-connections-per-address") << QStringLiteral("10000000");
        // Each relay needs an id of its own in the shared Redis; relay r here is "relay-(r + 1)",
        // the same number the report prints.
        if (relayCount > 1) {
            options << QStringLiteral("--redis") << QStringLiteral("127.0.0.1:%1").arg(redisPort)
                    << QStringLiteral("--instance-id") << QStringLiteral("relay-%1").arg(r + 1)
                    << QStringLiteral("--registry-expiry") << QString::number(expirySeconds)
                    << QStringLiteral("--registry-refresh") << QString::number(refreshSeconds);
            // The kill phase checks that a lost relay's members are told and its codes freed: with a
            // store the others would take its rooms over instead (relay_restart_test checks that).
            options << QStringLiteral("--no-store");
        }
        if (relayCores > 0) {
            // Runs in the child between fork and exec, so the mask lands on the relay and not on
            // this process. Only simple calls belong here: no allocation, no locks, no Qt objects.
            // Captured by value; with 2 cores each, relay 1 gets positions 2 and 3.
            raw->process.setChildProcessModifier([r, relayCores, cpus] {
                const cpu_set_t own = cpuRange(cpus, r * relayCores, relayCores);
                sched_setaffinity(0, sizeof own, &own);
            });
        }
        raw->process.start(parser.value(QStringLiteral("relay")), options + relayOptions);
        if (!raw->process.waitForStarted(10'000)) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(parser.value(QStringLiteral("relay"))));
            return 2;
        }
        // The port is filled in by the log handler above, which runs from inside
        // waitForReadyRead() in the loop, without an event loop.
        QElapsedTimer wait;
        wait.start();
        while (raw->port == 0 && wait.elapsed() < 10'000) raw->process.waitForReadyRead(200);
        if (raw->port == 0) {
            std::fprintf(stderr, "the relay did not start listening:\n%s\n", raw->log.constData());
            return 2;
        }
        // The position in this list, in relays and in figures is the same r throughout, and "index
        // % relayCount" picks a relay from it.
        plan.urls.push_back(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(raw->port)));
    }
    if (relayCount > 1) {
        // Until each relay has its subscription, frames for the others' rooms would not reach them.
        QElapsedTimer wait;
        wait.start();
        // Two such lines are expected from each relay, hence the count instead of a plain search.
        const auto allConnected = [&] {
            for (const auto& r : relays) {
                if (r->log.count("registry: connected to Redis") < 2) return false;
            }
            return true;
        };
        while (!allConnected() && wait.elapsed() < 10'000) runFor(50);
        // A short extra pause after the last log line. The wait above gives up after 10 s, and the
        // run then goes on all the same.
        runFor(200);
    }
    plan.url = plan.urls[0];
    // Written by this thread and shared with the client threads through the plan, hence atomic; 0
    // means no relay has been killed. The plan points at these locals, so they must outlive the
    // rooms and the threads.
    std::atomic<std::int64_t> killedAtUs{0};
    plan.killedAtUs = &killedAtUs;
    std::atomic<int> phase{kFilling};
    plan.phase = &phase;
    // The last relay is the one to die. With 3 relays that is index 2, and its rooms are 2, 5, 8
    // and so on.
    if (relayCount > 1) plan.killedRelay = relayCount - 1;
    // Each relay's figures: memory through the run, CPU and run-queue wait at the phases' ends.
    struct RelayFigures {
        qint64 pid = 0;
        double rssStart = 0, rssSeated = 0, rssPeak = 0, rssAfter = 0;
        double ownStart = 0, ownAfter = 0;
        ProcessSpan atSteady, atFailover, atEnd;
    };
    std::vector<RelayFigures> figures(static_cast<std::size_t>(relayCount));
    for (int r = 0; r < relayCount; ++r) {
        figures[std::size_t(r)].pid = relays[std::size_t(r)]->process.processId();
        // The peak begins at the start value, and the timer further down only ever raises it.
        figures[std::size_t(r)].rssStart = figures[std::size_t(r)].rssPeak = rssMiB(figures[std::size_t(r)].pid);
        figures[std::size_t(r)].ownStart = ownMiB(figures[std::size_t(r)].pid);
    }
    // Turns false for the killed relay as soon as the kill time is set, which happens just before
    // the kill, so the memory of a process that is going away is not read.
    const auto alive = [&](int r) { return !(r == plan.killedRelay && killedAtUs.load() != 0); };
    const qint64 clientPid = QCoreApplication::applicationPid();

    // Rooms spread over the client threads; each thread has its own counters.
    std::vector<std::unique_ptr<QThread>> workers;
    std::vector<std::unique_ptr<LoadStats>> stats;
    // Each thread's counters are shared only by the rooms and quizzes that live on it, so they
    // need no lock. They may be added up only after the thread has been waited for.
    for (int t = 0; t < threads; ++t) {
        workers.push_back(std::make_unique<QThread>());
        stats.push_back(std::make_unique<LoadStats>());
        workers.back()->start();
    }
    std::vector<LoadRoom*> rooms;
    int readyRooms = 0;
    QString stalledRoomCode;
    std::vector<std::string> killedRoomCodes;  // the rooms that live on the relay that is killed
    for (int i = 0; i < plan.rooms; ++i) {
        // Created without a parent, since an object with one cannot move to another thread. Rooms
        // are dealt out in turn: with 2 threads, thread 0 gets rooms 0, 2, 4.
        auto* room = new LoadRoom(plan, i, *stats[i % threads], 1000u + unsigned(i));
        room->moveToThread(workers[i % threads].get());
        // The app as context object makes this run on the main thread's event loop although the
        // signal comes from a worker, so the counters and the code list need no lock.
        QObject::connect(room, &LoadRoom::ready, &app, [&](int index, const QString& code) {
            ++readyRooms;
            if (index == plan.stalledRoom) stalledRoomCode = code;
            if (index % relayCount == plan.killedRelay) killedRoomCodes.push_back(code.toStdString());
        });
        rooms.push_back(room);
        // Queued, so it runs on the thread the room was moved to. The connection above is made
        // first, so the ready signal cannot be missed.
        QMetaObject::invokeMethod(room, "start", Qt::QueuedConnection);
    }
    // The quizzes share the client threads with the rooms.
    std::vector<LoadQuiz*> quizzes;
    int readyQuizzes = 0;
    int endedQuizzes = 0;
    for (int i = 0; i < plan.quizzes; ++i) {
        // Quizzes are dealt to the threads the same way as rooms and count into the same
        // per-thread records.
        auto* quiz = new LoadQuiz(plan, i, *stats[i % threads], 5000u + unsigned(i));
        quiz->moveToThread(workers[i % threads].get());
        QObject::connect(quiz, &LoadQuiz::ready, &app, [&](int) { ++readyQuizzes; });
        QObject::connect(quiz, &LoadQuiz::ended, &app, [&](int) { ++endedQuizzes; });
        quizzes.push_back(quiz);
        QMetaObject::invokeMethod(quiz, "start", Qt::QueuedConnection);
    }
    sinceStart.start();
    // A thousand rooms take a while to fill on a busy machine.
    const int fillMs = std::max(60'000, plan.rooms * 150);
    // Allows 150 ms per room but at least 60 s: 200 rooms get 60 s and 1000 rooms get 150 s. It
    // ends as soon as all rooms and quizzes have reported ready.
    runFor(fillMs, [&] { return readyRooms >= plan.rooms && readyQuizzes >= plan.quizzes; });
    if (readyRooms < plan.rooms || readyQuizzes < plan.quizzes) {
        std::fprintf(stderr, "only %d of %d rooms and %d of %d quizzes filled within %d s\n", readyRooms, plan.rooms,
                     readyQuizzes, plan.quizzes, fillMs / 1000);
        // The exit below skips destructors and the flushing of output, so the child processes are
        // killed and the buffers written out by hand; otherwise the relays and Redis would run on.
        for (auto& r : relays) r->process.kill();
        redis.kill();
        std::fflush(nullptr);
        std::_Exit(2);  // the client threads are still busy with their rooms
    }
    const double setupSeconds = sinceStart.elapsed() / 1000.0;
    for (auto& f : figures) f.rssSeated = rssMiB(f.pid);

    // The pupil whose device never reads.
    quillon::relay::test::StalledClient stalled;
    // Connects to the relay that holds the room, by the same index % relayCount rule. The room's
    // code was stored by its ready handler, so this can come only after the filling.
    const bool stalledOpen =
        stalled.open(QStringLiteral("127.0.0.1"), relays[std::size_t(plan.stalledRoom % relayCount)]->port);
    stalled.sendText(encodeFrame({{"action", "join_classroom"},
                                  {"classroom_code", stalledRoomCode.toStdString()},
                                  {"nickname", "never-reads"},
                                  {"mascot_pack_id", "fox"}}));

    // The steady state.
    sinceStart.restart();
    // The first samples come before play begins, so the cost of filling the rooms stays out of the
    // steady state's figures.
    for (auto& f : figures) f.atSteady = sample(f.pid);
    const ProcessSpan clientAtSteady = sample(clientPid);
    // Set before the calls below are queued, so a room that starts to play already finds the
    // steady phase.
    phase = kSteady;
    for (LoadRoom* room : rooms) QMetaObject::invokeMethod(room, "beginPlay", Qt::QueuedConnection);
    for (LoadQuiz* quiz : quizzes) QMetaObject::invokeMethod(quiz, "beginPlay", Qt::QueuedConnection);
    QTimer memory;
    // Fires only while this thread is inside runFor(). Every 500 ms it raises the peak of each
    // relay that is still alive, so a shorter spike can go unseen.
    QObject::connect(&memory, &QTimer::timeout, [&] {
        for (int r = 0; r < relayCount; ++r) {
            if (alive(r)) figures[std::size_t(r)].rssPeak = std::max(figures[std::size_t(r)].rssPeak, rssMiB(figures[std::size_t(r)].pid));
        }
    });
    memory.start(500);
    // 500 ms per second of the window is its middle: with 60 s, the room closes after 30 s, while
    // the others are still playing.
    QTimer::singleShot(plan.seconds * 500,
                       [&] { QMetaObject::invokeMethod(rooms[plan.closingRoom], "closeNow", Qt::QueuedConnection); });
    runFor(plan.seconds * 1000);
    const double steadySeconds = sinceStart.elapsed() / 1000.0;
    // Ends the steady span and starts the failover span, so it is taken before the kill, while
    // every relay still has its entry in /proc. With a single relay it is just the end of the
    // steady state.
    for (auto& f : figures) f.atFailover = sample(f.pid);
    const ProcessSpan clientAtFailover = sample(clientPid);

    // The failover: one relay dies without a word (SIGKILL); the phase lasts
    // until its codes have expired and the others have told its members.
    double failoverSeconds = 0;
    if (plan.killedRelay >= 0) {
        sinceStart.restart();
        phase = kFailover;
        // Set before the kill, so a client that sees its connection drop already finds the time to
        // measure from.
        killedAtUs = nowUs();
        relays[std::size_t(plan.killedRelay)]->process.kill();
        // Expiry, one refresh period and 2 s to spare: 30 + 10 + 2 = 42 s, or 2 + 1 + 2 = 5 s in a
        // smoke run.
        runFor(int((expirySeconds + refreshSeconds) * 1000 + 2000));
        failoverSeconds = sinceStart.elapsed() / 1000.0;
    }
    for (int r = 0; r < relayCount; ++r) {
        // The killed relay has no process left to sample and would read as zero. Its last good
        // sample is used instead, which makes its failover span zero rather than negative.
        figures[std::size_t(r)].atEnd = alive(r) ? sample(figures[std::size_t(r)].pid) : figures[std::size_t(r)].atFailover;
    }
    const ProcessSpan clientAtEnd = sample(clientPid);
    phase = kClosing;
    // Quizzes still running end now, and their final rankings are checked.
    for (LoadQuiz* quiz : quizzes) QMetaObject::invokeMethod(quiz, "finish", Qt::QueuedConnection);
    // Ends early once every quiz has reported its end, counted by the handler connected when it
    // was created. After 10 s the run goes on, and the goals below show any quiz that is still
    // open.
    runFor(10'000, [&] { return endedQuizzes >= plan.quizzes; });

    // Whether the killed relay's codes are free again (the window outlasts its expiry).
    std::uint64_t killedCodesHeld = 0;
    // Taken before Redis is asked, so it is not longer than the time the codes really had to
    // expire. The goal on them needs this to exceed the expiry.
    const double sinceKillS = killedAtUs.load() ? (nowUs() - killedAtUs.load()) / 1e6 : 0;
    if (plan.killedRelay >= 0) {
        redisContext* context = redisConnect("127.0.0.1", redisPort);
        for (const std::string& code : killedRoomCodes) {
            const std::string key = "quillon:room:" + code;
            // EXISTS answers 1 for a key that is there and 0 for one that is not.
            auto* reply = context && !context->err
                              ? static_cast<redisReply*>(redisCommand(context, "EXISTS %s", key.c_str()))
                              : nullptr;
            // Anything but a clear 0 counts as held, including a failed connection or an error
            // reply, so a Redis that cannot be asked does not pass for one whose codes are free.
            if (!reply || reply->type != REDIS_REPLY_INTEGER || reply->integer != 0) ++killedCodesHeld;
            if (reply) freeReplyObject(reply);
        }
        if (context) redisFree(context);
    }
    std::uint64_t killedRoomLinkedMembers = 0;
    for (int r = 0; r < plan.rooms; ++r) {
        if (r % relayCount != plan.killedRelay) continue;
        // Works out how many members ought to be told, with member m of room r taken to sit on
        // relay (r + m) % relayCount. With 2 relays, relay 1 killed and 31 members, room 1 has its
        // 15 odd-numbered members on relay 0, so 15 are counted.
        for (int m = 0; m < plan.members; ++m) killedRoomLinkedMembers += (r + m) % relayCount != plan.killedRelay;
    }
    // Every room closes; memory is read once the relays have let go of them.
    for (LoadRoom* room : rooms) QMetaObject::invokeMethod(room, "shutDown", Qt::QueuedConnection);
    for (LoadQuiz* quiz : quizzes) QMetaObject::invokeMethod(quiz, "shutDown", Qt::QueuedConnection);
    // The client that never reads is in a room as well, so its socket has to go before memory is
    // read.
    stalled.socket().abort();
    // Time for the relays to let go of what they held before the figures for "after the load" are
    // read.
    const int settleSeconds = parser.isSet(QStringLiteral("smoke")) ? 4 : 30;
    runFor(settleSeconds * 1000);
    memory.stop();
    for (int r = 0; r < relayCount; ++r) {
        if (!alive(r)) continue;
        figures[std::size_t(r)].rssAfter = rssMiB(figures[std::size_t(r)].pid);
        figures[std::size_t(r)].ownAfter = ownMiB(figures[std::size_t(r)].pid);
    }
    // The objects belong to the worker threads, so their deletion is queued there and not done
    // from this one.
    for (LoadRoom* room : rooms) QMetaObject::invokeMethod(room, "deleteLater", Qt::QueuedConnection);
    for (LoadQuiz* quiz : quizzes) QMetaObject::invokeMethod(quiz, "deleteLater", Qt::QueuedConnection);
    // Once wait() returns, nothing writes to that thread's counters any more; the totals below
    // depend on this.
    for (auto& w : workers) {
        w->quit();
        w->wait();
    }
    // All are asked to stop before the first is waited for, so they shut down side by side. Redis
    // goes last, after the relays that use it.
    for (auto& r : relays) r->process.terminate();
    for (auto& r : relays) r->process.waitForFinished(5000);
    if (relayCount > 1) {
        redis.kill();
        redis.waitForFinished(5000);
    }

    LoadStats total;
    // Gathers the per-thread records into one. The percentiles have to be taken from the joined
    // lists, since those of single threads cannot be averaged into the right figure.
    for (const auto& s : stats) total.add(*s);
    const double p99 = percentileMs(total.latencyUs, 0.99);
    const double stalledP99 = percentileMs(total.stalledRoomLatencyUs, 0.99);
    const double quizP50 = percentileMs(total.quizPushLatencyUs, 0.50);
    const double quizP99 = percentileMs(total.quizPushLatencyUs, 0.99);

    std::printf(
        "relay load test: %d rooms x %d members (%d sockets), steady state %d s, %d client threads, %d cores, "
        "open-file limit %llu\n",
        plan.rooms, plan.members, plan.rooms * plan.members, plan.seconds, threads, cores,
        static_cast<unsigned long long>(openFiles));
    if (relayCores > 0) {
        std::printf("  pinned                     each relay to %d cores of its own, the clients to the other %d\n",
                    relayCores, cores - relayCores * relayCount);
    }
    if (relayCount > 1) {
        std::printf("  relays                     %d on one Redis (expiry %lld s, refresh %lld s)\n", relayCount,
                    (long long)expirySeconds, (long long)refreshSeconds);
    }
    std::printf("  rooms filled in            %.2f s\n", setupSeconds);
    std::printf("  frames sent / received     %llu / %llu (%.0f / %.0f per s)\n", (unsigned long long)total.framesSent,
                (unsigned long long)total.framesReceived, total.framesSent / double(plan.seconds),
                total.framesReceived / double(plan.seconds));
    std::printf("  games ended                %llu\n", (unsigned long long)total.gamesEnded);
    std::printf("  round frames received      %llu, missing %llu, twice %llu\n",
                (unsigned long long)total.roundReceived, (unsigned long long)total.roundMissing,
                (unsigned long long)total.roundDuplicates);
    std::printf("  progress frames received   %llu\n", (unsigned long long)total.progressReceived);
    std::printf("  wrong \"from\"               %llu\n", (unsigned long long)total.wrongFrom);
    std::printf("  frames from another room   %llu\n", (unsigned long long)total.crossRoom);
    std::printf("  final scores checked       %llu, wrong %llu\n", (unsigned long long)total.scoreChecks,
                (unsigned long long)total.scoreMismatches);
    std::printf("  drops / re-joins           %llu / %llu, score after re-join wrong %llu of %llu\n",
                (unsigned long long)total.drops, (unsigned long long)total.rejoins,
                (unsigned long long)total.rejoinMismatches, (unsigned long long)total.rejoinChecks);
    std::printf("  room closed mid-game       %llu of %llu members told\n",
                (unsigned long long)total.closedRoomNotified, (unsigned long long)total.closedRoomMembers);
    // Each phase's latency beside what the relays and the clients used in it.
    double steadyRelayCpu = 0;
    // Adds up all relays, including the one killed later, since it was still running throughout
    // this span.
    for (const auto& f : figures) steadyRelayCpu += (f.atFailover - f.atSteady).cpu;
    // Relay CPU time shared out over the frames the clients received: 6 s for 3,000,000 frames is
    // 2.00 us each. With no frames it is 0.
    const double usPerFrame =
        total.steadyFramesReceived ? 1e6 * steadyRelayCpu / double(total.steadyFramesReceived) : 0;
    // Scales the use to the length of the phase: 15 s of CPU in 60 s is 25 % of one core, and a
    // process with several threads can pass 100 %. A wait of 1.2 s in 60 s is 20 ms per second.
    const auto printUse = [&](const char* what, const ProcessSpan& used, double seconds) {
        std::printf("    %-24s CPU %.1f s (%.0f %% of one core), run-queue wait %.2f s (%.0f ms per s)\n", what,
                    used.cpu, 100.0 * used.cpu / seconds, used.wait, 1000.0 * used.wait / seconds);
    };
    const auto printLatency = [](const char* what, const std::vector<std::int32_t>& v) {
        std::printf("    %-24s p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu deliveries)\n", what, percentileMs(v, 0.50),
                    percentileMs(v, 0.99), maxMs(v), v.size());
    };
    std::printf("  steady state, %.1f s\n", steadySeconds);
    printLatency("fan-out latency", total.latencyUs);
    if (relayCount > 1) printLatency("fan-out, linked members", total.linkedLatencyUs);
    for (int r = 0; r < relayCount; ++r) {
        const auto& f = figures[std::size_t(r)];
        printUse(qPrintable(QStringLiteral("relay %1").arg(r + 1)), f.atFailover - f.atSteady, steadySeconds);
    }
    printUse("clients", clientAtFailover - clientAtSteady, steadySeconds);
    // A reference run's output is searched for this label followed by a number and "us", so a
    // change here needs the same change in the pattern above. The two decimals are all the
    // precision the comparison gets.
    std::printf("    %-24s %.2f us (%llu frames delivered, %.0f per s)\n", "CPU per delivered frame", usPerFrame,
                (unsigned long long)total.steadyFramesReceived, total.steadyFramesReceived / steadySeconds);
    if (referenceUsPerFrame >= 0) {
        std::printf("    %-24s %.2f us at %d rooms: %.2f times\n", "reference", referenceUsPerFrame, referenceRooms,
                    referenceUsPerFrame > 0 ? usPerFrame / referenceUsPerFrame : 0);
    }
    if (relayCount > 1) {
        std::printf("  failover, %.1f s after relay %d was killed\n", failoverSeconds, plan.killedRelay + 1);
        printLatency("fan-out latency", total.failoverLatencyUs);
        printLatency("fan-out, linked members", total.failoverLinkedLatencyUs);
        for (int r = 0; r < relayCount; ++r) {
            // The killed relay is left out, as it used nothing in this phase.
            if (r == plan.killedRelay) continue;
            const auto& f = figures[std::size_t(r)];
            printUse(qPrintable(QStringLiteral("relay %1").arg(r + 1)), f.atEnd - f.atFailover, failoverSeconds);
        }
        printUse("clients", clientAtEnd - clientAtFailover, failoverSeconds);
        // The first number is what the members reported, the second what the layout of rooms over
        // relays says it should be; a goal below needs them to be equal.
        std::printf("  relay %d killed             %llu of %llu linked members of its %zu rooms told, the last after "
                    "%.2f s; %llu of its codes still held %.1f s after\n",
                    plan.killedRelay + 1, (unsigned long long)total.killedRoomTold,
                    (unsigned long long)killedRoomLinkedMembers, killedRoomCodes.size(),
                    total.killedRoomToldMaxUs / 1e6, (unsigned long long)killedCodesHeld, sinceKillS);
        std::printf("  members moved off it       %llu (re-joined through another relay)\n",
                    (unsigned long long)total.movedMembers);
    }
    // The text from qPrintable() lives only until the end of this call, so it must not be kept in
    // a pointer for later.
    std::printf(
        "  room with the non-reader   p99 %.2f ms; non-reader %s\n", stalledP99,
        !stalledOpen ? "could not connect"
        : stalledDroppedAtMs < 0
            ? "not dropped"
            : qPrintable(QStringLiteral("dropped %1 s into the load").arg(stalledDroppedAtMs / 1000.0, 0, 'f', 1)));
    bool memoryBack = true;
    for (int r = 0; r < relayCount; ++r) {
        const auto& f = figures[std::size_t(r)];
        if (!alive(r)) {
            std::printf("  relay %d memory (RSS)       start %.1f MiB, seated %.1f MiB, peak %.1f MiB (killed)\n", r + 1,
                        f.rssStart, f.rssSeated, f.rssPeak);
            continue;
        }
        std::printf("  relay %d memory (RSS)       start %.1f MiB, seated %.1f MiB, peak %.1f MiB, %d s after the "
                    "load %.1f MiB\n",
                    r + 1, f.rssStart, f.rssSeated, f.rssPeak, settleSeconds, f.rssAfter);
        std::printf("  relay %d own memory        start %.1f MiB, %d s after the load %.1f MiB (RSS less the program's "
                    "and libraries' pages)\n",
                    r + 1, f.ownStart, settleSeconds, f.ownAfter);
        // One relay over the bound is enough to fail it: from 20 MiB at the start, up to 24 MiB is
        // accepted. A killed relay has already been skipped.
        memoryBack = memoryBack && f.rssAfter <= 1.2 * f.rssStart;
    }
    std::printf("  quizzes                    %d x %d pupils, %llu questions pushed, %d of %d ended\n", plan.quizzes,
                plan.quizPupils, (unsigned long long)total.quizQuestions, endedQuizzes, plan.quizzes);
    std::printf("  push_q to last member      p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu pushes; each member p99 %.2f ms)\n",
                quizP50, quizP99, maxMs(total.quizPushLatencyUs), total.quizPushLatencyUs.size(),
                percentileMs(total.quizStateLatencyUs, 0.99));
    std::printf("  quiz answers / acks        %llu / %llu, twice or unasked %llu, wrong %llu\n",
                (unsigned long long)total.quizAnswers, (unsigned long long)total.quizAcks,
                (unsigned long long)total.quizAckDuplicates, (unsigned long long)total.quizAckWrong);
    std::printf("  swaps                      %llu, wrong %llu; right option seen early %llu\n",
                (unsigned long long)total.quizSwaps, (unsigned long long)total.quizSwapWrong,
                (unsigned long long)total.quizLeaks);
    std::printf("  final quiz rankings        %llu checked, wrong %llu\n", (unsigned long long)total.quizFinalChecks,
                (unsigned long long)total.quizFinalWrong);
    std::printf("  refused requests           %llu\n", (unsigned long long)total.refusals);
    for (const auto& s : total.refusalSamples) std::printf("    %s\n", s.c_str());

    // A smoke run is too short and too small for the speed and memory goals:
    // it checks that the relay does the right thing and prints the rest.
    const bool smoke = parser.isSet(QStringLiteral("smoke"));
    // A goal that does not apply is not printed at all. One that is not about correctness is still
    // printed in a smoke run but cannot fail it.
    struct Goal {
        const char* name;
        bool met;
        bool correctness = true;
        bool applies = true;  // the goals of several relays apply only to a run with several
    };
    // Several goals also ask for a count above zero, because a run in which nothing was received
    // or checked would otherwise have no errors and pass. The quiz goals hold by themselves when
    // no quizzes were asked for.
    const Goal goals[] = {
        {"every member gets each round frame once with the right \"from\"",
         total.roundReceived > 0 && total.roundMissing == 0 && total.roundDuplicates == 0 && total.wrongFrom == 0},
        {"nothing crosses rooms", total.crossRoom == 0},
        {"final scores equal the sums of the clamped deltas",
         total.scoreChecks > 0 && total.scoreMismatches == 0 && total.rejoinMismatches == 0},
        {"p99 fan-out latency under 20 ms", p99 < 20.0, false},
        {"CPU per delivered frame at most 3 us", usPerFrame <= 3.0, false},
        {"CPU per delivered frame within 10 % of the reference run's",
         referenceUsPerFrame > 0 && usPerFrame <= 1.1 * referenceUsPerFrame, false, referenceRooms > 0},
        {"every relay's memory within 20 % of its start after the load", memoryBack, false},
        {"the non-reader is dropped and stalls nobody", stalledDroppedAtMs >= 0 && stalledP99 < 20.0, false},
        {"the closed room told every member", total.closedRoomNotified == total.closedRoomMembers},
        {"every quiz answer acknowledged once, as the answers make it",
         plan.quizzes == 0 || (total.quizAnswers > 0 && total.quizAcks == total.quizAnswers &&
                               total.quizAckDuplicates == 0 && total.quizAckWrong == 0 && total.quizLeaks == 0)},
        {"final quiz scores as the answers and swaps make them",
         plan.quizzes == 0 || (endedQuizzes == plan.quizzes && total.quizFinalChecks == std::uint64_t(plan.quizzes) &&
                               total.quizFinalWrong == 0 && total.quizSwapWrong == 0)},
        {"p99 from push_q to the last member's state under 20 ms", plan.quizzes == 0 || quizP99 < 20.0, false},
        {"p99 fan-out to members linked through another relay under 40 ms",
         percentileMs(total.linkedLatencyUs, 0.99) < 40.0, false, relayCount > 1},
        {"the killed relay's linked members told within the expiry plus one period",
         total.killedRoomTold == killedRoomLinkedMembers &&
             total.killedRoomToldMaxUs <= (expirySeconds + refreshSeconds) * 1'000'000,
         true, plan.killedRelay >= 0},
        {"the killed relay's codes free after the expiry",
         killedCodesHeld == 0 && sinceKillS > double(expirySeconds), true, plan.killedRelay >= 0},
    };
    bool all = true;
    for (const auto& g : goals) {
        if (!g.applies) continue;
        // A p99 of 25 ms is "MISSED" in a full run and makes the program return 1; in a smoke run
        // it prints "not met in a smoke run" and the result stays 0. A missed correctness goal
        // counts in both.
        const bool counts = g.correctness || !smoke;
        std::printf("  [%s] %s\n", g.met ? "met" : counts ? "MISSED" : "not met in a smoke run", g.name);
        all = all && (g.met || !counts);
    }
    return all ? 0 : 1;
}
