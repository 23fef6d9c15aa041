// A client of the plugin plays a local video into a texture through the
// plugin as the runner registers it, with the media module it loads.

#include "engine/desktop/texture_view.h"
#include "engine/embedding/event_channel.h"
#include "engine/embedding/method_channel.h"
#include "plugins/vornplayer/vornplayer_plugin.h"
#include "tests/fftools/test_media.h"
#include "tests/plugins/player_test_support.h"
#include "tests/support/fakes/rtsp/fake_rtsp_server.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace quillon::embedding;
using quillon::test::waitUntil;

namespace {

// Wraps a single argument as the map that the channel methods take.
EncodableValue one(const char* key, EncodableValue value) {
    return EncodableValue(EncodableMap{{EncodableValue(key), std::move(value)}});
}

// Walks one player through its whole life. The order matters: the folder is allowed before the
// clip is opened, the id from createPlayer names both the method and the event channel, and the
// event list is compared as a sequence from its first entry.
TEST(PlayerThroughThePlugin, PlaysPausesSeeksSnapsAndReleases) {
    MessengerHub hub;
    TextureRegistrar textures(&hub);
    auto handle = std::make_unique<DesktopPluginRegistrar>("VornplayerPlugin", &hub.platformEnd(), &textures);
    VornplayerPluginRegisterWithRegistrar(handle.get());
    // Turns the asynchronous reply into a return value. A reply that doesn't come in time fails
    // the expectation and is returned as a TIMEOUT error, so callers can inspect the result
    // without checking for an empty optional.
    auto call = [&](const std::string& channel, const std::string& method, const EncodableValue& args = {}) {
        std::optional<MethodReply> reply;
        MethodChannel(&hub.appEnd(), channel).invokeMethod(method, args, [&](const MethodReply& r) { reply = r; });
        EXPECT_TRUE(waitUntil([&] { return reply.has_value(); })) << method;
        return reply.value_or(MethodReply::error("TIMEOUT", "no reply"));
    };

    QTemporaryDir dir(QCoreApplication::applicationDirPath() + "/plugin-player-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    fftools::test::ClipSpec spec;
    // At 40 ms a frame, 50 frames last 2000 ms, the duration expected in the prepared event below.
    spec.frames = 50;
    const std::string clip = dir.filePath("clip.avi").toStdString();
    ASSERT_EQ(fftools::test::make_clip(clip, spec), "");
    ASSERT_TRUE(call("tessal/vorn/ffmpeg_kit", "allowFolder", one("path", EncodableValue(dir.path().toStdString())))
                    .isSuccess());

    MethodReply created = call("tessal/vorn", "createPlayer");
    ASSERT_TRUE(created.value.is<int32_t>());
    const int32_t id = created.value.get<int32_t>();
    const std::string channel = "tessal/vornplayer/" + std::to_string(id);
    std::vector<std::string> events;
    std::vector<QByteArray> snapshots;
    // Snapshots come back as a call from the plugin to the app on the player's own channel, not in
    // the reply to "snapshot". Other methods on this channel are answered with success too and
    // otherwise ignored.
    MethodChannel(&hub.appEnd(), channel)
        .setMethodCallHandler([&](const MethodCall& c, std::unique_ptr<MethodResult> result) {
            const EncodableValue* data = c.arguments.find("data");
            if (c.method == "_onSnapshot" && data && data->is<std::vector<uint8_t>>())
                snapshots.emplace_back(reinterpret_cast<const char*>(data->get<std::vector<uint8_t>>().data()),
                                       qsizetype(data->get<std::vector<uint8_t>>().size()));
            result->success();
        });
    std::optional<MethodReply> listened;
    EventStream stream(&hub.appEnd(), "tessal/vornplayer/event/" + std::to_string(id));
    stream.listen(
        {}, [&](const EncodableValue& e) { events.push_back(vornplayer::test::describe_event(e)); }, nullptr, nullptr,
        [&](const MethodReply& r) { listened = r; });
    // Listening has to be confirmed before a source is set, or the first events could be missed
    // and the exact comparison below would fail.
    ASSERT_TRUE(waitUntil([&] { return listened.has_value(); }));

    const MethodReply surface = call(channel, "setupSurface");
    ASSERT_TRUE(surface.value.is<int64_t>());
    const int64_t texture = surface.value.get<int64_t>();
    quillon::engine::TextureView view(&textures, texture);
    // The view is made larger than the video on purpose: lastFrame() is later expected to be
    // 64x48, the clip's size and not the view's.
    view.resize(320, 240);

    EXPECT_EQ(call(channel, "setDataSource", one("url", EncodableValue(clip))).value, EncodableValue(int32_t(0)));
    EXPECT_EQ(call(channel, "prepareAsync").value, EncodableValue(int32_t(0)));
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3; }));
    // Nothing may come before or between these three: the initial event, the duration in
    // milliseconds, and the picture size.
    EXPECT_EQ(events, (std::vector<std::string>{"0(0,0)", "prepared(2000)", "6(64,48)"}));
    EXPECT_EQ(call(channel, "start").value, EncodableValue(int32_t(0)));
    ASSERT_TRUE(waitUntil([&] { return !view.lastFrame().isNull(); }));
    EXPECT_EQ(view.lastFrame().size(), QSize(64, 48));

    EXPECT_EQ(call(channel, "pause").value, EncodableValue(int32_t(0)));
    EXPECT_EQ(call(channel, "seekTo", one("msec", EncodableValue(int32_t(1000)))).value, EncodableValue(int32_t(0)));
    EXPECT_EQ(call(channel, "start").value, EncodableValue(int32_t(0)));
    // The seek is made while paused, but its 7(0,0) is expected after the second start, as the
    // full list below shows. Waiting for it keeps the snapshot from being taken before the jump.
    ASSERT_TRUE(waitUntil([&] { return std::count(events.begin(), events.end(), "7(0,0)") == 1; }));
    EXPECT_TRUE(call(channel, "snapshot").isSuccess());
    // Checked without another wait, so the picture must have been handed over before the snapshot
    // call was answered.
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(QImage::fromData(snapshots[0], "PNG").size(), QSize(64, 48));
    ASSERT_TRUE(waitUntil([&] { return events.back() == "3(0,0)"; }));
    // The last of the 50 frames, number 49, begins at 49 * 40 = 1960 ms, so the position at the
    // end may not lie before it.
    EXPECT_GE(call(channel, "getCurrentPosition").value.longValue(), 1960);
    // The first three entries were compared before the start and are skipped. The rest must match
    // exactly: start, pause, start, then the seek's event and the end, with no duplicates.
    EXPECT_EQ(std::vector<std::string>(events.begin() + 3, events.end()),
              (std::vector<std::string>{"1(0,0)", "2(0,0)", "1(0,0)", "7(0,0)", "3(0,0)"}));

    EXPECT_EQ(call(channel, "release").value, EncodableValue(int32_t(0)));
    // Releasing the player must also take its texture out of the registrar, even though the view
    // still exists.
    EXPECT_FALSE(textures.hasTexture(texture));
    EXPECT_TRUE(call("tessal/vorn", "releasePlayer", one("pid", EncodableValue(id))).isSuccess());
    // Release on the player's channel leaves the channel answering; releasePlayer then removes the
    // player, after which the same call finds no handler.
    EXPECT_EQ(call(channel, "release").kind, MethodReply::Kind::NotImplemented);
    // The handler refers to the local snapshots, which are destroyed before the hub, so it is
    // taken off the channel first.
    hub.appEnd().setMessageHandler(channel, nullptr);
    // Destroyed here while the event list and the other locals that the callbacks write to still
    // exist.
    handle.reset();
}

