// The game-status poll over HTTPS against the project's relay with a
// certificate made here (the relay answers the status path), the room
// client over wss to the same relay, and the poll's time limit on the
// client's own timers.

#include "tests/room/room_client_fixture.h"
#include "tests/support/fakes/fake_http_peer.h"

#include <QDir>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace quillon::test {
namespace {

// Runs the client's status poll against two servers, a TLS relay that is stopped midway and a fake
// that hangs, and watches serverActive follow. Network replies arrive in real time and are awaited
// with waitUntil, while the device's clock moves only through advance(). The host has to be in the
// deployment settings before polling starts. The TLS default belongs to the whole process, so it
// is saved in SetUp and put back in TearDown.
class RoomStatusPollTest : public RoomClientTest {
protected:
    void SetUp() override {
        RoomClientTest::SetUp();
        defaultTls = QSslConfiguration::defaultConfiguration();
    }
    void TearDown() override {
        QSslConfiguration::setDefaultConfiguration(defaultTls);
        RoomClientTest::TearDown();
    }

    // A relay that speaks wss and https with a certificate for 127.0.0.1 that this process trusts.
    void startSecureRelay() {
        // Kept in a member because QTemporaryDir deletes its folder when destroyed, and the
        // certificate and key must outlast this function.
        dir = std::make_unique<QTemporaryDir>(QDir::currentPath() + QStringLiteral("/room-tls-XXXXXX"));
        ASSERT_TRUE(dir->isValid());
        relaySettings.certificatePath = dir->filePath(QStringLiteral("cert.pem"));
        relaySettings.keyPath = dir->filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        // The certificate signs itself, -nodes leaves the key without a passphrase, and the IP
        // entry in subjectAltName is what host checking compares, since clients connect by
        // address.
        openssl.start(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
             QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
             QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
             relaySettings.keyPath, QStringLiteral("-out"), relaySettings.certificatePath});
        ASSERT_TRUE(openssl.waitForFinished(30'000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        // The new certificate joins the existing authorities instead of replacing them. Sockets
        // that already exist keep their old configuration, so this comes before any connection.
        QSslConfiguration trusted = defaultTls;
        trusted.setCaCertificates(trusted.caCertificates() + QSslCertificate::fromPath(relaySettings.certificatePath));
        QSslConfiguration::setDefaultConfiguration(trusted);
        startRelay();
        ASSERT_TRUE(relayServer->secure());
        deployment.set(QStringLiteral("gameStatusHost"), QStringLiteral("https://127.0.0.1:%1").arg(relayPort));
    }

    QSslConfiguration defaultTls;
    std::unique_ptr<QTemporaryDir> dir;
    // Built with the fixture, before a test sets gameStatusHost, so the client must look the host
    // up later than its construction.
    RoomDevice device{deployment};
};

TEST_F(RoomStatusPollTest, TheStatusFollowsTheSecureRelayUpAndDownAndRoomsWorkOverWss) {
    startSecureRelay();
    device.room->startStatusPolling();
    ASSERT_TRUE(waitUntil([&] { return device.room->serverActive.value(); }));

    auto created = device.room->createClassroom(QStringLiteral("Ms Chen"), std::nullopt, false, QStringLiteral("panda"),
                                                QStringLiteral("free"));
    const auto result = finish(created);
    ASSERT_TRUE(result && result->ok()) << (result ? result->error.toStdString() : "");
    EXPECT_GT(logged(QStringLiteral("connecting to wss://127.0.0.1:")), 0);

    // The server goes away: the next check cannot connect and says so.
    stopRelay();
    // The count is read before the clock moves, so the wait ends on a check made after the relay
    // stopped and not on an earlier one.
    const int checks = device.room->finishedStatusChecks();
    device.advance(5000);
    ASSERT_TRUE(waitUntil([&] { return device.room->finishedStatusChecks() > checks; }));
    EXPECT_FALSE(device.room->serverActive.value());
    device.room->stopStatusPolling();
}

TEST_F(RoomStatusPollTest, AStatusServerThatNeverAnswersCountsAsDownAfterFourSeconds) {
    FakeHttpPeer server;
    server.serve(QStringLiteral("/marnik-game/status"), FakeReply::hang());
    deployment.set(QStringLiteral("gameStatusHost"), server.baseUrl());
    // Raised by hand so that the false at the end must come from the poll, not from the starting
    // value.
    device.room->serverActive.setValue(true);
    device.room->startStatusPolling();
    // The request has to be under way before the clock moves; 3999 ms then leaves it 1 ms short of
    // the limit.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
    device.advance(3999);
    EXPECT_TRUE(device.room->serverActive.value());
    device.advance(1);
    ASSERT_TRUE(waitUntil([&] { return device.room->finishedStatusChecks() == 1; }));
    EXPECT_FALSE(device.room->serverActive.value());
    // The poll goes on every 5 seconds.
    device.advance(1000);
    // 3999 + 1 + 1000 ms make 5000, so the interval counts from the start of the first check, not
    // from its time-out.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 2; }));
    device.room->stopStatusPolling();
}

}  // namespace
}  // namespace quillon::test
