// The relay's network side: wss and the https status path with a
// certificate made here, the frame size bound, the slow-reader drop, and
// the frame reader that the relay and a room client share.

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>

#include "relay/protocol/frame_writer.h"
#include "tests/relay/relay_fixture.h"
#include "tests/relay/stalled_client.h"

namespace quillon::relay::test {
namespace {

// Pins the exact error texts of the decoder and the typed reader, because clients receive them
// word for word.
TEST(FrameReaderTest, ReadsOnlyValuesOfTheKindAsked) {
    // The byte 0xff cannot occur in UTF-8, so the text fails even though its JSON shape is right.
    EXPECT_EQ(decodeFrame("{\"a\":\"\xff\"}").error, "Frame is not valid JSON");
    // A second value after a complete first one fails the whole frame; it is not silently dropped.
    EXPECT_EQ(decodeFrame(R"({"a":1} {"b":2})").error, "Frame is not valid JSON");
    EXPECT_EQ(decodeFrame("null").error, "Frame is not a JSON object");
    // The inner braces have no keys, so this text is bad JSON as well as deep. The depth message
    // has to win, which means the depth is judged before the grammar gets a say.
    const std::string deep = R"({"type":"score","extra":)" + std::string(50'000, '{') + std::string(50'000, '}') + "}";
    EXPECT_TRUE(decodeFrame(deep).error.starts_with("Frame is not valid JSON: JSON nested deeper than 128 levels"))
        << decodeFrame(deep).error;

    // Two of these numbers are traps: 3.0 is a whole number but parses as a float, and
    // 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed
    // one.
    const Json frame = Json::parse(R"({"n":3,"r":3.0,"big":18446744073709551615,"s":"x","b":true,"o":{},"z":null})");
    // The read returns true when the reader gave the expected result, which for a refusal means no
    // value; error is what the reader must hold afterwards.
    struct Case {
        std::function<bool(FrameReader&)> read;
        std::string error;
    };
    // A null and an absent key count alike: no value and no error when optional, "Missing" when
    // required. A value of the wrong kind is an error even when optional.
    const Case cases[] = {
        {[](FrameReader& r) { return r.integer("n") == 3; }, ""},
        {[](FrameReader& r) { return !r.integer("r"); }, "\"r\" must be an integer"},
        {[](FrameReader& r) { return !r.integer("big"); }, "\"big\" must be an integer in range"},
        {[](FrameReader& r) { return !r.text("n"); }, "\"n\" must be a text"},
        {[](FrameReader& r) { return !r.boolean("s"); }, "\"s\" must be true or false"},
        {[](FrameReader& r) { return r.object("o") != nullptr; }, ""},
        {[](FrameReader& r) { return !r.text("z") && !r.text("absent"); }, ""},
        {[](FrameReader& r) { return !r.text("z", Need::required); }, "Missing \"z\""},
    };
    for (const auto& c : cases) {
        // A new reader for each case keeps one case's error from showing up in the next.
        FrameReader r(frame);
        EXPECT_TRUE(c.read(r)) << c.error;
        EXPECT_EQ(r.error(), c.error);
    }
    // The comparison is on text, so it also fixes the key order: type, ok, error.
    EXPECT_EQ(encodeFrame(refusal("classroom_joined", "Room is full")),
              R"({"type":"classroom_joined","ok":false,"error":"Room is full"})");
}

// Makes a new self-signed certificate for each test, starts the relay with it and prepares a
// client configuration that trusts it. The openssl program must be on the path.
class TlsRelayTest : public RelayFixture {
protected:
    void SetUp() override {
        autoStart = false;
        // Under the build folder, where the test runs.
        dir = std::make_unique<QTemporaryDir>(QDir::currentPath() + QStringLiteral("/relay-tls-XXXXXX"));
        ASSERT_TRUE(dir->isValid());
        settings.certificatePath = dir->filePath(QStringLiteral("cert.pem"));
        settings.keyPath = dir->filePath(QStringLiteral("key.pem"));
        QProcess openssl;
        openssl.start(
            QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
             QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
             QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"),
             settings.keyPath, QStringLiteral("-out"), settings.certificatePath});
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
        // relay.
        ASSERT_TRUE(openssl.waitForFinished(30'000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        startRelay();
        ASSERT_TRUE(server->secure());
        tls = QSslConfiguration::defaultConfiguration();
        // This replaces the authority list instead of adding to it, so a handshake succeeds only
        // if the relay presents this very certificate.
        tls.setCaCertificates(QSslCertificate::fromPath(settings.certificatePath));
    }

    std::unique_ptr<QTemporaryDir> dir;
    QSslConfiguration tls;
};

TEST_F(TlsRelayTest, StatusPathAndRoomsWorkOverTlsWithTheGivenCertificate) {
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("https://127.0.0.1:%1/marnik-game/status").arg(server->port())));
    request.setSslConfiguration(tls);
    // Declared after the manager, which is the reply's parent, so the reply is deleted first and
    // not a second time by the manager.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10'000));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(Json::parse(reply->readAll().toStdString()), Json({{"active", true}}));

    RelayTestClient secure(QUrl(QStringLiteral("wss://127.0.0.1:%1").arg(server->port())), &tls);
    ASSERT_TRUE(secure.connected());
    EXPECT_FALSE(createRoom(secure).code.empty());

    // Plain ws is not spoken on a wss relay.
    RelayTestClient plain(url());
    // No wait is needed: the constructor returned after a connect, a close or five seconds.
    EXPECT_FALSE(plain.connected());
}

TEST(RelayStartTest, AMissingKeyOrCertificateIsAClearStartError) {
    ManualRelayClock clock;
    RelaySettings settings;
    // Port 0 lets the system pick a free port, so parallel runs do not collide.
    settings.port = 0;
    // Only one of the pair is set. The path does not exist either, yet the expected error is about
    // the missing half, not about reading the file.
    settings.certificatePath = QStringLiteral("/nonexistent/cert.pem");
    RelayServer server(settings, clock);
    QString error;
    EXPECT_FALSE(server.start(&error));
    EXPECT_EQ(error, QStringLiteral("wss needs both a certificate and a key"));
}

// The socket layer's own bounds, with the rooms' bounds on what a pupil has
// passed on out of the way.
class RelayTransportTest : public RelayFixture {
protected:
    void SetUp() override {
        autoStart = false;
        // With the data limit raised to the frame limit, a large event meets the socket's bound
        // first and not the room's.
        settings.maxEventDataBytes = settings.maxFrameBytes;
        startRelay();
    }
};

TEST_F(RelayTransportTest, FramesOverTheBoundCloseTheSocketAndNothingElse) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    auto pupil = client();
    join(*pupil, keys.code, "Lin");

