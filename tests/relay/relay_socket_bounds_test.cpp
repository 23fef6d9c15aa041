// What the relay's socket layer holds to before and beside the rooms:
// connections that are not WebSockets yet end on their bounds, connections
// are capped per address and in all (a pupil from another address still gets
// in), unmasked client frames end the connection with 1002, and a port that
// is taken stays the other program's. The last tests run the relay program
// itself, with the common descriptor limit of 1024.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "tests/relay/raw_client.h"
#include "tests/relay/relay_fixture.h"
#include "tests/support/log_capture.h"

namespace quillon::relay::test {
namespace {

const QHostAddress kOtherAddress(QStringLiteral("127.0.0.2"));

class SocketBoundsTest : public RelayFixture {
protected:
    // The base would start the relay here with the default settings; each test sets its bounds
    // first and then starts it.
    void SetUp() override { autoStart = false; }
};

TEST_F(SocketBoundsTest, AConnectionThatIsNoWebSocketYetEndsOnItsBounds) {
    // Short enough for the silent connections to end well within the 5 seconds that each is given
    // below.
    settings.handshakeTimeoutMs = 600;
    startRelay();
    struct Case {
        const char* name;
        QByteArray sent;
        const char* answer;  // the start of the relay's answer, or nothing
    };
    // The lines are complete but the blank line that ends the headers never comes, so the request
    // stays unfinished while it grows past 64 KiB.
    QByteArray headers = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    while (headers.size() < 64 * 1024) headers += "X-Pad: " + QByteArray(100, 'a') + "\r\n";
    const Case cases[] = {
        {"nothing at all", {}, ""},
        {"half a request line", "GET / HT", ""},
        {"headers without their end", headers, "HTTP/1.1 431"},
        {"a body", "POST /marnik-game/status HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000000000\r\n\r\n" +
                       QByteArray(256 * 1024, 'b'),
         "HTTP/1.1 413"},
        {"a chunked body", "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n100\r\n" +
                               QByteArray(256, 'c'),
         "HTTP/1.1 413"},
    };
    std::vector<std::unique_ptr<RawClient>> clients;
    // All the connections are opened before the first wait, so their time-outs run side by side
    // and one slow case does not delay the rest.
    for (const Case& c : cases) {
        clients.push_back(std::make_unique<RawClient>());
        ASSERT_TRUE(clients.back()->connect(server->port())) << c.name;
        if (!c.sent.isEmpty()) clients.back()->write(c.sent);
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
        EXPECT_TRUE(clients[i]->waitClosed(5000)) << cases[i].name;
        EXPECT_TRUE(clients[i]->head().startsWith(cases[i].answer)) << cases[i].name << ": " << clients[i]->head().left(40).toStdString();
    }
    // The relay's own count has to fall to 0 as well: a closed client socket alone would not show
    // that the relay let go of its side.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 0; }, 5000)) << server->connectionCount();

    // The status path still answers, and a WebSocket made in time stays.
    RawClient status;
    ASSERT_TRUE(status.connect(server->port()));
    status.write("GET /marnik-game/status?x=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(status.waitClosed());
    EXPECT_TRUE(status.head().startsWith("HTTP/1.1 200")) << status.head().toStdString();
    EXPECT_TRUE(status.head().endsWith(R"({"active":true})")) << status.head().toStdString();
    auto lead = client();
    // 900 ms is longer than the 600 ms handshake limit, so the pong shows that the limit no longer
    // applies once the WebSocket is made.
    QTest::qWait(900);
    lead->send({{"action", "ping"}});
    EXPECT_TRUE(lead->waitFor("pong"));
}

TEST_F(SocketBoundsTest, ConnectionsAreCappedPerAddressAndInAllAndThatIsLoggedOnce) {
    // A minute keeps the handshake limit out of this test, so the idle connections that close do
    // so because of the caps.
    settings.handshakeTimeoutMs = 60'000;
    settings.maxConnectionsPerAddress = 10;
    settings.maxConnections = 20;
    startRelay();
    quillon::test::LogCapture log;
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);

    // 30 more from 127.0.0.1: 9 are held (beside the lead's), 21 closed at once.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 30; ++i) {
        idle.push_back(std::make_unique<RawClient>());
        (void)idle.back()->connect(server->port());
    }
    const auto closedCount = [&] {
        return std::count_if(idle.begin(), idle.end(), [](const auto& c) {
            return c->socket().state() == QAbstractSocket::UnconnectedState;
        });
    };
    // The cap is 10 and the lead holds one place, so 9 of the 30 stay and 30 - 9 = 21 are closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedCount() == 21; }, 5000)) << closedCount();

