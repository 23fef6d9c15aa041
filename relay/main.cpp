// quillon-relay: the classroom relay server. Runs until it is stopped.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include "relay/cluster/redis_relay_store.h"
#include "relay/cluster/relay_cluster.h"
#include "relay/server/file_relay_store.h"
#include "relay/server/join_rate_limiter.h"
#include "relay/server/quiz_service.h"
#include "relay/server/relay_log.h"
#include "relay/server/relay_persistence.h"
#include "relay/server/relay_server.h"
#include "relay/server/room_service.h"
#include "relay/server/secret_source.h"
#include "relay/server/system_relay_clock.h"

using namespace quillon::relay;

namespace {

// Leaves *out as it was when the option is absent, so the caller puts the default there first. It
// is also untouched on failure, after a message that names the option and its range.
bool readNumber(const QCommandLineParser& parser, const QString& name, qint64 low, qint64 high, qint64* out) {
    if (!parser.isSet(name)) return true;
    bool ok = false;
    // Text that is not a whole number, or one too large for 64 bits, clears ok. Both bounds belong
    // to the range: for --port, 0 and 65535 pass and 65536 is refused.
    const qint64 value = parser.value(name).toLongLong(&ok);
    if (!ok || value < low || value > high) {
        qCritical().noquote()
            << QStringLiteral("--%1 must be a whole number from %2 to %3").arg(name).arg(low).arg(high);
        return false;
    }
    *out = value;
    return true;
}

// "host:port" of Redis; false (with a message) when it is not one.
bool readRedisAddress(const QString& text, RedisEndpoint* out) {
    // The last colon parts host from port, so a host that holds colons itself stays whole:
    // "::1:6379" gives "::1" and 6379.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    // A colon at index 0 means an empty host, and -1 means no colon at all; both skip the parse
    // and leave ok false. "localhost:" gets as far as toInt, which fails on the empty text.
    const int port = colon > 0 ? text.mid(colon + 1).toInt(&ok) : 0;
    if (colon <= 0 || !ok || port < 1 || port > 65535) {
        qCritical().noquote() << "--redis must be host:port";
        return false;
    }
    // Written only once every check has passed, so a refused address leaves the endpoint
    // unchanged.
    out->host = text.left(colon).toStdString();
    out->port = port;
    return true;
}

// The password is read from a file, so that it never stands on a command line.
bool readPassword(const QString& path, std::string* out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << "cannot read the Redis password file" << path;
        return false;
    }
    // At most the first 4096 bytes count. Trimming drops the newline that editors put at the end
    // of a file, and with it any other white space at either end, so a password cannot begin or
    // end with a space.
    const QByteArray text = file.read(4096).trimmed();
    // A file of nothing but white space ends up here too, as does one whose read yields nothing.
    if (text.isEmpty()) {
        qCritical().noquote() << "the Redis password file" << path << "is empty";
        return false;
    }
    *out = text.toStdString();
    return true;
}

// Read end first, write end second. It stands at file scope because a signal handler is given only
// the signal's number and has no other way to reach the pipe.
int signalPipe[2] = {-1, -1};