// Long runs through the plugin: the UI thread stays free, a cancel by id
// stops one run with the stopped status, a player's release touches no
// other run, and destroying the plugin leaves every file complete.
class LongRuns : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the registrar goes before the textures and the
    // hub it was given pointers to. Keep this declaration order.
    MessengerHub hub;
    TextureRegistrar textures{&hub};
    std::unique_ptr<DesktopPluginRegistrar> handle =
        std::make_unique<DesktopPluginRegistrar>("VornplayerPlugin", &hub.platformEnd(), &textures);
    QTemporaryDir dir{QCoreApplication::applicationDirPath() + "/plugin-runs-XXXXXX"};

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        VornplayerPluginRegisterWithRegistrar(handle.get());
        fftools::test::VideoSpec spec;
        // Long and large enough that the encode is still running when a test cancels it or
        // destroys the plugin.
        spec.seconds = 40;
        spec.width = 640;
        spec.height = 360;
        ASSERT_EQ(fftools::test::make_video(at("long.mp4"), spec), "");
        ASSERT_TRUE(call("tessal/vorn/ffmpeg_kit", "allowFolder", one("path", EncodableValue(dir.path().toStdString())))
                        .isSuccess());
    }
    std::string at(const char* name) const { return dir.filePath(name).toStdString(); }
    MethodReply call(const std::string& channel, const std::string& method, const EncodableValue& args = {}) {
        std::optional<MethodReply> reply;
        MethodChannel(&hub.appEnd(), channel).invokeMethod(method, args, [&](const MethodReply& r) { reply = r; });
        EXPECT_TRUE(waitUntil([&] { return reply.has_value(); })) << method;
        return reply.value_or(MethodReply::error("TIMEOUT", "no reply"));
    }
    // Starts a slow encode; its reply lands in *reply.
    void encode(const std::string& out, const char* id, std::optional<MethodReply>* reply) {
        // Doesn't wait: the caller's optional stays empty while the run goes on, which is how the
        // tests see that it hasn't ended. That optional must outlive the run. The +faststart flag
        // makes the muxer put the index at the front when it finishes, which expectComplete relies
        // on.
        EncodableList l;
        for (const std::string& a : {std::string("-y"), std::string("-i"), at("long.mp4"), std::string("-c:v"),
                                     std::string("mpeg4"), std::string("-q:v"), std::string("2"),
                                     std::string("-movflags"), std::string("+faststart"), out})
            l.push_back(EncodableValue(a));
        MethodChannel(&hub.appEnd(), "tessal/vorn/ffmpeg_kit")
            .invokeMethod("execute",
                          EncodableValue(EncodableMap{{EncodableValue("arguments"), EncodableValue(l)},
                                                      {EncodableValue("id"), EncodableValue(id)}}),
                          [reply](const MethodReply& r) { *reply = r; });
    }
    static bool grows(const std::string& path) {
        // Waits for real output on disk, over 100000 bytes, so that the run is interrupted in the
        // middle of writing and not before it began.
        return waitUntil([&] { return QFileInfo(QString::fromStdString(path)).size() > 100000; }, 20000);
    }
    static void expectComplete(const std::string& path) {
        const auto boxes = fftools::test::mp4_boxes(path);
        EXPECT_NE(std::find(boxes.begin(), boxes.end(), "moov"), boxes.end()) << path;
        // The index before the media data shows that the muxer's closing pass ran to its end; a
        // file simply cut off would have no moov, or have it in the wrong place. Boxes ftyp, moov,
        // mdat give positions 1 < 2.
        EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat")) << path;
        // Box order alone doesn't prove the content, so the file is decoded as well.
        const fftools::test::Probe p = fftools::test::probe(path);
        EXPECT_EQ(p.error, "") << path;
        EXPECT_GT(p.decoded_video_frames, 0) << path;
        EXPECT_EQ(p.decode_errors, 0) << path;
    }
};

