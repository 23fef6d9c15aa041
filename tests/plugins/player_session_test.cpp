#include "engine/desktop/texture_view.h"
#include "engine/embedding/event_channel.h"
#include "engine/embedding/method_channel.h"
#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/fftools.h"
#include "plugins/vornplayer/fftools/run_gate.h"
#include "plugins/vornplayer/player_session.h"
#include "tests/support/fakes/rtsp/fake_rtsp_server.h"
#include "tests/fftools/test_media.h"
#include "tests/plugins/player_test_support.h"
#include "tests/support/test_helpers.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <fstream>
#include <optional>

using namespace quillon::embedding;
using namespace vornplayer;
using namespace vornplayer::test;
using quillon::test::waitUntil;

namespace {

EncodableValue args(std::initializer_list<std::pair<const char*, EncodableValue>> kv) {
    EncodableMap m;
    for (auto& [k, v] : kv) m[EncodableValue(k)] = v;
    return EncodableValue(m);
}

bool samePixels(const QImage& image, const std::vector<uint8_t>& rgba, int width, int height) {
    if (image.isNull() || image.width() != width || image.height() != height) return false;
    const QImage px = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < height; y++)
        if (memcmp(px.constScanLine(y), &rgba[size_t(y) * size_t(width) * 4], size_t(width) * 4)) return false;
    return true;
}

// One player driven through its channels on the engine layer's messenger, as
// a client of the plugin drives it.
class PlayerChannels : public ::testing::Test {
protected:
    static constexpr int32_t kId = 3;
    MessengerHub hub;
    TextureRegistrar textures{&hub};
    DesktopPluginRegistrar handle{"VornplayerPlugin", &hub.platformEnd(), &textures};
    PluginRegistrar registrar{&handle};
    QTemporaryDir dir{QCoreApplication::applicationDirPath() + "/player-scratch-XXXXXX"};
    std::unique_ptr<PlayerSession> session;
    std::unique_ptr<EventStream> stream;
    std::vector<std::string> events;
    std::vector<QByteArray> snapshots;
    std::vector<std::string> recordingCalls;
    Pacer pacer;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(fftools::AccessPolicy::instance().allow_folder(dir.path().toStdString()), 0);
        session = std::make_unique<PlayerSession>(&registrar, kId);
        player_engine_on_sleep(session->engine(), &Pacer::sleep, &pacer);
        MethodChannel(&hub.appEnd(), channel())
            .setMethodCallHandler([this](const MethodCall& call, std::unique_ptr<MethodResult> result) {
                const EncodableValue* data = call.arguments.find("data");
                if (call.method == "_onRecordingStarted") recordingCalls.push_back("started");
                if (call.method == "_onRecordingStopped") {
                    const EncodableValue* path = call.arguments.find("path");
                    const EncodableValue* code = call.arguments.find("exitCode");
                    recordingCalls.push_back("stopped " + (path && path->is<std::string>() ? path->get<std::string>() : "?") +
                                             " " + (code && code->is<int32_t>() ? std::to_string(code->get<int32_t>()) : "?"));
                }
                if (call.method == "_onSnapshot" && data && data->is<std::vector<uint8_t>>()) {
                    const auto& bytes = data->get<std::vector<uint8_t>>();
                    snapshots.push_back(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
                }
                result->success();
            });
        std::optional<MethodReply> listened;
        stream = std::make_unique<EventStream>(&hub.appEnd(), "tessal/vornplayer/event/" + std::to_string(kId));
        stream->listen(
            {}, [this](const EncodableValue& e) { events.push_back(describe_event(e)); }, nullptr, nullptr,
            [&](const MethodReply& r) { listened = r; });
        ASSERT_TRUE(waitUntil([&] { return listened.has_value(); }));
    }
    void TearDown() override {
        pacer.open();
        session.reset();
        stream.reset();
        hub.appEnd().setMessageHandler(channel(), nullptr);
        fftools::AccessPolicy::instance().clear();
    }

    static std::string channel() { return "tessal/vornplayer/" + std::to_string(kId); }
    std::string at(const char* name) const { return dir.filePath(name).toStdString(); }

