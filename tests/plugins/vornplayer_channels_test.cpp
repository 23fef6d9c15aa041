/*
 * Sends calls from the app end of an in-process messenger hub to the plugin registered on the
 * platform end and checks the replies, then tests the media module loader and the argument parser
 * without any channel. The channel tests go through one helper that sends a method, waits for the
 * callback and hands back the reply, so they read as a sequence of blocking calls. GoogleTest
 * builds a new fixture for each test, so player ids start from 0 again and no state passes from
 * one test to the next. The copy test makes its own media in a scratch folder, and has to allow
 * that folder before the engine will work on its files.
 */
#include "engine/embedding/event_channel.h"
#include "engine/embedding/method_channel.h"
#include "plugins/vornplayer/command_channel.h"
#include "plugins/vornplayer/media_loader.h"
#include "plugins/vornplayer/vornplayer_plugin.h"
#include "tests/fftools/test_media.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

using namespace quillon::embedding;
using quillon::test::waitUntil;

namespace {

// The plugin registered as the runner registers it, called as the app calls it.
class VornChannels : public ::testing::Test {
protected:
    // Declaration order matters here: the texture registrar takes the hub's address and the plugin
    // registrar takes both, so the hub has to be built first and destroyed last.
    MessengerHub hub;
    TextureRegistrar textures{&hub};
    std::unique_ptr<DesktopPluginRegistrar> handle =
        std::make_unique<DesktopPluginRegistrar>("VornplayerPlugin", &hub.platformEnd(), &textures);

    void SetUp() override { VornplayerPluginRegisterWithRegistrar(handle.get()); }
    // Drops the registrar while the hub and the textures it points to are still alive.
    void TearDown() override { handle.reset(); }