TEST_F(LongRuns, ACancelByIdStopsOneEncodeAndAReleaseTouchesNoOtherRun) {
    std::optional<MethodReply> done;
    encode(at("encoded.mp4"), "lesson-video", &done);
    ASSERT_TRUE(grows(at("encoded.mp4")));
    // The UI thread answers while the run goes on.
    EXPECT_TRUE(call("tessal/vorn/ffmpeg_kit", "getFFmpegVersion").isSuccess());
    // Still empty after the version call was answered, so that answer didn't have to wait for the
    // encode.
    EXPECT_FALSE(done.has_value());

    // A player's release stops only its own recording.
    const int32_t id = call("tessal/vorn", "createPlayer").value.get<int32_t>();
    const std::string player = "tessal/vornplayer/" + std::to_string(id);
    // The address is a loopback port where no camera is expected, so recording is accepted but has
    // nothing to write; never.mp4 must not exist at the end.
    call(player, "setDataSource", one("url", EncodableValue("rtsp://127.0.0.1:1/camera")));
    EXPECT_EQ(call(player, "startRecording", one("outputPath", EncodableValue(at("never.mp4")))).value,
              EncodableValue(true));
    EXPECT_EQ(call(player, "release").value, EncodableValue(int32_t(0)));
    EXPECT_TRUE(call("tessal/vorn", "releasePlayer", one("pid", EncodableValue(id))).isSuccess());
    // The encode must have survived both the player's release and its removal.
    EXPECT_FALSE(done.has_value());

    // The id is the one given to encode() above, and selects the run to stop.
    EXPECT_TRUE(call("tessal/vorn/ffmpeg_kit", "cancel", one("id", EncodableValue("lesson-video"))).isSuccess());
    ASSERT_TRUE(waitUntil([&] { return done.has_value(); }, 20000));
    // The cancelled run still delivers its reply, with 255 as its status, and the part already
    // encoded must be a playable file.
    EXPECT_EQ(done->value, EncodableValue(int32_t(255)));
    expectComplete(at("encoded.mp4"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("never.mp4")));
}

TEST_F(LongRuns, DestroyingThePluginLeavesCompleteFiles) {
    std::optional<MethodReply> done;
    encode(at("export.mp4"), "export", &done);
    ASSERT_TRUE(grows(at("export.mp4")));
    // The file is checked right after this line with no wait, so destroying the plugin must stop
    // the run and finish the file before it returns.
    handle.reset();
    expectComplete(at("export.mp4"));

    // A recording, with a plugin of its own.
    handle = std::make_unique<DesktopPluginRegistrar>("VornplayerPlugin", &hub.platformEnd(), &textures);
    // The new registrar uses the same hub and textures, so this also covers registering again
    // after the first plugin is gone.
    VornplayerPluginRegisterWithRegistrar(handle.get());
    fftools::test::VideoSpec spec;
    spec.seconds = 20;
    ASSERT_EQ(fftools::test::make_video(at("camera.mp4"), spec), "");
    quillon::test::FakeRtspServer camera(at("camera.mp4"), true);
    ASSERT_TRUE(camera.started());
    const int32_t id = call("tessal/vorn", "createPlayer").value.get<int32_t>();
    const std::string player = "tessal/vornplayer/" + std::to_string(id);
    call(player, "setDataSource", one("url", EncodableValue(camera.url())));
    ASSERT_EQ(call(player, "startRecording", one("outputPath", EncodableValue(at("recording.mp4")))).value,
              EncodableValue(true));
    ASSERT_TRUE(grows(at("recording.mp4")));
    // No stop or release is sent for the recording; destruction alone has to close it properly.
    handle.reset();
    expectComplete(at("recording.mp4"));
}

}  // namespace