    MethodReply call(const std::string& method, const EncodableValue& arguments = {}) {
        std::optional<MethodReply> reply;
        MethodChannel(&hub.appEnd(), channel()).invokeMethod(method, arguments, [&](const MethodReply& r) {
            reply = r;
        });
        EXPECT_TRUE(waitUntil([&] { return reply.has_value(); })) << method;
        return reply.value_or(MethodReply::error("TIMEOUT", "no reply"));
    }
    int callInt(const std::string& method, const EncodableValue& arguments = {}) {
        MethodReply r = call(method, arguments);
        return r.value.is<int32_t>() ? r.value.get<int32_t>() : -999;
    }
    int64_t callLong(const std::string& method) {
        MethodReply r = call(method);
        return r.value.is<int64_t>() ? r.value.get<int64_t>() : -999;
    }
    int setSource(const std::string& url) { return callInt("setDataSource", args({{"url", EncodableValue(url)}})); }
    int seekTo(int32_t msec) { return callInt("seekTo", args({{"msec", EncodableValue(msec)}})); }
    size_t count(const std::string& prefix) {
        return size_t(std::count_if(events.begin(), events.end(),
                                    [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
    bool waitForEvent(const std::string& prefix, size_t times = 1, int timeoutMs = 10000) {
        return waitUntil([&] { return count(prefix) >= times; }, timeoutMs);
    }
    // Opens the URL and waits until the player is prepared.
    void open(const std::string& url) {
        const size_t sized = count("6(");
        ASSERT_EQ(setSource(url), 0);
        ASSERT_EQ(callInt("prepareAsync"), 0);
        ASSERT_TRUE(waitForEvent("6(", sized + 1)) << testing::PrintToString(events);
    }
    std::vector<std::string> since(size_t from) const {
        return std::vector<std::string>(events.begin() + std::ptrdiff_t(std::min(from, events.size())), events.end());
    }
};

TEST_F(PlayerChannels, NormalStartRaisesItsEventsInOrderAndShowsTheDecodersLastFrames) {
    fftools::test::ClipSpec big, small;
    ASSERT_EQ(fftools::test::make_clip(at("a.avi"), big), "");
    small.width = 32;
    small.height = 16;
    ASSERT_EQ(fftools::test::make_clip(at("b.avi"), small), "");

    ASSERT_EQ(setSource(at("a.avi")), 0);
    // A second source before "reset" is kept for recording; the engine plays its first.
    ASSERT_EQ(setSource(at("b.avi")), 0);
    EXPECT_EQ(session->dataSource(), at("b.avi"));
    ASSERT_EQ(callInt("prepareAsync"), 0);
    ASSERT_TRUE(waitForEvent("6("));
    const int64_t duration = callLong("getDuration");
    EXPECT_EQ(duration, 400);
    EXPECT_EQ(events, (std::vector<std::string>{"0(0,0)", "prepared(" + std::to_string(duration) + ")", "6(64,48)"}));

    // Opened, but nothing decoded yet: no picture of the video to give.
    MethodReply r = call("snapshot");
    EXPECT_EQ(r.errorCode, "SNAPSHOT_FAILED");
    EXPECT_EQ(r.errorMessage, "No frame available");

    ASSERT_EQ(callInt("start"), 0);
    ASSERT_TRUE(waitForEvent("3("));
    EXPECT_EQ(since(3), (std::vector<std::string>{"1(0,0)", "3(0,0)"}));
    // Every one of the ten frames was shown, the ones the decoder held at the end too.
    EXPECT_EQ(pacer.asked(), std::vector<int64_t>(10, 40000));
    EXPECT_EQ(callLong("getCurrentPosition"), 360);
    EXPECT_EQ(callInt("start"), -1);
    EXPECT_TRUE(snapshots.empty());
}

TEST_F(PlayerChannels, OperationsOutOfTurnAreRefused) {
    ASSERT_EQ(fftools::test::make_clip(at("a.avi"), {}), "");
    pacer.hold();
    // "source" sets the clip; "opened" waits for the video size.
    const std::vector<std::pair<std::string, int>> steps = {
        {"prepareAsync", -1}, {"start", -1},        {"pause", -1},        {"source", 0},        {"prepareAsync", 0},
        {"opened", 0},        {"pause", -1},        {"prepareAsync", -1}, {"start", 0},         {"start", -1},
        {"pause", 0},         {"pause", -1},        {"start", 0},         {"stop", 0},          {"start", -1},
        {"prepareAsync", -1}, {"source", 0},        {"prepareAsync", -1}, {"reset", 0},         {"prepareAsync", -1},
        {"source", 0},        {"prepareAsync", 0},  {"opened", 0},        {"start", 0},
    };
    size_t opened = 0;
    for (size_t i = 0; i < steps.size(); i++) {
        const auto& [what, expected] = steps[i];
        if (what == "opened") {
            ASSERT_TRUE(waitForEvent("6(", ++opened)) << "step " << i;
            continue;
        }
        // A stop waits for the worker, which must not be held in a frame's wait.
        if (what == "stop") pacer.open();
        const int got = what == "source" ? setSource(at("a.avi")) : callInt(what);
        if (what == "stop") pacer.hold();
        EXPECT_EQ(got, expected) << "step " << i << ": " << what;
    }
    EXPECT_EQ(count("1("), 3u);
    EXPECT_EQ(count("2("), 1u);
}

TEST_F(PlayerChannels, ArgumentsOfTheWrongTypeCountAsMissing) {
    for (const EncodableValue& a : {EncodableValue(), EncodableValue("x.mkv"), args({}),
                                    args({{"url", EncodableValue(int32_t(5))}})}) {
        MethodReply r = call("setDataSource", a);
        EXPECT_EQ(r.errorCode, "INVALID_ARGS");
        EXPECT_EQ(r.errorMessage, "Missing url");
    }
    for (const EncodableValue& a : {EncodableValue(), args({}), args({{"msec", EncodableValue("10")}}),
                                    args({{"msec", EncodableValue(1.5)}})}) {
        MethodReply r = call("seekTo", a);
        EXPECT_EQ(r.errorCode, "INVALID_ARGS");
        EXPECT_EQ(r.errorMessage, "Missing msec");
    }
    EXPECT_EQ(callInt("seekTo", args({{"msec", EncodableValue(int64_t(1234))}})), 0);
    // The volume is kept within 0..1; a value that is no number changes nothing.
    const std::vector<std::pair<EncodableValue, float>> volumes = {
        {EncodableValue(), 1.0f},       {args({{"volume", EncodableValue("0.2")}}), 1.0f},
        {args({{"volume", EncodableValue(0.25)}}), 0.25f}, {args({{"volume", EncodableValue(2.5)}}), 1.0f},
        {args({{"volume", EncodableValue(-3.0)}}), 0.0f},  {args({{"volume", EncodableValue(int32_t(1))}}), 0.0f},
    };
    for (const auto& [a, expected] : volumes) {
        EXPECT_EQ(callInt("setVolume", a), 0);
        EXPECT_EQ(player_engine_get_volume(session->engine()), expected);
    }
    const int64_t id = callLong("setupSurface");
    EXPECT_GE(id, 1);
    EXPECT_EQ(callLong("setupSurface"), id);
    EXPECT_EQ(call("noSuchMethod").kind, MethodReply::Kind::NotImplemented);
}

TEST_F(PlayerChannels, ReleasedPlayerAnswersAndADestroyedOneHasNoHandlers) {
    ASSERT_EQ(fftools::test::make_clip(at("a.avi"), {}), "");
    pacer.hold();
    open(at("a.avi"));
    ASSERT_EQ(callInt("start"), 0);
    ASSERT_TRUE(waitUntil([&] { return pacer.calls() >= 1; }));
    const int64_t texture = callLong("setupSurface");
    ASSERT_TRUE(textures.hasTexture(texture));

    // Release stops the worker that waits in the middle of playing.
    pacer.open();
    EXPECT_EQ(callInt("release"), 0);
    EXPECT_EQ(session->engine(), nullptr);
    EXPECT_FALSE(textures.hasTexture(texture));
    const size_t before = events.size();

    EXPECT_EQ(setSource(at("other.avi")), 0);
    EXPECT_EQ(session->dataSource(), at("other.avi"));
    for (const char* m : {"prepareAsync", "start", "pause", "stop", "reset"}) EXPECT_EQ(callInt(m), -1) << m;
    EXPECT_EQ(seekTo(10), 0);
    EXPECT_EQ(callInt("setVolume", args({{"volume", EncodableValue(0.5)}})), 0);
    EXPECT_EQ(callLong("setupSurface"), -1);
    EXPECT_EQ(callLong("getCurrentPosition"), 0);
    EXPECT_EQ(callLong("getDuration"), 0);
    MethodReply r = call("snapshot");
    EXPECT_EQ(r.errorCode, "SNAPSHOT_FAILED");
    EXPECT_EQ(r.errorMessage, "No player");
    EXPECT_EQ(callInt("release"), 0);
    // The recording methods still answer.
    EXPECT_EQ(call("isFFmpegRecording").value, EncodableValue(false));
    EXPECT_EQ(call("stopFFmpegRecording").value, EncodableValue(false));
    // What the worker raised while it was being stopped is dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(events.size(), before);

    session.reset();
    EXPECT_EQ(call("getDuration").kind, MethodReply::Kind::NotImplemented);
    std::optional<MethodReply> listened;
    EventStream again(&hub.appEnd(), "tessal/vornplayer/event/" + std::to_string(kId));
    again.listen({}, [](const EncodableValue&) {}, nullptr, nullptr, [&](const MethodReply& r) { listened = r; });
    ASSERT_TRUE(waitUntil([&] { return listened.has_value(); }));
    EXPECT_FALSE(listened->isSuccess());
}

TEST_F(PlayerChannels, FramesReachTheTextureViewByPixelAndASnapshotDecodesToTheFrameShown) {
    ColourClip spec;
    spec.change_size_at = 3;
    ASSERT_EQ(make_colour_clip(at("colours.avi"), spec), "");
    pacer.hold();
    open(at("colours.avi"));
    quillon::engine::TextureView view(&textures, callLong("setupSurface"));
    view.resize(200, 200);
    ASSERT_EQ(callInt("start"), 0);

    for (int n = 0; n < spec.frames; n++) {
        const int w = n < spec.change_size_at ? spec.width : spec.width2;
        const int h = n < spec.change_size_at ? spec.height : spec.height2;
        const std::vector<uint8_t> expected = colour_picture(n, w, h);
        ASSERT_TRUE(waitUntil([&] { return pacer.calls() > size_t(n); })) << n;
        EXPECT_TRUE(waitUntil([&] { return samePixels(view.lastFrame(), expected, w, h); })) << "frame " << n;
        if (n == 4) {
            EXPECT_TRUE(call("snapshot").isSuccess());
            ASSERT_EQ(snapshots.size(), 1u);
            EXPECT_TRUE(samePixels(QImage::fromData(snapshots[0], "PNG"), expected, w, h));
        }
        pacer.step();
    }
    ASSERT_TRUE(waitForEvent("3("));
    // The new size is told before its first frame.
    EXPECT_EQ(since(3), (std::vector<std::string>{"1(0,0)", "6(48,40)", "3(0,0)"}));
}

TEST_F(PlayerChannels, SeeksAreServedWhenPlaybackGoesOn) {
    // Every picture of the clip is a key frame, so a seek lands where it is asked.
    ColourClip spec;
    spec.frames = 25;
    ASSERT_EQ(make_colour_clip(at("a.avi"), spec), "");
    pacer.hold();

    // Asked while prepared: served right after start.
    open(at("a.avi"));
    EXPECT_EQ(seekTo(400), 0);
    size_t mark = events.size();
    ASSERT_EQ(callInt("start"), 0);
    ASSERT_TRUE(waitUntil([&] { return pacer.calls() >= 1; }));
    EXPECT_EQ(callLong("getCurrentPosition"), 400);
    ASSERT_TRUE(waitForEvent("7("));
    EXPECT_EQ(since(mark), (std::vector<std::string>{"1(0,0)", "7(0,0)"}));

    // Asked while paused: served when playback resumes.
    ASSERT_EQ(callInt("pause"), 0);
    EXPECT_EQ(seekTo(200), 0);
    pacer.step();
    mark = events.size();
    ASSERT_EQ(callInt("start"), 0);
    ASSERT_TRUE(waitUntil([&] { return pacer.calls() > 1; }));
    EXPECT_EQ(callLong("getCurrentPosition"), 200);
    ASSERT_TRUE(waitForEvent("7(", 2));
    EXPECT_EQ(since(mark), (std::vector<std::string>{"1(0,0)", "7(0,0)"}));

    // Asked with no worker: served at the start of the next playback.
    pacer.open();
    ASSERT_EQ(callInt("stop"), 0);
    const int64_t stopped = callLong("getCurrentPosition");
    EXPECT_GE(stopped, 200);
    EXPECT_EQ(seekTo(600), 0);
    ASSERT_EQ(callInt("reset"), 0);
    EXPECT_EQ(callLong("getCurrentPosition"), stopped);  // kept until the next opening
    pacer.hold();
    const size_t calls = pacer.calls();
    open(at("a.avi"));
    mark = events.size();
    ASSERT_EQ(callInt("start"), 0);
    ASSERT_TRUE(waitUntil([&] { return pacer.calls() > calls; }));
    EXPECT_EQ(callLong("getCurrentPosition"), 600);
    ASSERT_TRUE(waitForEvent("7(", 3));
    EXPECT_EQ(since(mark), (std::vector<std::string>{"1(0,0)", "7(0,0)"}));
}

TEST_F(PlayerChannels, EachFrameShorterThanATenthOfASecondIsFollowedByItsDuration) {
    // Frames of 100 ms and more follow each other without a wait.
    const std::vector<std::pair<int, int64_t>> cases = {{25, 40000}, {11, 90909}, {10, 0}, {5, 0}};
    for (const auto& [fps, wait] : cases) {
        fftools::test::ClipSpec spec;
        spec.frames = 4;
        spec.fps = fps;
        const std::string file = at(("clip" + std::to_string(fps) + ".avi").c_str());
        ASSERT_EQ(fftools::test::make_clip(file, spec), "");
        ASSERT_EQ(callInt("reset"), 0);
        const size_t calls = pacer.calls(), done = count("3(");
        open(file);
        ASSERT_EQ(callInt("start"), 0);
        ASSERT_TRUE(waitForEvent("3(", done + 1)) << fps;
        const std::vector<int64_t> asked = pacer.asked();
        EXPECT_EQ(std::vector<int64_t>(asked.begin() + std::ptrdiff_t(calls), asked.end()),
                  wait ? std::vector<int64_t>(4, wait) : std::vector<int64_t>{})
            << fps << " fps";
    }
}

TEST_F(PlayerChannels, StopDuringAnOpenOfASilentServerReturnsWithinARead) {
    // The server takes the connection and never sends a byte.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    ASSERT_EQ(setSource("tcp://127.0.0.1:" + std::to_string(server.serverPort())), 0);
    ASSERT_EQ(callInt("prepareAsync"), 0);
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
    EXPECT_EQ(callInt("start"), -1);
    MethodReply r = call("snapshot");
    EXPECT_EQ(r.errorMessage, "No frame available");

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(callInt("stop"), 0);
    // The I/O time-out is ten seconds; a stop ends the open at once.
    EXPECT_LT(clock.elapsed(), 3000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.empty()) << testing::PrintToString(events);
    EXPECT_EQ(player_engine_state(session->engine()), PLAYER_STATE_STOPPED);
}

TEST_F(PlayerChannels, OpeningsThatFailRaiseAnErrorEvent) {
    QTemporaryDir outside(QCoreApplication::applicationDirPath() + "/player-outside-XXXXXX");
    ASSERT_TRUE(outside.isValid());
    const std::string elsewhere = outside.filePath("a.avi").toStdString();
    ASSERT_EQ(fftools::test::make_clip(elsewhere, {}), "");
    ASSERT_EQ(fftools::test::make_mp3(at("tone.mp3"), 0.5), "");
    std::ofstream(at("junk.mkv")) << std::string(4096, '\x17');
    fftools::test::ClipSpec wide;
    wide.frames = 2;
    wide.width = 16400;
    wide.height = 16;
    ASSERT_EQ(fftools::test::make_clip(at("wide.mkv"), wide), "");

    struct Case {
        std::string url;
        int code;  // 0: any negative code
    };
    const std::vector<Case> cases = {
        {at("tone.mp3"), -1},                             // no video stream
        {at("wide.mkv"), -1},                             // pictures wider than a player holds
        {at("junk.mkv"), 0},                              // not media
        {at("missing.mkv"), 0},                           //
        {elsewhere, AVERROR(EPERM)},                      // outside the allowed folders
        {"file:" + elsewhere, AVERROR(EPERM)},            //
        {"concat:" + at("tone.mp3") + "|" + elsewhere, AVERROR(EPERM)},
        {"http://127.0.0.1:1/a.avi", AVERROR(EPERM)},     // a protocol players do not use
        {"rtsp://pupil:secret@127.0.0.1:1/live", 0},      // nobody listens
    };
    static std::string logged;
    av_log_set_callback([](void*, int level, const char* fmt, va_list vl) {
        if (level > AV_LOG_ERROR) return;
        char line[1024];
        vsnprintf(line, sizeof line, fmt, vl);
        logged += line;
    });
    for (const Case& c : cases) {
        ASSERT_EQ(callInt("reset"), 0);
        const size_t before = count("4(");
        ASSERT_EQ(setSource(c.url), 0);
        ASSERT_EQ(callInt("prepareAsync"), 0);
        ASSERT_TRUE(waitForEvent("4(", before + 1)) << c.url;
        const std::string e = events.back();
        const int code = std::stoi(e.substr(2));
        if (c.code)
            EXPECT_EQ(code, c.code) << c.url;
        else
            EXPECT_LT(code, 0) << c.url;
        EXPECT_EQ(count("0("), 0u) << c.url;
        EXPECT_EQ(callInt("start"), -1);
    }
    av_log_set_callback(av_log_default_callback);
    EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
    EXPECT_NE(logged.find("***@127.0.0.1"), std::string::npos) << logged;
}

TEST_F(PlayerChannels, AReadErrorEndsPlaybackWithAnErrorEvent) {
    ASSERT_EQ(fftools::test::make_video(at("a.ts"), {.seconds = 2, .audio = false, .format = "mpegts"}), "");
    QFile file(dir.filePath("a.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket* peer = nullptr;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        peer = server.nextPendingConnection();
        peer->write(bytes.left(bytes.size() * 2 / 3));
    });
    // A stream states no duration, so its frames come as fast as they decode.
    open("tcp://127.0.0.1:" + std::to_string(server.serverPort()));
    const int64_t texture = callLong("setupSurface");
    ASSERT_EQ(callInt("start"), 0);
    ASSERT_TRUE(waitUntil([&] { return !textures.copyFrame(texture, 0, 0).isNull(); }));
    ASSERT_NE(peer, nullptr);
    // The connection breaks off: a reset, not an orderly end.
    linger abrupt{1, 0};
    setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    peer->abort();
    ASSERT_TRUE(waitForEvent("4(")) << testing::PrintToString(events);
    EXPECT_LT(std::stoi(events.back().substr(2)), 0);
    EXPECT_EQ(count("3("), 0u);
    EXPECT_EQ(player_engine_state(session->engine()), PLAYER_STATE_ERROR);
}

TEST_F(PlayerChannels, AFrameTooLargeIsRefusedAndThePreviousOneStays) {
    ColourClip spec;
    spec.frames = 4;
    spec.width = 16376;
    spec.height = 4;
    spec.change_size_at = 2;
    spec.width2 = 16392;
    spec.height2 = 4;
    ASSERT_EQ(make_colour_clip(at("wide.avi"), spec), "");
    open(at("wide.avi"));
    const int64_t texture = callLong("setupSurface");
    ASSERT_EQ(callInt("start"), 0);
    ASSERT_TRUE(waitForEvent("3("));
    EXPECT_EQ(count("6("), 1u);
    EXPECT_TRUE(samePixels(textures.copyFrame(texture, 0, 0), colour_picture(1, spec.width, spec.height), spec.width,
                           spec.height));
    // Only the two frames it could hold were shown.
    EXPECT_EQ(pacer.calls(), 2u);
}

// Recording: the player's source copied into an MP4 by the command engine.
class PlayerRecording : public PlayerChannels {
protected:
    MethodReply start(const std::string& path) {
        return call("startRecording", args({{"outputPath", EncodableValue(path)}}));
    }
    bool stoppedWith(const std::string& path) {
        return waitUntil(
            [&] {
                return std::any_of(recordingCalls.begin(), recordingCalls.end(),
                                   [&](const std::string& c) { return c.rfind("stopped " + path + " ", 0) == 0; });
            },
            20000);
    }
};

TEST_F(PlayerRecording, RecordsTheServedStreamUntilStoppedAndReportsTheCompleteFile) {
    fftools::test::VideoSpec spec;
    spec.seconds = 20;
    ASSERT_EQ(fftools::test::make_video(at("camera.mp4"), spec), "");
    quillon::test::FakeRtspServer camera(at("camera.mp4"), true);
    ASSERT_TRUE(camera.started());
    ASSERT_EQ(setSource(camera.url()), 0);
    const std::string out = at("recording.mp4");
    EXPECT_EQ(start(out).value, EncodableValue(true));
    EXPECT_EQ(start(at("second.mp4")).value, EncodableValue(false));
    EXPECT_EQ(call("isFFmpegRecording").value, EncodableValue(true));
    EXPECT_EQ(session->recordingRunId().empty(), false);
    // Recording until a good part of the stream is in the file.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(QString::fromStdString(out)).size() > 150000; }, 20000));
    EXPECT_EQ(call("stopRecording").value, EncodableValue(true));
    EXPECT_EQ(call("isFFmpegRecording").value, EncodableValue(false));
    ASSERT_TRUE(stoppedWith(out)) << testing::PrintToString(recordingCalls);
    EXPECT_EQ(recordingCalls.front(), "started");
    EXPECT_EQ(call("stopRecording").value, EncodableValue(false));

    const auto boxes = fftools::test::mp4_boxes(out);
    EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat"));
    const fftools::test::Probe p = fftools::test::probe(out);
    ASSERT_EQ(p.streams.size(), 2u) << p.error;
    EXPECT_EQ(p.streams[0].codec, "h264");
    EXPECT_EQ(p.streams[1].codec, "aac");
    EXPECT_GT(p.decoded_video_frames, 10);
    EXPECT_FALSE(fftools::RunGate::instance().busy());
}

TEST_F(PlayerRecording, ARecordingThatEndsByItselfIsReported) {
    fftools::test::VideoSpec spec;
    spec.seconds = 2;
    ASSERT_EQ(fftools::test::make_video(at("short.mp4"), spec), "");
    quillon::test::FakeRtspServer camera(at("short.mp4"), true);
    ASSERT_TRUE(camera.started());
    ASSERT_EQ(setSource(camera.url()), 0);
    EXPECT_EQ(start(at("short-recording.mp4")).value, EncodableValue(true));
    ASSERT_TRUE(stoppedWith(at("short-recording.mp4"))) << testing::PrintToString(recordingCalls);
    EXPECT_EQ(recordingCalls.back(), "stopped " + at("short-recording.mp4") + " 0");
    EXPECT_EQ(call("isFFmpegRecording").value, EncodableValue(false));
    EXPECT_EQ(call("stopRecording").value, EncodableValue(false));
    const fftools::test::Probe p = fftools::test::probe(at("short-recording.mp4"));
    EXPECT_EQ(p.error, "");
    EXPECT_GT(p.decoded_video_frames, 25);
}

TEST_F(PlayerRecording, RefusesWhatIsMissingOrNotAllowed) {
    EXPECT_EQ(call("stopRecording").value, EncodableValue(false));
    MethodReply r = start(at("a.mp4"));
    EXPECT_EQ(r.errorMessage, "Missing outputPath or data source");
    ASSERT_EQ(setSource("rtsp://127.0.0.1:1/camera"), 0);
    for (const EncodableValue& a : {EncodableValue(), args({}), args({{"outputPath", EncodableValue("")}}),
                                    args({{"outputPath", EncodableValue(int32_t(3))}})}) {
        r = call("startFFmpegRecording", a);
        EXPECT_EQ(r.errorCode, "INVALID_ARGS");
        EXPECT_EQ(r.errorMessage, "Missing outputPath or data source");
    }
    EXPECT_EQ(start("/tmp/elsewhere.mp4").errorMessage, "Output path or data source not allowed");
    EXPECT_EQ(start("http://127.0.0.1:1/up.mp4").errorMessage, "Output path or data source not allowed");
    ASSERT_EQ(callInt("reset"), 0);
    ASSERT_EQ(setSource("http://127.0.0.1:1/camera"), 0);
    EXPECT_EQ(start(at("a.mp4")).errorMessage, "Output path or data source not allowed");
    EXPECT_EQ(call("isFFmpegRecording").value, EncodableValue(false));
    EXPECT_TRUE(recordingCalls.empty());
}

TEST_F(PlayerRecording, AStalledSourceStopsPromptlyAndAStopWhileWaitingNeverRuns) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const std::string stalled = "rtsp://127.0.0.1:" + std::to_string(silent.serverPort()) + "/camera";

    // Another run holds the engine: it reads the silent server until it is stopped.
    auto other = fftools::RunGate::instance().reserve("export");
    std::atomic<int> otherCode{-1};
    std::thread holder([&] {
        std::vector<std::string> a = {"ffmpeg", "-y", "-i", "tcp://127.0.0.1:" + std::to_string(silent.serverPort()),
                                      at("export.mp4")};
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        otherCode = fftools::run_with_ticket(other, int(a.size()), argv.data());
    });
    ASSERT_TRUE(waitUntil([&] { return fftools::RunGate::instance().busy(); }));
    ASSERT_EQ(setSource(stalled), 0);
    EXPECT_EQ(start(at("waiting.mp4")).value, EncodableValue(true));
    EXPECT_EQ(call("stopRecording").value, EncodableValue(true));
    // The waiting recording leaves the line; the other run goes on.
    ASSERT_TRUE(stoppedWith(at("waiting.mp4")));
    EXPECT_EQ(recordingCalls.back(), "stopped " + at("waiting.mp4") + " 255");
    EXPECT_EQ(otherCode, -1);
    EXPECT_TRUE(fftools::RunGate::instance().busy());
    fftools_cancel_id("export");
    holder.join();

    // Alone, a recording of the silent camera stops at once when asked.
    EXPECT_EQ(start(at("stalled.mp4")).value, EncodableValue(true));
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections() && fftools::RunGate::instance().busy(); }));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(call("stopRecording").value, EncodableValue(true));
    ASSERT_TRUE(stoppedWith(at("stalled.mp4")));
    EXPECT_LT(clock.elapsed(), 3000);
    // Released, the player still records its stored source, and tells nobody.
    EXPECT_EQ(callInt("release"), 0);
    const size_t told = recordingCalls.size();
    EXPECT_EQ(start(at("after.mp4")).value, EncodableValue(true));
    EXPECT_EQ(call("stopRecording").value, EncodableValue(true));
    session.reset();  // waits for the file
    EXPECT_EQ(recordingCalls.size(), told);
    EXPECT_FALSE(fftools::RunGate::instance().busy());
}