// Runs in signal context, where only async-signal-safe calls are allowed. write() is one of them
// and QCoreApplication::quit() is not, so the handler only drops a byte into the pipe and the
// event loop does the rest.
void onStopSignal(int) {
    const char byte = 1;
    (void)!::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so that the rooms are written to
// the store before the process ends.
void quitOnStopSignals(QCoreApplication& app) {
    // Non-blocking, so that a full pipe cannot hang the handler; close-on-exec, so that a child
    // process does not inherit the ends. If the pipe cannot be made, no handler is installed and
    // both signals keep their default action, which ends the process without the save after
    // app.exec().
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // The notifier belongs to app and is deleted with it. It fires in the event loop, outside
    // signal context, where Qt calls are allowed again.
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    // The struct keyword is needed here, because the function sigaction has the same name and
    // hides the type.
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are taken up again where the system can do so, instead
    // of failing with EINTR in code that does not expect it.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

// Works in a fixed order: check the command line, build the server and its services, restore the
// stored rooms, listen, join the cluster, run, save. It returns 2 for a command line it refuses, 1
// when the server cannot start, and otherwise the status of the event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The name is part of the AppDataLocation path used further down, so it has to be set before
    // that, and changing it moves the default store file.
    QCoreApplication::setApplicationName(QStringLiteral("quillon-relay"));
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-ddTHH:mm:ss.zzz} %{message}"));

    RelaySettings settings;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Classroom relay: rooms and live quizzes for a class over WebSocket."));
    parser.addHelpOption();
    // The defaults named in these texts are plain words. The values in force come from
    // RelaySettings, ClusterSettings and the code below, so a change there has to be repeated
    // here.
    parser.addOptions({
        {QStringLiteral("address"), QStringLiteral("Address to listen on (default 127.0.0.1; 0.0.0.0 for all)."),
         QStringLiteral("address")},
        {QStringLiteral("port"), QStringLiteral("Port to listen on (default 8765; 0 picks a free one)."),
         QStringLiteral("port")},
        {QStringLiteral("cert"), QStringLiteral("PEM certificate: with --key, speak wss and https."),
         QStringLiteral("file")},
        {QStringLiteral("key"), QStringLiteral("PEM private key of the certificate."), QStringLiteral("file")},
        {QStringLiteral("max-score-delta"), QStringLiteral("Largest score change one frame may make (default 100)."),
         QStringLiteral("points")},
        {QStringLiteral("max-seats"), QStringLiteral("Pupils per room (default 40)."), QStringLiteral("count")},
        {QStringLiteral("join-limit"),
         QStringLiteral("Join, create and attach attempts one address may make at once (default 100; one socket "
                        "alone a third of them)."),
         QStringLiteral("count")},
        {QStringLiteral("join-window"),
         QStringLiteral("Seconds in which an address gets those attempts back (default 60)."),
         QStringLiteral("seconds")},
        {QStringLiteral("ping-timeout"),
         QStringLiteral("Drop a socket that sends nothing for this long (default 60 seconds)."),
         QStringLiteral("seconds")},
        {QStringLiteral("idle-minutes"), QStringLiteral("Close a room without requests for this long (default 60)."),
         QStringLiteral("minutes")},
        {QStringLiteral("quiz-idle-minutes"),
         QStringLiteral("End a quiz that hears nothing from its host or pupils for this long (default 30)."),
         QStringLiteral("minutes")},
        {QStringLiteral("seat-hold"), QStringLiteral("Keep an absent pupil's seat this long (default 600 seconds)."),
         QStringLiteral("seconds")},
        {QStringLiteral("lead-hold"),
         QStringLiteral("Close a room whose lead stays away this long (default 600 seconds)."),
         QStringLiteral("seconds")},
        {QStringLiteral("send-buffer-kib"),
         QStringLiteral("Drop a socket whose unsent frames pass this much (default 1024 KiB)."), QStringLiteral("KiB")},
        {QStringLiteral("slide-kib"),
         QStringLiteral("Largest frame a bound display may send, its slides (default 1024 KiB)."),
         QStringLiteral("KiB")},
        {QStringLiteral("redis"),
         QStringLiteral("Share room and quiz codes with other relays through Redis at host:port (default: run alone)."),
         QStringLiteral("host:port")},
        {QStringLiteral("redis-password-file"), QStringLiteral("File that holds the Redis password."),
         QStringLiteral("file")},
        {QStringLiteral("instance-id"),
         QStringLiteral("This relay's name among those sharing the Redis (default: host name and port)."),
         QStringLiteral("id")},
        {QStringLiteral("registry-expiry"),
         QStringLiteral("Seconds after which a stopped relay's codes are free again (default 30)."),
         QStringLiteral("seconds")},
        {QStringLiteral("registry-refresh"),
         QStringLiteral("Seconds between refreshes of this relay's codes and checks of the others (default 10)."),
         QStringLiteral("seconds")},
        {QStringLiteral("store"),
         QStringLiteral("Keep rooms and quizzes in this file through a restart (default: rooms-<port>.json in the "
                        "relay's data folder; with --redis they are kept in Redis)."),
         QStringLiteral("file")},
        {QStringLiteral("no-store"), QStringLiteral("Keep rooms and quizzes in memory only: a restart ends them.")},
        {QStringLiteral("socket-threads"),
         QStringLiteral("Threads that read and write the sockets (default half the cores, 1 to 4)."),
         QStringLiteral("count")},
        {QStringLiteral("max-connections"),
         QStringLiteral("Connections held at once (default: what the open-file limit allows, less a reserve)."),
         QStringLiteral("count")},
        {QStringLiteral("max-connections-per-address"),
         QStringLiteral("Connections held at once from one address (default 1000, at most half of the total)."),
         QStringLiteral("count")},
        {QStringLiteral("handshake-seconds"),
         QStringLiteral("Close a connection that is not a WebSocket within this long (default 5)."),
         QStringLiteral("seconds")},
    });
    // Ends the process itself for --help and for unknown options, so the code below sees only
    // options from this list.
    parser.process(app);

    if (parser.isSet(QStringLiteral("address"))) {
        settings.address = QHostAddress(parser.value(QStringLiteral("address")));
        // QHostAddress parses numeric addresses and looks up no names, so "localhost" is refused
        // here.
        if (settings.address.isNull()) {
            qCritical().noquote() << "--address is not an IP address";
            return 2;
        }
    }
    // The defaults are turned into the units of the options, so that an absent option passes
    // through unchanged, and are turned back after the checks. With --ping-timeout 30, ping
    // becomes 30 and the setting 30000 ms.
    qint64 port = settings.port, delta = settings.maxScoreDelta, seats = settings.maxSeats;
    qint64 joins = settings.joinsPerWindow, window = settings.joinWindowMs / 1000;
    qint64 ping = settings.pingTimeoutMs / 1000, idle = settings.idleRoomMs / 60'000,
           hold = settings.vacantSeatMs / 1000, quizIdle = settings.idleQuizMs / 60'000,
           leadHold = settings.leadHoldMs / 1000;
    qint64 sendBuffer = settings.maxSendBufferBytes / 1024;
    qint64 slide = settings.maxSlideFrameBytes / 1024;
    // Half the cores, held between 1 and 4: one core gives 0 and so 1, six give 3, sixteen give 8
    // and so 4. The option itself may go up to 64.
    qint64 socketThreads = std::clamp(QThread::idealThreadCount() / 2, 1, 4);
    // For maxConnections, 0 stands for "not given". The option accepts nothing below 1, so the two
    // cannot be confused.
    qint64 maxConnections = 0, perAddress = qint64(settings.maxConnectionsPerAddress);
    qint64 handshake = settings.handshakeTimeoutMs / 1000;
    // The chain stops at the first option that fails, so one message is printed and the rest go
    // unchecked. The bounds also keep the narrowing casts further down from losing anything.
    if (!readNumber(parser, QStringLiteral("port"), 0, 65535, &port) ||
        !readNumber(parser, QStringLiteral("max-score-delta"), 0, 1'000'000, &delta) ||
        !readNumber(parser, QStringLiteral("max-seats"), 1, 10'000, &seats) ||
        !readNumber(parser, QStringLiteral("join-limit"), 1, 1'000'000, &joins) ||
        !readNumber(parser, QStringLiteral("join-window"), 1, 3600, &window) ||
        !readNumber(parser, QStringLiteral("ping-timeout"), 5, 3600, &ping) ||
        !readNumber(parser, QStringLiteral("idle-minutes"), 1, 7 * 24 * 60, &idle) ||
        !readNumber(parser, QStringLiteral("quiz-idle-minutes"), 1, 24 * 60, &quizIdle) ||
        !readNumber(parser, QStringLiteral("seat-hold"), 0, 7 * 24 * 3600, &hold) ||
        !readNumber(parser, QStringLiteral("lead-hold"), 10, 7 * 24 * 3600, &leadHold) ||
        !readNumber(parser, QStringLiteral("send-buffer-kib"), 16, 1024 * 1024, &sendBuffer) ||
        !readNumber(parser, QStringLiteral("slide-kib"), 64, 16 * 1024, &slide) ||
        !readNumber(parser, QStringLiteral("socket-threads"), 1, 64, &socketThreads) ||
        !readNumber(parser, QStringLiteral("max-connections"), 1, 10'000'000, &maxConnections) ||
        !readNumber(parser, QStringLiteral("max-connections-per-address"), 1, 10'000'000, &perAddress) ||
        !readNumber(parser, QStringLiteral("handshake-seconds"), 1, 60, &handshake)) {
        return 2;
    }
    ClusterSettings cluster;
    // In seconds, like the two options; the settings hold milliseconds.
    qint64 expiry = cluster.expiryMs / 1000, refresh = cluster.refreshMs / 1000;
    const bool withRedis = parser.isSet(QStringLiteral("redis"));
    if (withRedis) {
        if (!readRedisAddress(parser.value(QStringLiteral("redis")), &cluster.redis)) return 2;
        if (parser.isSet(QStringLiteral("redis-password-file")) &&
            !readPassword(parser.value(QStringLiteral("redis-password-file")), &cluster.redis.password)) {
            return 2;
        }
        if (!readNumber(parser, QStringLiteral("registry-expiry"), 2, 3600, &expiry) ||
            !readNumber(parser, QStringLiteral("registry-refresh"), 1, 3600, &refresh)) {
            return 2;
        }
        // A code must be refreshed at least twice within its life, so that one late refresh does
        // not free it. The defaults pass with 20 against 30, but --registry-expiry 15 alone is
        // refused, since the refresh stays at 10 and 20 is more than 15.
        if (refresh * 2 > expiry) {
            qCritical().noquote() << "--registry-refresh must be at most half of --registry-expiry";
            return 2;
        }
        cluster.expiryMs = expiry * 1000;
        cluster.refreshMs = refresh * 1000;
    } else if (parser.isSet(QStringLiteral("redis-password-file")) || parser.isSet(QStringLiteral("instance-id"))) {
        qCritical().noquote() << "--redis-password-file and --instance-id need --redis";
        return 2;
    }
    // From here on all numbers are within their ranges, and each goes back to the unit of its
    // setting: seconds and minutes to milliseconds, KiB to bytes.
    settings.port = quint16(port);
    settings.maxScoreDelta = int(delta);
    settings.maxSeats = int(seats);
    settings.joinsPerWindow = int(joins);
    settings.joinWindowMs = window * 1000;
    settings.pingTimeoutMs = ping * 1000;
    settings.idleRoomMs = idle * 60'000;
    settings.vacantSeatMs = hold * 1000;
    settings.leadHoldMs = leadHold * 1000;
    settings.idleQuizMs = quizIdle * 60'000;
    settings.maxSendBufferBytes = sendBuffer * 1024;
    settings.maxSlideFrameBytes = slide * 1024;
    settings.socketThreads = int(socketThreads);
    settings.maxConnections = std::size_t(maxConnections);
    settings.maxConnectionsPerAddress = std::size_t(perAddress);
    settings.handshakeTimeoutMs = handshake * 1000;
    // Every connection takes a descriptor: the relay takes all the system lets it have.
    rlimit files{};
    // Lifts the soft limit to the hard one, which needs no privilege. This comes before the server
    // is built and starts to listen. If it fails, the relay goes on with the limit it had.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    const bool noStore = parser.isSet(QStringLiteral("no-store"));
    if (noStore && parser.isSet(QStringLiteral("store"))) {
        qCritical().noquote() << "--store and --no-store cannot both be given";
        return 2;
    }
    if (withRedis && parser.isSet(QStringLiteral("store"))) {
        qCritical().noquote() << "--store names a file for a relay that runs alone; with --redis rooms are kept in Redis";
        return 2;
    }
    settings.certificatePath = parser.value(QStringLiteral("cert"));
    settings.keyPath = parser.value(QStringLiteral("key"));

    // The clock and the secrets are declared ahead of the objects that are given them, so they are
    // destroyed after those objects.
    SystemRelayClock clock;
    SecretSource secrets;
    RelayServer server(settings, clock);
    // Rooms and quizzes share one budget of join attempts per address.
    JoinRateLimiter joinAttempts(server.settings().joinsPerWindow, server.settings().joinWindowMs);
    RoomService rooms(server.settings(), clock, secrets, joinAttempts);
    QuizService quizzes(server.settings(), clock, secrets, joinAttempts);
    // Both services have to be added before server.services() is handed to the persistence below,
    // which restores and saves through that list.
    server.addService(rooms);
    server.addService(quizzes);

    // Among relays on one Redis this one is named by --instance-id, or by its host and port.
    const bool namedInstance = parser.isSet(QStringLiteral("instance-id"));
    if (withRedis) {
        // Replaces the default "1" on each start. Other relays compare this value to notice that a
        // relay with an unchanged instance id is a new process whose links are gone.
        cluster.bootId = secrets.token();
        if (namedInstance) cluster.instanceId = parser.value(QStringLiteral("instance-id")).toStdString();
        // Counts the UTF-8 bytes. The bound of 200 stays under the 256 that decodeEnvelope accepts
        // for a sender, so a name that passes here is not refused by the other relays.
        if (namedInstance && (cluster.instanceId.empty() || cluster.instanceId.size() > 200)) {
            qCritical().noquote() << "--instance-id must be 1 to 200 characters";
            return 2;
        }
        // With --port 0 the port is not known yet. The id then stays empty, which rules out the
        // Redis store below, and is filled in once the server listens.
        if (!namedInstance && settings.port != 0) {
            cluster.instanceId = QStringLiteral("%1:%2").arg(QHostInfo::localHostName()).arg(settings.port).toStdString();
        }
    }

    // Rooms and quizzes come back from the store before any socket is served. A port picked
    // at start could not be found again after a restart: such a relay has no store of its own
    // unless it is named (--store, or --instance-id with --redis).
    std::unique_ptr<RelayStore> store;
    // Three outcomes: Redis when this relay has a name by now, a file when it runs alone, and
    // otherwise no store at all.
    if (!noStore && withRedis && !cluster.instanceId.empty()) {
        // A stored room must outlast the longest time a live relay would keep it, with ten minutes
        // on top. If the longest of the four is 60 idle minutes, the store keeps rooms for 70
        // minutes, or 4,200,000 ms.
        const std::int64_t keepMs = std::max({settings.idleRoomMs, settings.idleQuizMs, settings.vacantSeatMs,
                                              settings.leadHoldMs}) + 10 * 60'000;
        cluster.storeKeepMs = keepMs;  // and so rooms of a relay that is gone may be taken over here
        store = std::make_unique<RedisRelayStore>(cluster, keepMs);
    } else if (!noStore && !withRedis) {
        QString path = parser.value(QStringLiteral("store"));
        if (path.isEmpty() && settings.port != 0) {
            // The port in the file name keeps relays that run side by side under one account from
            // writing to the same file.
            path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                   QStringLiteral("/rooms-%1.json").arg(settings.port);
        }
        // The path is still empty only with port 0 and no --store; the relay then runs without a
        // store.
        if (!path.isEmpty()) store = std::make_unique<FileRelayStore>(path);
    }
    // Declared after the store it works on, so that it is destroyed first.
    std::unique_ptr<RelayPersistence> persistence;
    if (store) {
        persistence = std::make_unique<RelayPersistence>(*store, server.services(), clock);
        persistence->restore();
    } else {
        logRelayEvent("store: none; rooms and quizzes are kept in memory only");
    }
    // Installed ahead of start() and exec(): a stop signal that comes in between leaves its byte
    // in the pipe, and the loop ends as soon as it begins.
    quitOnStopSignals(app);

    QString error;
    if (!server.start(&error)) {
        qCritical().noquote() << "quillon-relay:" << error;
        return 1;
    }
    // Declared last and so destroyed first, while the server it refers to still exists.
    std::unique_ptr<RelayCluster> shared;
    if (withRedis) {
        // Only an unnamed relay with --port 0 gets here with an empty id. The port has to come
        // from the server, since settings.port is still 0. Its storeKeepMs also stays 0, so it
        // takes over no rooms from others.
        if (cluster.instanceId.empty()) {
            cluster.instanceId = QStringLiteral("%1:%2").arg(QHostInfo::localHostName()).arg(server.port()).toStdString();
        }
        shared = std::make_unique<RelayCluster>(cluster, server);
        shared->start();
    }
    // Blocks until the notifier on the signal pipe, or another caller, quits the application.
    const int status = app.exec();
    if (persistence) {
        // Must run while the services still hold their rooms, so it stands before the return that
        // begins to destroy them.
        persistence->saveAll();
        logRelayEvent("stopping; kept in the store: rooms " + std::to_string(rooms.roomCount()) + ", quizzes " +
                      std::to_string(quizzes.sessionCount()));
    }
    return status;
}