    // A pupil from another address gets in and plays.
    RawClient pupil;
    ASSERT_TRUE(pupil.open(server->port(), kOtherAddress));
    pupil.send({{"action", "join_classroom"}, {"classroom_code", keys.code}, {"nickname", "Lin"}, {"mascot_pack_id", "fox"}});
    const auto joined = pupil.waitFor("classroom_joined");
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->value("ok", false), true) << joined->dump();

    // Nine more from there fill the total; one from a third address is closed.
    std::vector<std::unique_ptr<RawClient>> others;
    // The total is now 10 from the first address and the pupil, 11 in all. Nine more make 20, so
    // the tenth meets the total cap; it uses an address of its own so that the cap per address
    // cannot be the cause.
    for (int i = 0; i < 10; ++i) {
        others.push_back(std::make_unique<RawClient>());
        (void)others.back()->connect(server->port(), i < 9 ? kOtherAddress : QHostAddress(QStringLiteral("127.0.0.3")));
    }
    ASSERT_TRUE(others.back()->waitClosed());
    for (int i = 0; i < 9; ++i) EXPECT_EQ(others[std::size_t(i)]->socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(server->connectionCount(), 20u);
    // 21 connections were turned away for their address, yet the log may hold one line about it,
    // so a flood of connections does not become a flood of log lines.
    EXPECT_EQ(log.matching(QStringLiteral("per address: new ones")).size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.matching(QStringLiteral("in all: new ones")).size(), 1) << log.lines().join(u'\n').toStdString();

    // Once the idle ones go, their address gets in again.
    idle.clear();
    // The 9 idle connections leave 20 - 9 = 11: the lead, the pupil and the nine beside the pupil.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->connectionCount() == 11; }, 5000)) << server->connectionCount();
    auto back = client();
    back->send({{"action", "ping"}});
    EXPECT_TRUE(back->waitFor("pong"));
}

TEST_F(SocketBoundsTest, AnUnmaskedClientFrameClosesTheConnectionWith1002) {
    startRelay();
    RawClient careless;
    ASSERT_TRUE(careless.open(server->port()));
    // The false leaves the frame unmasked. RFC 6455 has a server close such a connection, and 1002
    // is its code for a protocol error.
    careless.sendText(R"({"action":"ping"})", false);
    ASSERT_TRUE(careless.waitClosed());
    EXPECT_EQ(careless.closeCode(), 1002);
    EXPECT_FALSE(careless.waitFor("pong", 100));

    // The same message, masked, gets its pong, so it was the missing mask and not the content that
    // ended the first connection.
    RawClient masked;
    ASSERT_TRUE(masked.open(server->port()));
    masked.send({{"action", "ping"}});
    EXPECT_TRUE(masked.waitFor("pong"));
}

// A listener on a free port of 127.0.0.1 with SO_REUSEPORT set, as a relay of
// an older build held its port; -1 when none could be made.
int reusePortListener(quint16* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    // The port stays 0 here, so bind picks a free one and getsockname reads it back into the same
    // structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    // The caller owns the descriptor and closes it; the port stays taken until then.
    return fd;
}

TEST_F(SocketBoundsTest, APortThatIsTakenIsRefusedWithAddressInUse) {
    startRelay();
    // The copy has the first relay's real port in place of 0, which would have given the second
    // relay a free port of its own.
    RelaySettings same = settings;
    same.port = server->port();
    ManualRelayClock otherClock;
    RelayServer second(same, otherClock);
    QString error;
    EXPECT_FALSE(second.start(&error));
    EXPECT_EQ(error, QStringLiteral("cannot listen on 127.0.0.1:%1: address in use").arg(server->port()));

    quint16 port = 0;
    // Linux lets sockets of the same user share a port when each sets SO_REUSEPORT, so this
    // listener tests more than an ordinary conflict: a relay that shares its port between its own
    // threads must still refuse to join a stranger's.
    const int foreign = reusePortListener(&port);
    ASSERT_GE(foreign, 0);
    same.port = port;
    RelayServer third(same, otherClock);
    EXPECT_FALSE(third.start(&error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("address in use"))) << error.toStdString();
    ::close(foreign);

    // Its own socket threads still share the one port.
    std::vector<std::unique_ptr<RelayTestClient>> many;
    // Several connections are held at once, so that they can be spread over the relay's threads,
    // and each one has to be answered.
    for (int i = 0; i < 6; ++i) many.push_back(client());
    for (auto& c : many) {
        c->send({{"action", "ping"}});
        EXPECT_TRUE(c->waitFor("pong"));
    }
}

// The relay program, started with a descriptor limit of 1024 as most systems give.
class RelayProgram {
public:
    // Port 0 leaves the choice to the system, so the real port is read from the relay's log. False
    // means that the program did not start or logged no address in time.
    bool start(const QStringList& options) {
        // This runs in the child after the fork and before the program is loaded, so the low limit
        // binds the relay and not the test process.
        process_.setChildProcessModifier([] {
            rlimit limit{1024, 1024};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
        // The log grows only while Qt handles events, for example in qWaitFor or qWait, so a test
        // has to let them run before it reads new lines.
        QObject::connect(&process_, &QProcess::readyReadStandardError, [this] { log_ += process_.readAllStandardError(); });
        process_.start(QStringLiteral(QUILLON_RELAY_PROGRAM),
                       QStringList{QStringLiteral("--port"), QStringLiteral("0")} + options);
        if (!process_.waitForStarted(10'000)) return false;
        const QRegularExpression listening(QStringLiteral("listening on ws://127\\.0\\.0\\.1:(\\d+)"));
        (void)QTest::qWaitFor([&] { return listening.match(QString::fromUtf8(log_)).hasMatch(); }, 10'000);
        // Without a match the captured text is empty and converts to 0, which the return value
        // reports as a failed start.
        port_ = quint16(listening.match(QString::fromUtf8(log_)).captured(1).toUInt());
        return port_ != 0;
    }
    ~RelayProgram() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    quint16 port() const { return port_; }
    QProcess& process() { return process_; }
    const QByteArray& log() const { return log_; }
    // Linux gives this field in kB: 20480 becomes 20 MiB.
    double rssMiB() const { return statusField("VmRSS:") / 1024.0; }
    // User and system CPU seconds.
    double cpuSeconds() const {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process_.processId()));
        if (!stat.open(QIODevice::ReadOnly)) return 0;
        const QByteArray line = stat.readAll();
        // The program name stands in parentheses and may itself contain spaces, so splitting
        // begins after the last one. The first field is then the state, number 3 in the file,
        // which puts user and system time, numbers 14 and 15, at indexes 11 and 12. Both are in
        // clock ticks: 150 ticks at 100 a second are 1.5 seconds.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() < 13 ? 0 : (fields[11].toDouble() + fields[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
    }

private:
    // A process that has ended, or a field that is not there, reads as 0, so a caller cannot tell
    // these from a real 0.
    double statusField(const char* name) const {
        QFile status(QStringLiteral("/proc/%1/status").arg(process_.processId()));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(name)) return line.mid(qsizetype(std::strlen(name))).trimmed().split(' ').first().toDouble();
        }
        return 0;
    }
    QProcess process_;
    QByteArray log_;
    quint16 port_ = 0;
};

// Enough descriptors in this process for the connections a test opens.
bool raiseOwnDescriptorLimit(rlim_t wanted) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur >= wanted) return true;
    // A process may raise its soft limit up to the hard limit without privileges. The limit is
    // read back afterwards, so the result reports what the system granted.
    limit.rlim_cur = std::min(limit.rlim_max, wanted);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur >= wanted;
}