TEST(PlayerTexture, DrawingNeverMeetsAHalfWrittenFrame) {
    MessengerHub hub;
    TextureRegistrar textures(&hub);
    auto texture = std::make_unique<PlayerTexture>(&textures);
    const int64_t id = texture->id();
    ASSERT_GE(id, 1);
    EXPECT_TRUE(textures.copyFrame(id, 0, 0).isNull());

    // A frame without pixels, without area or beyond a player's limits leaves the last one.
    const std::vector<uint8_t> grey(16 * 4, 91);
    texture->updateFrame(grey.data(), 4, 4);
    texture->updateFrame(nullptr, 4, 4);
    texture->updateFrame(grey.data(), 0, 4);
    texture->updateFrame(grey.data(), 20000, 1);
    QImage last = textures.copyFrame(id, 0, 0);
    EXPECT_EQ(last.size(), QSize(4, 4));
    EXPECT_EQ(qRed(last.pixel(3, 3)), 91);

    // A worker writes frames of two sizes while a drawing thread copies them:
    // even values come 16 x 4, odd ones 8 x 8.
    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, drawn{0};
    std::thread drawer([&] {
        while (!done) {
            QImage f = textures.copyFrame(id, 0, 0);
            if (f.isNull()) continue;
            const QImage px = f.convertToFormat(QImage::Format_RGBA8888);
            const uint8_t first = px.constBits()[0];
            const bool wide = px.width() == 16;
            for (int y = 0; y < px.height(); y++)
                for (int x = 0; x < px.width() * 4; x++)
                    if (px.constScanLine(y)[x] != first) torn++;
            if ((first % 2 == 0) != wide) torn++;
            drawn++;
        }
    });
    std::thread worker([&] {
        for (int n = 0; n < 3000; n++) {
            const bool wide = n % 2 == 0;
            const std::vector<uint8_t> px(wide ? 16 * 4 * 4 : 8 * 8 * 4, uint8_t(n % 250));
            texture->updateFrame(px.data(), wide ? 16 : 8, wide ? 4 : 8);
            texture->markFrameAvailable();
        }
        done = true;
    });
    worker.join();
    drawer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(drawn, 0);

    // Unregistering completes on the UI thread; then no frame is handed out.
    texture.reset();
    EXPECT_FALSE(textures.hasTexture(id));
    EXPECT_TRUE(textures.copyFrame(id, 0, 0).isNull());
    QCoreApplication::processEvents();

    // Without a registrar the id stays -1 and frames are still kept.
    PlayerTexture unregistered(nullptr);
    EXPECT_EQ(unregistered.id(), -1);
    unregistered.updateFrame(grey.data(), 4, 4);
    unregistered.markFrameAvailable();
    const PixelBuffer* pb = unregistered.copyPixelBuffer(0, 0);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb->width, 4u);
    pb->releaseCallback();
}

}  // namespace
