// Round trips of a room game through quillon-relay: a lead and 30 pupils,
// each a room client with a round controller in this process, the relay in a
// process of its own on 127.0.0.1. Each round measures
//   round start   the lead's pushRound until every member's onRoundStart
//   progress      a pupil's broadcastProgress until every other member's onProgress
// and prints p50 and p99 of each beside the goal (p99 at most 25 ms).
// Loopback only; every wait is bounded and the relay is stopped at the end.
//
//   round_trip_benchmark [--relay PATH] [--pupils 30] [--rounds 500] [--smoke]

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/real_timer_source.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/custom_code/games/room/round_controller.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace quillon;
using Json = nlohmann::ordered_json;

namespace {

// The bound that report compares the 99th percentile with. Missing it changes the printed word
// only; main still returns 0.
constexpr double kGoalP99Ms = 25.0;
// The limit for one runUntil call, not for the whole run: each join, each round start and each
// progress note gets its own ten seconds.
constexpr int kWaitMs = 10'000;
// Added on top of the requested rounds, so 500 measured rounds means 510 played. The first ten run
// in full but leave no samples.
constexpr int kWarmUpRounds = 10;

// Runs the event loop until the condition holds or the wait runs out; answers the condition.
bool runUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
    // The condition is tested before the clock on each pass, so one that already holds returns at
    // once without handling events, and one that comes true in the last batch of events still
    // counts as success.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Drives the event loop until the coroutine is done, then takes its result, so waitFor has nothing
// left to wait for. An empty optional means the time ran out, which callers keep apart from an
// answer that reports an error. The task is taken by reference and must outlive the call.
template <class T>
std::optional<T> finish(QCoro::Task<T>& task) {
    if (!runUntil([&] { return task.isReady(); })) return std::nullopt;
    return QCoro::waitFor(task);
}

// Nearest-rank percentile, with nanoseconds in and milliseconds out. The vector is a copy because
// nth_element reorders it, and report reads the same samples twice.
double percentileMs(std::vector<qint64> nanos, double p) {
    if (nanos.empty()) return 0;
    // Adding 0.5 rounds to the nearest index. With 500 samples, p99 gives 0.99 * 499 + 0.5 =
    // 494.51, so index 494; with the 20 of a smoke run it gives 19.31, so index 19, the slowest
    // sample.
    const auto k = std::size_t(p * double(nanos.size() - 1) + 0.5);
    std::nth_element(nanos.begin(), nanos.begin() + std::ptrdiff_t(k), nanos.end());
    return double(nanos[k]) / 1e6;
}

void report(const char* what, const std::vector<qint64>& nanos) {
    const double p50 = percentileMs(nanos, 0.50), p99 = percentileMs(nanos, 0.99);
    std::printf("%-12s p50 %7.2f ms   p99 %7.2f ms   goal p99 <= %.0f ms: %s\n", what, p50, p99, kGoalP99Ms,
                p99 <= kGoalP99Ms ? "met" : "missed");
}

// One member of the room: its client, its controller, and what reached it this round.
struct Member {
    Member(const config::DeploymentSettings& deployment, TimerSource& timers)
        : room(std::make_unique<ClassroomSessionService>(timers, deployment)) {}
    // Declared before the controller, which is built on a reference to it: members are destroyed
    // in reverse order, so the controller goes first.
    std::unique_ptr<ClassroomSessionService> room;
    std::unique_ptr<RoundController> controller;
    // Starts at -1 so that round 0 is not taken as already seen. It needs no reset between rounds,
    // because each round waits for a new number.
    qint64 startedRound = -1;
    int notesThisRound = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("relay"), QStringLiteral("The relay program."), QStringLiteral("path"),
         QString::fromUtf8(QUILLON_RELAY_PROGRAM)},
        {QStringLiteral("pupils"), QStringLiteral("Pupils in the room (default 30)."), QStringLiteral("count"),
         QStringLiteral("30")},
        {QStringLiteral("rounds"), QStringLiteral("Rounds measured (default 500)."), QStringLiteral("count"),
         QStringLiteral("500")},
        {QStringLiteral("smoke"), QStringLiteral("A short run: 5 pupils, 20 rounds.")},
    });
    parser.process(app);
    const bool smoke = parser.isSet(QStringLiteral("smoke"));
    // Text that is not a number becomes 0 and is raised to 1. At least one pupil is needed, since
    // the sender is chosen with r % pupils.
    const int pupils = smoke ? 5 : std::clamp(parser.value(QStringLiteral("pupils")).toInt(), 1, 200);
    const int rounds = smoke ? 20 : std::clamp(parser.value(QStringLiteral("rounds")).toInt(), 1, 100'000);

    // The relay, in a process of its own. It prints its port on its first log line.
    QProcess relay;
    QByteArray relayLog;
    // Zero means not yet known. The stderr handler fills it in, so it changes only while Qt is
    // handling the process's events.
    quint16 port = 0;
    QObject::connect(&relay, &QProcess::readyReadStandardError, [&] {
        // Output can arrive in pieces, so the search runs over everything received so far. The
        // same text is printed if no port ever turns up.
        relayLog += relay.readAllStandardError();
        if (port != 0) return;
        const auto match =
            QRegularExpression(QStringLiteral("listening on ws://127\\.0\\.0\\.1:(\\d+)")).match(QString::fromUtf8(relayLog));
        if (match.hasMatch()) port = quint16(match.captured(1).toUInt());
    });
    relay.start(parser.value(QStringLiteral("relay")),
                {QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("0"),
                 QStringLiteral("--join-limit"), QStringLiteral("1000000"), QStringLiteral("--max-seats"),
                 QString::number(pupils + 8)});
    // Asks the relay to end, and kills it if it is still there after five seconds. Every return
    // after a successful start calls this first.
    const auto stopRelay = [&relay] {
        relay.terminate();
        if (!relay.waitForFinished(5000)) relay.kill();
        relay.waitForFinished(5000);
    };
    if (!relay.waitForStarted(10'000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(parser.value(QStringLiteral("relay"))));
        return 2;
    }
    if (!runUntil([&] { return port != 0; })) {
        std::fprintf(stderr, "the relay did not start listening:\n%s\n", relayLog.constData());
        stopRelay();
        return 2;
    }
    // Keep the relay's per-event log from filling the pipe.
    relay.setStandardErrorFile(QProcess::nullDevice());

    config::DeploymentSettings deployment;
    deployment.set(QStringLiteral("relayUrl"), QStringLiteral("ws://127.0.0.1:%1").arg(port));
    RealTimerSource timers;
    qSetMessagePattern(QString());
    // From here on Qt's messages are dropped, so the failures below are written with fprintf to
    // stay visible.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // the clients' send log

    // Each member has its own heap allocation, so the lead reference and the signal handlers'
    // references stay valid while the vector grows.
    std::vector<std::unique_ptr<Member>> members;
    members.push_back(std::make_unique<Member>(deployment, timers));
    Member& lead = *members[0];
    auto created = lead.room->createClassroom(QStringLiteral("Ms Chen"), std::nullopt, true, QStringLiteral("panda"),
                                              QStringLiteral("free"));
    const auto keys = finish(created);
    if (!keys || !keys->ok()) {
        std::fprintf(stderr, "the room could not be made\n");
        stopRelay();
        return 2;
    }
    for (int i = 0; i < pupils; ++i) {
        members.push_back(std::make_unique<Member>(deployment, timers));
        auto joined = members.back()->room->joinClassroom(std::nullopt, keys->value->classroomCode,
                                                          QStringLiteral("Pupil %1").arg(i + 1), QStringLiteral("fox"));
        // Each pupil's join is finished before the next begins, and the first failure ends the
        // run.
        const auto r = finish(joined);
        if (!r || !r->ok()) {
            std::fprintf(stderr, "pupil %d could not join: %s\n", i + 1, r ? qPrintable(r->error) : "no answer");
            stopRelay();
            return 2;
        }
    }
    lead.room->startGame(Json::object(), QStringLiteral("pinyin_rain"));
    // Every member's own copy of the state must show an active game and the full list. With 30
    // pupils, 31 members must each see 30 students, as the lead is not counted.
    const bool gameSeen = runUntil([&] {
        for (const auto& m : members) {
            const auto& s = m->room->lastState();
            if (!s || !s->currentGame.isActive() || s->students.size() != qsizetype(pupils)) return false;
        }
        return true;
    });
    if (!gameSeen) {
        std::fprintf(stderr, "the game did not reach every member\n");
        stopRelay();
        return 2;
    }

    for (std::size_t i = 0; i < members.size(); ++i) {
        Member& m = *members[i];
        // These must match the names used to create and join the room: index 1 is Pupil 1.
        const QString nickname = i == 0 ? QStringLiteral("Ms Chen") : QStringLiteral("Pupil %1").arg(i);
        m.controller =
            std::make_unique<RoundController>(i == 0, nickname, *m.room, rounds + kWarmUpRounds, timers);
        QObject::connect(m.controller.get(), &RoundController::onRoundStart, [&m](const RoundStartEvent& e) {
            m.startedRound = e.payload.value("round_index", qint64(-1));
        });
        QObject::connect(m.controller.get(), &RoundController::onProgress, [&m](const ProgressEvent&) {
            ++m.notesThisRound;
        });
    }

    std::vector<qint64> starts, notes;
    QElapsedTimer clock;
    const Json words = {{"words", {"大", "小", "上", "下", "人", "口"}}};
    for (int r = 0; r < rounds + kWarmUpRounds; ++r) {
        // The counts are cleared before anything is sent, because the wait below looks for exactly
        // one note in this round.
        for (auto& m : members) m->notesThisRound = 0;
        clock.start();
        lead.controller->pushRound(r, words);
        const bool started = runUntil([&] {
            return std::all_of(members.begin(), members.end(), [r](const auto& m) { return m->startedRound == r; });
        });
        const qint64 startNanos = clock.nsecsElapsed();

        // Pupils take turns and the lead never sends: with 30 pupils, round 0 uses member 1, round
        // 29 member 30, and round 30 member 1 again.
        Member& sender = *members[1 + std::size_t(r % pupils)];
        clock.start();
        sender.controller->broadcastProgress(QStringLiteral("found"), Json{{"zi", "大"}, {"round", r}});
        const bool noted = runUntil([&] {
            return std::all_of(members.begin(), members.end(),
                               [&sender](const auto& m) { return m.get() == &sender || m->notesThisRound == 1; });
        });
        const qint64 noteNanos = clock.nsecsElapsed();
        // Checked before the samples are stored, so a wait that timed out never enters the
        // figures. Warm-up rounds can fail the run too.
        if (!started || !noted) {
            std::fprintf(stderr, "round %d did not reach every member within %d ms\n", r, kWaitMs);
            stopRelay();
            return 1;
        }
        if (r < kWarmUpRounds) continue;
        starts.push_back(startNanos);
        notes.push_back(noteNanos);
    }

    std::printf("room round trips through quillon-relay on 127.0.0.1: a lead and %d pupils, %d rounds, %u cores\n",
                pupils, rounds, std::thread::hardware_concurrency());
    report("round start", starts);
    report("progress", notes);
    // All controllers go before any room disconnects, as they refer to the rooms; the relay is
    // stopped last.
    for (auto& m : members) m->controller.reset();
    for (auto& m : members) m->room->disconnect();
    stopRelay();
    return 0;
}