    // Turns the callback style of invokeMethod into a plain return value. The callback writes to a
    // local by reference, so the wait must come before the return. If no reply arrives, the
    // expectation fails and a TIMEOUT error comes back, which lets the caller go on reading fields
    // instead of opening an empty optional.
    MethodReply call(const std::string& channel, const std::string& method, const EncodableValue& args = {}) {
        std::optional<MethodReply> reply;
        MethodChannel(&hub.appEnd(), channel).invokeMethod(method, args, [&](const MethodReply& r) { reply = r; });
        EXPECT_TRUE(waitUntil([&] { return reply.has_value(); }));
        return reply.value_or(MethodReply::error("TIMEOUT", "no reply"));
    }
    static EncodableValue pid(int32_t id) {
        return EncodableValue(EncodableMap{{EncodableValue("pid"), EncodableValue(id)}});
    }
};

TEST_F(VornChannels, PlayerIdsAreNeverReused) {
    EXPECT_EQ(call("tessal/vorn", "createPlayer").value, EncodableValue(int32_t(0)));
    EXPECT_EQ(call("tessal/vorn", "createPlayer").value, EncodableValue(int32_t(1)));
    EXPECT_TRUE(call("tessal/vorn", "releasePlayer", pid(0)).isSuccess());
    // The id is 2 although 0 is free again: a release does not hand the number back to the next
    // player.
    EXPECT_EQ(call("tessal/vorn", "createPlayer").value, EncodableValue(int32_t(2)));

    // Unknown and already released ids answer null.
    EXPECT_TRUE(call("tessal/vorn", "releasePlayer", pid(0)).value.isNull());
    EXPECT_TRUE(call("tessal/vorn", "releasePlayer", pid(77)).isSuccess());

    // A created player serves its own channel until it is released.
    EXPECT_TRUE(call("tessal/vornplayer/1", "release").isSuccess());
    EXPECT_TRUE(call("tessal/vorn", "releasePlayer", pid(1)).isSuccess());
    // The same call succeeded two steps earlier, so NotImplemented here shows that releasePlayer
    // took the player's channel away.
    EXPECT_EQ(call("tessal/vornplayer/1", "release").kind, MethodReply::Kind::NotImplemented);
}

TEST_F(VornChannels, MissingPid) {
    // Four ways to lack a usable id: no arguments, a map without the key, a value that is not a
    // map, and a "pid" of the wrong type. They must all give the same error, so a string such as
    // "zero" counts as missing and is not converted.
    for (const EncodableValue& args : {EncodableValue(), EncodableValue(EncodableMap{}), EncodableValue("pid"),
                                       EncodableValue(EncodableMap{{EncodableValue("pid"), EncodableValue("zero")}})}) {
        MethodReply r = call("tessal/vorn", "releasePlayer", args);
        EXPECT_EQ(r.kind, MethodReply::Kind::Error);
        EXPECT_EQ(r.errorCode, "INVALID_ARGS");
        EXPECT_EQ(r.errorMessage, "Missing pid");
        EXPECT_TRUE(r.value.isNull());
    }
}

TEST_F(VornChannels, FixedReplies) {
    EXPECT_EQ(call("tessal/vorn", "getPlatformVersion").value, EncodableValue("Windows"));
    for (const char* m : {"setOrientationPortrait", "setOrientationLandscape", "setOrientationAuto", "setScreenOn",
                          "isScreenKeptOn", "setBrightness", "brightness"}) {
        // Every name gets the argument 1.0, the two that read a state as well, and the answer
        // stays a plain false.
        MethodReply r = call("tessal/vorn", m, EncodableValue(1.0));
        EXPECT_EQ(r.value, EncodableValue(false)) << m;
    }
    for (const char* m : {"volumeUp", "volumeDown", "volumeMute", "onLoad", "logLevel"}) {
        MethodReply r = call("tessal/vorn", m);
        EXPECT_TRUE(r.isSuccess()) << m;
        // Null, unlike the group above: a caller can tell these replies from a false.
        EXPECT_TRUE(r.value.isNull()) << m;
    }
    EXPECT_EQ(call("tessal/vorn", "noSuchMethod").kind, MethodReply::Kind::NotImplemented);
}

TEST_F(VornChannels, RecorderAnswersNotImplemented) {
    // Two of these names do work on "tessal/vorn", so the check also shows that the recorder
    // channel does not pass calls on to that handler.
    for (const char* m : {"start", "createPlayer", "getPlatformVersion"})
        EXPECT_EQ(call("tessal/vorn/recorder", m).kind, MethodReply::Kind::NotImplemented) << m;
}

TEST_F(VornChannels, PluginEventChannelListensAndCancels) {
    std::optional<MethodReply> listened, cancelled;
    int events = 0;
    EventStream stream(&hub.appEnd(), "tessal/vorn/event");
    stream.listen(
        {}, [&](const EncodableValue&) { ++events; }, nullptr, nullptr, [&](const MethodReply& r) { listened = r; });
    // The reply to listen has to be in before cancel is sent, and the assertion stops the test
    // before an empty optional is read.
    ASSERT_TRUE(waitUntil([&] { return listened.has_value(); }));
    EXPECT_TRUE(listened->isSuccess());
    stream.cancel({}, [&](const MethodReply& r) { cancelled = r; });
    ASSERT_TRUE(waitUntil([&] { return cancelled.has_value(); }));
    EXPECT_TRUE(cancelled->isSuccess());
    // Counted after the cancel is confirmed, so it covers the whole time the stream was open.
    EXPECT_EQ(events, 0);
}

TEST_F(VornChannels, CommandChannelErrorsAndVersion) {
    MethodReply r = call("tessal/vorn/ffmpeg_kit", "execute");
    EXPECT_EQ(r.errorCode, "INVALID_ARGS");
    EXPECT_EQ(r.errorMessage, "Missing arguments");
    // An "arguments" list is used even when it is empty: the valid "-version" under "command" is
    // not taken as a fallback, and the call is refused.
    r = call("tessal/vorn/ffmpeg_kit", "execute",
             EncodableValue(EncodableMap{{EncodableValue("arguments"), EncodableValue(EncodableList{})},
                                         {EncodableValue("command"), EncodableValue("-version")}}));
    EXPECT_EQ(r.errorMessage, "No command provided");
    // Blanks alone split into zero words, which ends in the same error as an empty list.
    r = call("tessal/vorn/ffmpeg_kit", "execute",
             EncodableValue(EncodableMap{{EncodableValue("command"), EncodableValue(" \t\n")}}));
    EXPECT_EQ(r.errorMessage, "No command provided");
    // No id is given and nothing is running, since both calls above were refused; cancelling is
    // still a success.
    EXPECT_TRUE(call("tessal/vorn/ffmpeg_kit", "cancel").isSuccess());
    r = call("tessal/vorn/ffmpeg_kit", "getFFmpegVersion");
    // Guards the typed read on the next line, which needs a string.
    ASSERT_TRUE(r.value.is<std::string>());
    EXPECT_FALSE(r.value.get<std::string>().empty());
    EXPECT_EQ(call("tessal/vorn/ffmpeg_kit", "other").kind, MethodReply::Kind::NotImplemented);
}

TEST_F(VornChannels, ExecuteRunsTheEngineAndCancelNamesARun) {
    // Builds the argument map from key and value pairs, so that the calls below stay on one line.
    auto args = [](std::initializer_list<std::pair<const char*, EncodableValue>> kv) {
        EncodableMap m;
        for (auto& [k, v] : kv) m[EncodableValue(k)] = v;
        return EncodableValue(m);
    };
    auto list = [](std::initializer_list<const char*> items) {
        EncodableList l;
        for (const char* i : items) l.push_back(EncodableValue(i));
        return EncodableValue(l);
    };
    // The engine answers its own exit codes: 0 for -version, 1 without files.
    EXPECT_EQ(call("tessal/vorn/ffmpeg_kit", "execute", args({{"arguments", list({"-version"})}})).value,
              EncodableValue(int32_t(0)));
    // "-hide_banner" names neither input nor output, so the engine ends with 1, and that status
    // arrives as the reply's value.
    EXPECT_EQ(call("tessal/vorn/ffmpeg_kit", "execute", args({{"command", EncodableValue("-hide_banner")}})).value,
              EncodableValue(int32_t(1)));
    // Ids may be strings or numbers; a cancel naming no run changes nothing.
    EXPECT_EQ(call("tessal/vorn/ffmpeg_kit", "execute",
                   args({{"arguments", list({"-version"})}, {"id", EncodableValue(int32_t(7))}}))
                  .value,
              EncodableValue(int32_t(0)));
    EXPECT_TRUE(call("tessal/vorn/ffmpeg_kit", "cancel", args({{"id", EncodableValue("nobody")}})).isSuccess());

    // A folder that does not exist is refused with the same code as a missing path; only the
    // message tells the two apart.
    MethodReply r = call("tessal/vorn/ffmpeg_kit", "allowFolder", args({{"path", EncodableValue("/no/such/folder")}}));
    EXPECT_EQ(r.errorCode, "INVALID_ARGS");
    r = call("tessal/vorn/ffmpeg_kit", "allowFolder");
    EXPECT_EQ(r.errorMessage, "Missing path");
}

TEST_F(VornChannels, ExecuteCopiesStreamsInFoldersTheAppAllowed) {
    // The folder gets a unique name in place of the X's and is deleted with its contents when dir
    // goes out of scope.
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + "/channel-scratch-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    auto at = [&](const char* name) { return dir.filePath(name).toStdString(); };
    ASSERT_EQ(fftools::test::make_video(at("in.mp4"), {}), "");
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(fftools::test::make_mp3(at(("c" + std::to_string(i) + ".mp3").c_str()), 1.0), "");
    // The stream is a temporary, so the list is flushed and closed at the end of this statement,
    // before the engine opens it.
    std::ofstream(at("list.txt")) << "file '" << at("c0.mp3") << "'\nfile '" << at("c1.mp3") << "'\nfile '"
                                  << at("c2.mp3") << "'\n";
    // Sends each item as one argument with no splitting, so paths with blanks would arrive whole.
    auto execute = [&](std::initializer_list<std::string> items) {
        EncodableList l;
        for (const auto& i : items) l.push_back(EncodableValue(i));
        return call("tessal/vorn/ffmpeg_kit", "execute",
                    EncodableValue(EncodableMap{{EncodableValue("arguments"), EncodableValue(l)}}));
    };
    // Until the app allows the folder, the engine refuses its files.
    EXPECT_LT(execute({"-y", "-i", at("in.mp4"), "-c", "copy", at("out.mp4")}).value.longValue(), 0);
    // Has to come before the runs below. The negative status above and the 0 below differ by this
    // call, apart from the "-movflags" pair.
    ASSERT_TRUE(call("tessal/vorn/ffmpeg_kit", "allowFolder",
                     EncodableValue(EncodableMap{{EncodableValue("path"), EncodableValue(dir.path().toStdString())}}))
                    .isSuccess());

    EXPECT_EQ(execute({"-y", "-i", at("in.mp4"), "-c", "copy", "-movflags", "+faststart", at("out.mp4")}).value,
              EncodableValue(int32_t(0)));
    auto boxes = fftools::test::mp4_boxes(at("out.mp4"));
    // "+faststart" moves the index box "moov" ahead of the media data in "mdat", so the box order
    // proves that the option reached the muxer. Without a "moov" box the search returns end() and
    // the check fails too.
    EXPECT_LT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat"));
    EXPECT_EQ(execute({"-y", "-f", "concat", "-safe", "0", "-i", at("list.txt"), "-c", "copy", at("joined.mp3")}).value,
              EncodableValue(int32_t(0)));
    // Three tracks of 1.0 second each; a result from 2.85 to 3.15 passes.
    EXPECT_NEAR(fftools::test::probe(at("joined.mp3")).duration, 3.0, 0.15);

    // The flash cards' export with the joined track: pictures and sound, ending with the pictures.
    ASSERT_TRUE(QDir(dir.path()).mkdir("export"));
    // At 30 frames a second, 15 frames last 0.5 seconds, much shorter than the 3 seconds of sound,
    // so "-shortest" has something to cut.
    ASSERT_EQ(fftools::test::make_png_frames(at("export"), 15, 64, 48), "");
    // The pad filter rounds each side up to an even number, as yuv420p halves the colour planes
    // both ways: 64x48 stays as it is, while a width of 65 would become 66.
    EXPECT_EQ(execute({"-y", "-framerate", "30", "-i", at("export") + "/frame_%04d.png", "-i", at("joined.mp3"), "-vf",
                       "pad=width=ceil(iw/2)*2:height=ceil(ih/2)*2", "-c:v", "mpeg4", "-b:v", "2M", "-pix_fmt",
                       "yuv420p", "-c:a", "aac", "-b:a", "128k", "-shortest", at("card.mp4")})
                  .value,
              EncodableValue(int32_t(0)));
    const fftools::test::Probe card = fftools::test::probe(at("card.mp4"));
    // Stops here unless there are exactly two streams, one for the pictures and one for the sound.
    ASSERT_EQ(card.streams.size(), 2u);
    EXPECT_EQ(card.decoded_video_frames, 15);
    EXPECT_GT(card.decoded_audio_samples, 0);
    // At 44100 samples a second, half a second is about 22050 samples and the uncut track about
    // 132300, so the bound separates a cut track from a whole one.
    EXPECT_LT(card.decoded_audio_samples, 44100);
}

// A module that is missing or has no entry is reported, again on later asks, and nothing crashes.
TEST(MediaLoader, ReportsAModuleThatCannotBeLoaded) {
    const std::string bin = quillon::test::binDir().toStdString();
    struct Case {
        std::string path;
        const char* reason;
    };
    // The first path names no file. The second names a library without the entry point, so it
    // fails one step later and with another reason.
    for (const Case& c : {Case{bin + "/no-such-module.so", "The media engine could not be loaded: "},
                          Case{bin + "/libquillon_engine.so", "The media engine has no entry point: "}}) {
        vornplayer::MediaLoader loader(c.path);
        // The second round starts with an empty string, so a loader that gave its reason only the
        // first time would fail here.
        for (int attempt = 0; attempt < 2; ++attempt) {
            std::string why;
            EXPECT_EQ(loader.module(&why), nullptr) << c.path;
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix and leaves the rest of the message free.
            EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
        }
        EXPECT_FALSE(loader.loaded());
    }
    vornplayer::MediaLoader beside(bin + "/" + vornplayer::MediaLoader::moduleFileName());
    std::string why;
    // Asking for the module is what loads it, so this call has to precede the loaded() check.
    ASSERT_NE(beside.module(&why), nullptr) << why;
    EXPECT_TRUE(beside.loaded());
    // The reason is optional: a null pointer is accepted when the caller does not want it.
    EXPECT_FALSE(beside.module(nullptr)->libraryVersion().empty());
}

TEST(CommandArguments, SplittingRules) {
    using vornplayer::parseExecuteArguments;
    auto map = [](std::initializer_list<std::pair<const char*, EncodableValue>> kv) {
        EncodableMap m;
        for (auto& [k, v] : kv) m[EncodableValue(k)] = v;
        return EncodableValue(m);
    };
    auto r = parseExecuteArguments(map({{"arguments", EncodableValue(EncodableList{EncodableValue("-y")})}}));
    EXPECT_EQ(r.arguments, std::vector<std::string>{"-y"});
    // Runs of blanks, tabs and line ends count as one separator, and those at either end add no
    // empty arguments, which leaves three.
    r = parseExecuteArguments(map({{"command", EncodableValue("  -i \t in.mp4\n\r out.mp4  ")}}));
    EXPECT_EQ(r.arguments, (std::vector<std::string>{"-i", "in.mp4", "out.mp4"}));
    // The list wins over "command", and its items are not split: "a b" stays one argument.
    r = parseExecuteArguments(map(
        {{"arguments", EncodableValue(EncodableList{EncodableValue("a b")})}, {"command", EncodableValue("x y z")}}));
    EXPECT_EQ(r.arguments, std::vector<std::string>{"a b"});
    // A number in the list is an error and is not turned into the text "1"; the same holds for a
    // "command" that is not a string.
    r = parseExecuteArguments(map({{"arguments", EncodableValue(EncodableList{EncodableValue(int32_t(1))})}}));
    EXPECT_FALSE(r.error.empty());
    r = parseExecuteArguments(map({{"command", EncodableValue(int32_t(3))}}));
    EXPECT_FALSE(r.error.empty());
}

}  // namespace