// A plain TCP connection from 127.0.0.1 that sends nothing; -1 when refused.
int idleConnection(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes a connection before the relay accepts it, so a connection that the
    // relay then closes for a cap still returns a valid descriptor here.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(RelayProgramTest, TwoThousandIdleConnectionsFromOneAddressLockNoPupilOut) {
    // 2000 idle sockets, with 300 more for the clients, pipes and files the test needs besides.
    if (!raiseOwnDescriptorLimit(2300)) GTEST_SKIP() << "this process may not open 2,300 descriptors";
    RelayProgram relay;
    ASSERT_TRUE(relay.start({})) << relay.log().toStdString();
    RawClient lead;
    // The lead connects before the crowd does, as it shares the address whose places the idle
    // connections will use up.
    ASSERT_TRUE(lead.open(relay.port()));
    lead.send(createRoomFrame("Ms Chen", false));
    const auto created = lead.waitFor("classroom_created");
    ASSERT_TRUE(created);
    const std::string code = created->value("classroom_code", "");

    std::vector<int> idle;
    for (int i = 0; i < 2000; ++i) idle.push_back(idleConnection(relay.port()));
    // Read after the connections are made, so the budget below covers the pupil's join, the wait
    // and whatever the relay still has to do for the crowd.
    const double cpuBefore = relay.cpuSeconds();

    // The open and the join have a second each as their own limit, but this clock holds both
    // together to one second.
    QElapsedTimer clock;
    clock.start();
    RawClient pupil;
    ASSERT_TRUE(pupil.open(relay.port(), kOtherAddress, 1000)) << relay.log().toStdString();
    pupil.send({{"action", "join_classroom"}, {"classroom_code", code}, {"nickname", "Lin"}, {"mascot_pack_id", "fox"}});
    const auto joined = pupil.waitFor("classroom_joined", 1000);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->value("ok", false), true);
    EXPECT_LT(clock.elapsed(), 1000);

    // Holding them costs the relay next to nothing, and it said so once.
    QTest::qWait(1500);
    EXPECT_LT(relay.cpuSeconds() - cpuBefore, 0.5);
    EXPECT_EQ(relay.log().count("per address: new ones"), 1) << relay.log().toStdString();
    lead.send({{"action", "ping"}});
    EXPECT_TRUE(lead.waitFor("pong"));
    // Refused connections were stored as -1 and have nothing to close.
    for (int fd : idle) {
        if (fd >= 0) ::close(fd);
    }
}

