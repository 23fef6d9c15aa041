// A client of the plugin plays a local video into a texture through the
// plugin as the runner registers it, with the media module it loads.

#include "engine/desktop/texture_view.h"
#include "engine/embedding/event_channel.h"
#include "engine/embedding/method_channel.h"
#include "plugins/vornplayer/vornplayer_plugin.h"
#include "tests/fftools/test_media.h"
#include "tests/plugins/player_test_support.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace quillon::embedding;
using quillon::test::waitUntil;

namespace {

EncodableValue one(const char* key, EncodableValue value) {
    return EncodableValue(EncodableMap{{EncodableValue(key), std::move(value)}});
}

TEST(PlayerThroughThePlugin, PlaysPausesSeeksSnapsAndReleases) {
    MessengerHub hub;
    TextureRegistrar textures(&hub);
    auto handle = std::make_unique<DesktopPluginRegistrar>("VornplayerPlugin", &hub.platformEnd(), &textures);
    VornplayerPluginRegisterWithRegistrar(handle.get());
    auto call = [&](const std::string& channel, const std::string& method, const EncodableValue& args = {}) {
        std::optional<MethodReply> reply;
        MethodChannel(&hub.appEnd(), channel).invokeMethod(method, args, [&](const MethodReply& r) { reply = r; });
        EXPECT_TRUE(waitUntil([&] { return reply.has_value(); })) << method;
        return reply.value_or(MethodReply::error("TIMEOUT", "no reply"));
    };

    QTemporaryDir dir(QCoreApplication::applicationDirPath() + "/plugin-player-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    fftools::test::ClipSpec spec;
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
    ASSERT_TRUE(waitUntil([&] { return listened.has_value(); }));

    const MethodReply surface = call(channel, "setupSurface");
    ASSERT_TRUE(surface.value.is<int64_t>());
    const int64_t texture = surface.value.get<int64_t>();
    quillon::engine::TextureView view(&textures, texture);
    view.resize(320, 240);

    EXPECT_EQ(call(channel, "setDataSource", one("url", EncodableValue(clip))).value, EncodableValue(int32_t(0)));
    EXPECT_EQ(call(channel, "prepareAsync").value, EncodableValue(int32_t(0)));
    ASSERT_TRUE(waitUntil([&] { return events.size() >= 3; }));
    EXPECT_EQ(events, (std::vector<std::string>{"0(0,0)", "prepared(2000)", "6(64,48)"}));
    EXPECT_EQ(call(channel, "start").value, EncodableValue(int32_t(0)));
    ASSERT_TRUE(waitUntil([&] { return !view.lastFrame().isNull(); }));
    EXPECT_EQ(view.lastFrame().size(), QSize(64, 48));

    EXPECT_EQ(call(channel, "pause").value, EncodableValue(int32_t(0)));
    EXPECT_EQ(call(channel, "seekTo", one("msec", EncodableValue(int32_t(1000)))).value, EncodableValue(int32_t(0)));
    EXPECT_EQ(call(channel, "start").value, EncodableValue(int32_t(0)));
    ASSERT_TRUE(waitUntil([&] { return std::count(events.begin(), events.end(), "7(0,0)") == 1; }));
    EXPECT_TRUE(call(channel, "snapshot").isSuccess());
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(QImage::fromData(snapshots[0], "PNG").size(), QSize(64, 48));
    ASSERT_TRUE(waitUntil([&] { return events.back() == "3(0,0)"; }));
    EXPECT_GE(call(channel, "getCurrentPosition").value.longValue(), 1960);
    EXPECT_EQ(std::vector<std::string>(events.begin() + 3, events.end()),
              (std::vector<std::string>{"1(0,0)", "2(0,0)", "1(0,0)", "7(0,0)", "3(0,0)"}));

    EXPECT_EQ(call(channel, "release").value, EncodableValue(int32_t(0)));
    EXPECT_FALSE(textures.hasTexture(texture));
    EXPECT_TRUE(call("tessal/vorn", "releasePlayer", one("pid", EncodableValue(id))).isSuccess());
    EXPECT_EQ(call(channel, "release").kind, MethodReply::Kind::NotImplemented);
    hub.appEnd().setMessageHandler(channel, nullptr);
    handle.reset();
}

}  // namespace
