// Hardware decoding and the listings as the app reaches them: through the
// plugin's "execute" call, with the engine the plugin loads.

#include "engine/embedding/method_channel.h"
#include "plugins/vornplayer/vornplayer_plugin.h"
#include "tests/fftools/test_media.h"
#include "tests/support/test_helpers.h"

extern "C" {
#include <libavutil/hwcontext.h>
}

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace quillon::embedding;

namespace {

// Each test gets its own plugin and its own scratch folder, which the engine has been allowed to
// use before the test body starts.
class VornHardware : public ::testing::Test {
protected:
    void SetUp() override {
        VornplayerPluginRegisterWithRegistrar(handle.get());
        ASSERT_TRUE(dir.isValid());
        // The plugin must be registered by now, since this call is its first. A failed assertion
        // in SetUp makes GoogleTest skip the test body.
        MethodReply allowed =
            call("allowFolder", EncodableMap{{EncodableValue("path"), EncodableValue(dir.path().toStdString())}});
        ASSERT_TRUE(allowed.isSuccess());
    }
    void TearDown() override { handle.reset(); }

    MethodReply call(const std::string& method, const EncodableMap& args) {
        std::optional<MethodReply> reply;
        MethodChannel(&hub.appEnd(), "tessal/vorn/ffmpeg_kit")
            .invokeMethod(method, EncodableValue(args), [&](const MethodReply& r) { reply = r; });
        EXPECT_TRUE(quillon::test::waitUntil([&] { return reply.has_value(); }));
        return reply.value_or(MethodReply::error("TIMEOUT", "no reply"));
    }
    // The run's exit status.
    int64_t execute(const std::vector<std::string>& items) {
        EncodableList list;
        for (const std::string& i : items) list.push_back(EncodableValue(i));
        return call("execute", EncodableMap{{EncodableValue("arguments"), EncodableValue(list)}}).value.longValue();
    }
    std::string at(const char* name) const { return dir.filePath(name).toStdString(); }

    // Built from top to bottom and destroyed in reverse, so the registrar never outlives the hub
    // and the textures it refers to.
    MessengerHub hub;
    TextureRegistrar textures{&hub};
    std::unique_ptr<DesktopPluginRegistrar> handle =
        std::make_unique<DesktopPluginRegistrar>("VornplayerPlugin", &hub.platformEnd(), &textures);
    QTemporaryDir dir{QCoreApplication::applicationDirPath() + "/hardware-scratch-XXXXXX"};
};

TEST_F(VornHardware, HardwareDecodingFallsBackOrFailsAndListingsEndWell) {
    fftools::test::VideoSpec spec;
    // A short, tiny clip keeps the repeated encodes quick.
    spec.seconds = 0.4;
    spec.width = 64;
    spec.height = 48;
    ASSERT_EQ(fftools::test::make_video(at("in.mp4"), spec), "");

    // Auto decodes wherever no device opens: in software.
    EXPECT_EQ(execute({"-y", "-hwaccel", "auto", "-i", at("in.mp4"), "-c:v", "mpeg4", "-an", at("auto.mp4")}), 0);
    // Equal frame counts show that "auto" lost no pictures, whichever decoder it settled on.
    EXPECT_EQ(fftools::test::probe(at("auto.mp4")).decoded_video_frames,
              fftools::test::probe(at("in.mp4")).decoded_video_frames);

    // A type that cannot be opened here fails the command.
    AVHWDeviceType type = AV_HWDEVICE_TYPE_NONE;
    // Starting from NONE, the iterator gives each device type built into the library and then NONE
    // again. The loop therefore ends on the first type that does not open, or on NONE if all of
    // them do.
    while ((type = av_hwdevice_iterate_types(type)) != AV_HWDEVICE_TYPE_NONE) {
        AVBufferRef* device = nullptr;
        const bool opens = av_hwdevice_ctx_create(&device, type, nullptr, nullptr, 0) >= 0;
        // Releases the device of a successful try; after a failed one the pointer is null, which
        // av_buffer_unref accepts.
        av_buffer_unref(&device);
        if (!opens) break;
    }
    // On a machine where every type opens there is nothing to refuse, and this part is skipped.
    if (type != AV_HWDEVICE_TYPE_NONE) {
        const std::string name = av_hwdevice_get_type_name(type);
        // A type asked for by name must not fall back to software as "auto" does.
        EXPECT_NE(execute({"-y", "-hwaccel", name, "-i", at("in.mp4"), "-an", at("named.mp4")}), 0);
        EXPECT_NE(execute({"-init_hw_device", name, "-i", at("in.mp4"), "-f", "null", at("null.out")}), 0);
    }
    // An unknown name is an error as well and is not treated as "auto".
    EXPECT_NE(execute({"-y", "-hwaccel", "foo", "-i", at("in.mp4"), at("foo.mp4")}), 0);

    for (const char* listing : {"-encoders", "-filters", "-pix_fmts", "-layouts"}) EXPECT_EQ(execute({listing}), 0);
    // Help for an encoder that does not exist still ends with status 0.
    EXPECT_EQ(execute({"-h", "encoder=nosuch"}), 0);
}

}  // namespace