// Writes BYTES over and over on a non-blocking descriptor for up to MS, or until the relay ends it.
void pushFor(int fd, const QByteArray& bytes, int ms) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    QElapsedTimer clock;
    clock.start();
    // The position carries over between sends, so a partial write resumes in mid-message and the
    // stream stays well formed. With 1009 bytes, a send that takes 1000 is followed by the last 9,
    // and then the position wraps to 0.
    qsizetype at = 0;
    while (clock.elapsed() < ms) {
        const ssize_t n = ::send(fd, bytes.constData() + at, std::size_t(bytes.size() - at), MSG_NOSIGNAL);
        // A full send buffer is worth waiting for; another error means the connection is over.
        // MSG_NOSIGNAL makes that an error code here rather than a SIGPIPE that would end the test
        // process.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return;
        if (n > 0) at = (at + n) % bytes.size();
        if (n <= 0) {
            // Sleeps until there is space, for at most 10 ms, so the loop neither spins nor
            // overruns its time by much.
            pollfd wait{fd, POLLOUT, 0};
            ::poll(&wait, 1, 10);
        }
    }
}

TEST(RelayProgramTest, UnfinishedRequestsAndFloodsKeepTheRelaysMemoryBounded) {
    RelayProgram relay;
    ASSERT_TRUE(relay.start({QStringLiteral("--handshake-seconds"), QStringLiteral("2")})) << relay.log().toStdString();
    const double rssStart = relay.rssMiB();

    // Twenty requests whose headers never end, one whose body never ends.
    std::vector<int> requests;
    for (int i = 0; i < 21; ++i) requests.push_back(idleConnection(relay.port()));
    const QByteArray headerLines = "X-Pad: " + QByteArray(1000, 'h') + "\r\n";
    ::send(requests.back(), "POST / HTTP/1.1\r\nContent-Length: 100000000000\r\n\r\n", 49, MSG_NOSIGNAL);
    // Only the request line is sent here, without a blank line, so the header lines pushed next
    // still belong to the same unfinished request.
    for (std::size_t i = 0; i + 1 < requests.size(); ++i) ::send(requests[i], "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
    // The last connection declared a body and gets body bytes, the others get header lines. They
    // take turns of up to 100 ms, so the 21 need about 2.1 seconds at most.
    for (int fd : requests) pushFor(fd, fd == requests.back() ? QByteArray(64 * 1024, 'b') : headerLines, 100);

    // A WebSocket that sends 60 KB frames as fast as it can and reads nothing.
    RawClient flooder;
    ASSERT_TRUE(flooder.open(relay.port()));
    const QByteArray frame = maskedTextFrame(R"({"action":"classroom_game_event","data":")" + std::string(60'000, 'f') + "\"}");
    // Writing to the descriptor goes round Qt's own write buffer, so the relay's reading sets the
    // pace. No Qt events are handled during the push, so nothing the relay sends is read.
    const int fd = int(flooder.socket().socketDescriptor());
    pushFor(fd, frame, 1500);

    // Measured while the connections are still open on this side, as closing them could let the
    // relay release what it holds.
    const double rssPeak = relay.rssMiB();
    // The bound is on growth and not on size: from 30 MiB, a reading of 53 passes and 54 does not.
    EXPECT_LT(rssPeak - rssStart, 24.0) << "start " << rssStart << " MiB, then " << rssPeak << " MiB";
    for (int r : requests) ::close(r);
    // It still serves.
    RawClient pupil;
    ASSERT_TRUE(pupil.open(relay.port()));
    pupil.send({{"action", "ping"}});
    EXPECT_TRUE(pupil.waitFor("pong"));
}

TEST(RelayProgramTest, ASecondRelayOnTheSamePortExitsWithAddressInUse) {
    RelayProgram first;
    ASSERT_TRUE(first.start({})) << first.log().toStdString();
    QProcess second;
    second.start(QStringLiteral(QUILLON_RELAY_PROGRAM), {QStringLiteral("--port"), QString::number(first.port())});
    // The second relay has to end by itself; one that kept running without the port would fail
    // here after 10 seconds.
    ASSERT_TRUE(second.waitForFinished(10'000));
    EXPECT_NE(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("address in use"));
}

}  // namespace
}  // namespace quillon::relay::test
