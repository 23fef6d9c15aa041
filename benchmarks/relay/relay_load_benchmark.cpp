// Load test of quillon-relay: starts the relay as a process of its own on
// 127.0.0.1, plays rooms of a lead and pupils and, beside them, live quizzes
// of a host and pupils against it from client threads in this process, and
// prints the figures and whether each goal was met.
// Run by hand (or with --smoke for a short check); loopback only.
//
//   relay_load_benchmark [--relay PATH] [--rooms 40] [--members 31] [--quizzes 10]
//                        [--quiz-pupils 30] [--seconds 60] [--threads N] [--round-ms 3000] [--smoke]

#include <sys/resource.h>
#include <unistd.h>

#include <hiredis/hiredis.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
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
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (clock.elapsed() >= ms || (done && done())) loop.quit();
    });
    tick.start(20);
    loop.exec();
}

double rssMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// User plus system CPU seconds the process has used.
double cpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return 0;
    return (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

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
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("relay"), QStringLiteral("The quillon-relay program."), QStringLiteral("path"),
         QStringLiteral(QUILLON_RELAY_PROGRAM)},
        {QStringLiteral("rooms"), QStringLiteral("Rooms."), QStringLiteral("n"), QStringLiteral("40")},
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
    });
    parser.process(app);

    LoadPlan plan;
    plan.rooms = parser.value(QStringLiteral("rooms")).toInt();
    plan.members = parser.value(QStringLiteral("members")).toInt();
    plan.seconds = parser.value(QStringLiteral("seconds")).toInt();
    plan.roundMs = parser.value(QStringLiteral("round-ms")).toInt();
    plan.quizzes = std::max(0, parser.value(QStringLiteral("quizzes")).toInt());
    plan.quizPupils = std::clamp(parser.value(QStringLiteral("quiz-pupils")).toInt(), 1, 60);
    QStringList relayOptions;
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
        // Several relays: long enough for the killed one's codes to expire.
        if (parser.value(QStringLiteral("relays")).toInt() > 1) plan.seconds = 9;
    }
    const int cores = int(std::thread::hardware_concurrency());
    int threads = parser.isSet(QStringLiteral("threads")) ? parser.value(QStringLiteral("threads")).toInt()
                                                          : std::clamp(cores / 2, 1, 4);
    threads = std::clamp(threads, 1, plan.rooms);
    if (plan.rooms < 2 || plan.members < 3 || plan.seconds < 2) {
        std::fprintf(stderr, "need at least 2 rooms of 3 for 2 s\n");
        return 2;
    }
    const rlim_t openFiles = raiseOpenFileLimit();

    const int relayCount = std::clamp(parser.value(QStringLiteral("relays")).toInt(), 1, 8);
    // Several relays: a Redis of our own on a free port, in a temporary folder, with no persistence.
    QTemporaryDir redisFolder;
    QProcess redis;
    int redisPort = 0;
    const std::int64_t expirySeconds = parser.isSet(QStringLiteral("smoke")) ? 2 : 30;
    const std::int64_t refreshSeconds = parser.isSet(QStringLiteral("smoke")) ? 1 : 10;
    if (relayCount > 1) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        redisPort = probe.serverPort();
        probe.close();
        QString program = QStandardPaths::findExecutable(parser.value(QStringLiteral("redis-server")));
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
    std::vector<std::unique_ptr<RelayProcess>> relays;
    QElapsedTimer sinceStart;
    qint64 stalledDroppedAtMs = -1;
    for (int r = 0; r < relayCount; ++r) {
        relays.push_back(std::make_unique<RelayProcess>());
        RelayProcess* raw = relays.back().get();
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
        QStringList options{QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                            QStringLiteral("0"), QStringLiteral("--join-limit"), QStringLiteral("1000000"),
                            QStringLiteral("--max-seats"), QString::number(plan.members + 8)};
        if (relayCount > 1) {
            options << QStringLiteral("--redis") << QStringLiteral("127.0.0.1:%1").arg(redisPort)
                    << QStringLiteral("--instance-id") << QStringLiteral("relay-%1").arg(r + 1)
                    << QStringLiteral("--registry-expiry") << QString::number(expirySeconds)
                    << QStringLiteral("--registry-refresh") << QString::number(refreshSeconds);
        }
        raw->process.start(parser.value(QStringLiteral("relay")), options + relayOptions);
        if (!raw->process.waitForStarted(10'000)) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(parser.value(QStringLiteral("relay"))));
            return 2;
        }
        QElapsedTimer wait;
        wait.start();
        while (raw->port == 0 && wait.elapsed() < 10'000) raw->process.waitForReadyRead(200);
        if (raw->port == 0) {
            std::fprintf(stderr, "the relay did not start listening:\n%s\n", raw->log.constData());
            return 2;
        }
        plan.urls.push_back(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(raw->port)));
    }
    if (relayCount > 1) {
        // Until each relay has its subscription, frames for the others' rooms would not reach them.
        QElapsedTimer wait;
        wait.start();
        const auto allConnected = [&] {
            for (const auto& r : relays) {
                if (r->log.count("registry: connected to Redis") < 2) return false;
            }
            return true;
        };
        while (!allConnected() && wait.elapsed() < 10'000) runFor(50);
        runFor(200);
    }
    QProcess& relay = relays[0]->process;
    plan.url = plan.urls[0];
    std::atomic<std::int64_t> killedAtUs{0};
    plan.killedAtUs = &killedAtUs;
    if (relayCount > 1) plan.killedRelay = relayCount - 1;
    const double rssStart = rssMiB(relay.processId());
    double rssPeak = rssStart;

    // Rooms spread over the client threads; each thread has its own counters.
    std::vector<std::unique_ptr<QThread>> workers;
    std::vector<std::unique_ptr<LoadStats>> stats;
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
        auto* room = new LoadRoom(plan, i, *stats[i % threads], 1000u + unsigned(i));
        room->moveToThread(workers[i % threads].get());
        QObject::connect(room, &LoadRoom::ready, &app, [&](int index, const QString& code) {
            ++readyRooms;
            if (index == plan.stalledRoom) stalledRoomCode = code;
            if (index % relayCount == plan.killedRelay) killedRoomCodes.push_back(code.toStdString());
        });
        rooms.push_back(room);
        QMetaObject::invokeMethod(room, "start", Qt::QueuedConnection);
    }
    // The quizzes share the client threads with the rooms.
    std::vector<LoadQuiz*> quizzes;
    int readyQuizzes = 0;
    int endedQuizzes = 0;
    for (int i = 0; i < plan.quizzes; ++i) {
        auto* quiz = new LoadQuiz(plan, i, *stats[i % threads], 5000u + unsigned(i));
        quiz->moveToThread(workers[i % threads].get());
        QObject::connect(quiz, &LoadQuiz::ready, &app, [&](int) { ++readyQuizzes; });
        QObject::connect(quiz, &LoadQuiz::ended, &app, [&](int) { ++endedQuizzes; });
        quizzes.push_back(quiz);
        QMetaObject::invokeMethod(quiz, "start", Qt::QueuedConnection);
    }
    sinceStart.start();
    runFor(60'000, [&] { return readyRooms >= plan.rooms && readyQuizzes >= plan.quizzes; });
    if (readyRooms < plan.rooms || readyQuizzes < plan.quizzes) {
        std::fprintf(stderr, "only %d of %d rooms and %d of %d quizzes filled within 60 s\n", readyRooms, plan.rooms,
                     readyQuizzes, plan.quizzes);
        for (auto& r : relays) r->process.kill();
        redis.kill();
        return 2;
    }
    const double setupSeconds = sinceStart.elapsed() / 1000.0;
    const double rssSeated = rssMiB(relay.processId());

    // The pupil whose device never reads.
    quillon::relay::test::StalledClient stalled;
    const bool stalledOpen =
        stalled.open(QStringLiteral("127.0.0.1"), relays[std::size_t(plan.stalledRoom % relayCount)]->port);
    stalled.sendText(encodeFrame({{"action", "join_classroom"},
                                  {"classroom_code", stalledRoomCode.toStdString()},
                                  {"nickname", "never-reads"},
                                  {"mascot_pack_id", "fox"}}));

    sinceStart.restart();
    const double relayCpuStart = cpuSeconds(relay.processId());
    const double clientCpuStart = cpuSeconds(QCoreApplication::applicationPid());
    for (LoadRoom* room : rooms) QMetaObject::invokeMethod(room, "beginPlay", Qt::QueuedConnection);
    for (LoadQuiz* quiz : quizzes) QMetaObject::invokeMethod(quiz, "beginPlay", Qt::QueuedConnection);
    QTimer memory;
    QObject::connect(&memory, &QTimer::timeout, [&] { rssPeak = std::max(rssPeak, rssMiB(relay.processId())); });
    memory.start(500);
    QTimer::singleShot(plan.seconds * 500,
                       [&] { QMetaObject::invokeMethod(rooms[plan.closingRoom], "closeNow", Qt::QueuedConnection); });
    if (plan.killedRelay >= 0) {
        // A quarter into the load, one relay dies without a word (SIGKILL).
        QTimer::singleShot(plan.seconds * 250, [&] {
            killedAtUs = nowUs();
            relays[std::size_t(plan.killedRelay)]->process.kill();
        });
    }
    runFor(plan.seconds * 1000);
    if (plan.killedRelay >= 0) {
        // A window too short for the killed relay's codes to expire waits for them.
        const std::int64_t dueUs = killedAtUs.load() + (expirySeconds + refreshSeconds) * 1'000'000 + 1'000'000;
        runFor(int(std::max<std::int64_t>(0, (dueUs - nowUs()) / 1000)));
    }
    // Quizzes still running end now, and their final rankings are checked.
    for (LoadQuiz* quiz : quizzes) QMetaObject::invokeMethod(quiz, "finish", Qt::QueuedConnection);
    runFor(10'000, [&] { return endedQuizzes >= plan.quizzes; });

    // Whether the killed relay's codes are free again (the window outlasts its expiry).
    std::uint64_t killedCodesHeld = 0;
    const double sinceKillS = killedAtUs.load() ? (nowUs() - killedAtUs.load()) / 1e6 : 0;
    if (plan.killedRelay >= 0) {
        redisContext* context = redisConnect("127.0.0.1", redisPort);
        for (const std::string& code : killedRoomCodes) {
            const std::string key = "quillon:room:" + code;
            auto* reply = context && !context->err
                              ? static_cast<redisReply*>(redisCommand(context, "EXISTS %s", key.c_str()))
                              : nullptr;
            if (!reply || reply->type != REDIS_REPLY_INTEGER || reply->integer != 0) ++killedCodesHeld;
            if (reply) freeReplyObject(reply);
        }
        if (context) redisFree(context);
    }
    std::uint64_t killedRoomLinkedMembers = 0;
    for (int r = 0; r < plan.rooms; ++r) {
        if (r % relayCount != plan.killedRelay) continue;
        for (int m = 0; m < plan.members; ++m) killedRoomLinkedMembers += (r + m) % relayCount != plan.killedRelay;
    }
    const double relayCpu = cpuSeconds(relay.processId()) - relayCpuStart;
    const double clientCpu = cpuSeconds(QCoreApplication::applicationPid()) - clientCpuStart;
    // Every room closes; memory is read once the relay has let go of them.
    for (LoadRoom* room : rooms) QMetaObject::invokeMethod(room, "shutDown", Qt::QueuedConnection);
    for (LoadQuiz* quiz : quizzes) QMetaObject::invokeMethod(quiz, "shutDown", Qt::QueuedConnection);
    stalled.socket().abort();
    runFor(4000);
    memory.stop();
    const double rssAfter = rssMiB(relay.processId());
    for (LoadRoom* room : rooms) QMetaObject::invokeMethod(room, "deleteLater", Qt::QueuedConnection);
    for (LoadQuiz* quiz : quizzes) QMetaObject::invokeMethod(quiz, "deleteLater", Qt::QueuedConnection);
    for (auto& w : workers) {
        w->quit();
        w->wait();
    }
    for (auto& r : relays) r->process.terminate();
    for (auto& r : relays) r->process.waitForFinished(5000);
    if (relayCount > 1) {
        redis.kill();
        redis.waitForFinished(5000);
    }

    LoadStats total;
    for (const auto& s : stats) total.add(*s);
    const double p50 = percentileMs(total.latencyUs, 0.50), p99 = percentileMs(total.latencyUs, 0.99);
    const double stalledP99 = percentileMs(total.stalledRoomLatencyUs, 0.99);
    const double quizP50 = percentileMs(total.quizPushLatencyUs, 0.50);
    const double quizP99 = percentileMs(total.quizPushLatencyUs, 0.99);

    std::printf(
        "relay load test: %d rooms x %d members (%d sockets) for %d s, %d client threads, %d cores, open-file limit "
        "%llu\n",
        plan.rooms, plan.members, plan.rooms * plan.members, plan.seconds, threads, cores,
        static_cast<unsigned long long>(openFiles));
    if (relayCount > 1) {
        std::printf("  relays                     %d on one Redis (expiry %lld s, refresh %lld s); CPU and memory "
                    "below are relay 1's\n",
                    relayCount, (long long)expirySeconds, (long long)refreshSeconds);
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
    std::printf("  fan-out latency            p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu deliveries)\n", p50, p99,
                maxMs(total.latencyUs), total.latencyUs.size());
    if (relayCount > 1) {
        const double linkedP99 = percentileMs(total.linkedLatencyUs, 0.99);
        std::printf("  fan-out, linked members    p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu deliveries)\n",
                    percentileMs(total.linkedLatencyUs, 0.50), linkedP99, maxMs(total.linkedLatencyUs),
                    total.linkedLatencyUs.size());
        std::printf("  relay %d killed             %llu of %llu linked members of its %zu rooms told, the last after "
                    "%.2f s; %llu of its codes still held %.1f s after\n",
                    plan.killedRelay + 1, (unsigned long long)total.killedRoomTold,
                    (unsigned long long)killedRoomLinkedMembers, killedRoomCodes.size(),
                    total.killedRoomToldMaxUs / 1e6, (unsigned long long)killedCodesHeld, sinceKillS);
        std::printf("  members moved off it       %llu (re-joined through another relay)\n",
                    (unsigned long long)total.movedMembers);
    }
    std::printf(
        "  room with the non-reader   p99 %.2f ms; non-reader %s\n", stalledP99,
        !stalledOpen ? "could not connect"
        : stalledDroppedAtMs < 0
            ? "not dropped"
            : qPrintable(QStringLiteral("dropped %1 s into the load").arg(stalledDroppedAtMs / 1000.0, 0, 'f', 1)));
    std::printf("  CPU in the %d s             relay %.1f s (%.0f %% of one core), clients %.1f s\n", plan.seconds,
                relayCpu, 100.0 * relayCpu / plan.seconds, clientCpu);
    std::printf("  relay memory (RSS)         start %.1f MiB, seated %.1f MiB, peak %.1f MiB, after close %.1f MiB\n",
                rssStart, rssSeated, rssPeak, rssAfter);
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
    struct Goal {
        const char* name;
        bool met;
        bool correctness = true;
        bool applies = true;  // the goals of several relays apply only to a run with several
    };
    const Goal goals[] = {
        {"every member gets each round frame once with the right \"from\"",
         total.roundReceived > 0 && total.roundMissing == 0 && total.roundDuplicates == 0 && total.wrongFrom == 0},
        {"nothing crosses rooms", total.crossRoom == 0},
        {"final scores equal the sums of the clamped deltas",
         total.scoreChecks > 0 && total.scoreMismatches == 0 && total.rejoinMismatches == 0},
        {"p99 fan-out latency under 20 ms", p99 < 20.0, false},
        {"relay memory back near its start after the rooms close",
         rssAfter <= rssStart + std::max(8.0, 0.1 * (rssPeak - rssStart)), false},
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
        const bool counts = g.correctness || !smoke;
        std::printf("  [%s] %s\n", g.met ? "met" : counts ? "MISSED" : "not met in a smoke run", g.name);
        all = all && (g.met || !counts);
    }
    return all ? 0 : 1;
}