    const auto frameOf = [&](std::size_t bytes) {
        Json f = {{"action", "classroom_game_event"},
                  {"classroom_code", keys.code},
                  {"event", "shared_progress"},
                  {"data", {{"pad", ""}}}};
        // The frame is measured with an empty pad and filled up with the difference; an x needs no
        // escape, so it adds exactly one byte. If the empty frame took 120 bytes, 65,536 would
        // need a pad of 65,416. Asking for less than the empty frame would wrap the unsigned
        // subtraction.
        f["data"]["pad"] = std::string(bytes - encodeFrame(f).size(), 'x');
        EXPECT_EQ(encodeFrame(f).size(), bytes);
        return f;
    };
    // The bound is inclusive: 65,536 bytes pass and 65,537 close the socket.
    pupil->send(frameOf(64 * 1024));
    EXPECT_TRUE(lead->waitFor("classroom_game_event"));
    pupil->send(frameOf(64 * 1024 + 1));
    EXPECT_TRUE(pupil->waitClosed());
    EXPECT_EQ(pupil->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    // The pong follows whatever the relay sent the lead before it, so a count of one event after
    // it shows that the oversized frame was not passed on.
    lead->send({{"action", "ping"}});
    EXPECT_TRUE(lead->waitFor("pong"));
    EXPECT_EQ(lead->all("classroom_game_event").size(), 1u);

    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> status(network.get(
        QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/marnik-game/status").arg(server->port())))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->isFinished(); }, 5000));
    EXPECT_EQ(Json::parse(status->readAll().toStdString()), Json({{"active", true}}));
}

TEST_F(RelayTransportTest, AReaderThatStopsReadingIsDroppedWhileTheOthersGetEveryFrame) {
    auto lead = client();
    const RoomKeys keys = createRoom(*lead);
    auto reader = client();
    join(*reader, keys.code, "Fast");
    StalledClient stalled;
    ASSERT_TRUE(stalled.open(QStringLiteral("127.0.0.1"), server->port()));
    stalled.sendText(encodeFrame({{"action", "join_classroom"},
                                  {"classroom_code", keys.code},
                                  {"nickname", "Slow"},
                                  {"mascot_pack_id", "fox"}}));
    // The stalled client's seat is confirmed through the other pupil's room state, so the flood
    // starts with both seated.
    ASSERT_TRUE(stateWhere(*reader, [](const Json& s) { return s["student_names"].size() == 2; }));

    constexpr int kFrames = 300;
    // 300 frames of 50,000 bytes make about 15 MB for each member, so what a member leaves unread
    // has to pile up at the relay.
    const std::string pad(50'000, 'y');
    for (int i = 0; i < kFrames; ++i) {
        lead->send({{"action", "classroom_game_event"},
                    {"classroom_code", keys.code},
                    {"host_token", keys.hostToken},
                    {"event", "bulk"},
                    {"data", {{"i", i}, {"pad", pad}}}});
    }
    // Waiting for the last index and then counting proves there was no gap: frame 299 alone could
    // arrive with others missing.
    ASSERT_TRUE(reader->waitFor(
        "classroom_game_event", [](const Json& f) { return f["data"]["i"] == kFrames - 1; }, 30'000));
    EXPECT_EQ(reader->all("classroom_game_event").size(), std::size_t(kFrames));
    // Three sockets were open; the lead and the fast reader are the two that remain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->peerCount() == 2; }, 10'000));
    // Its seat is held for the pupil's next socket, which brings its token.
    auto back = client();
    // This join brings no seat token, so the taken nickname shows that the drop ended the
    // connection but not the seat.
    EXPECT_EQ(join(*back, keys.code, "Slow").value("error", ""), "Nickname already taken");
}

}  // namespace
}  // namespace quillon::relay::test
