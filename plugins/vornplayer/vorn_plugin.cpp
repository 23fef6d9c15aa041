/*
 * Registers the plugin's channels and owns its players. Player calls create and release sessions
 * by number, and each session then talks to the app over channels of its own. Command calls go to
 * a shared set of runs that the destructor stops before the players go. The media module is
 * fetched through one loader for the whole process, and a failure to get it is reported to the app
 * when a player is created.
 */
#include "plugins/vornplayer/vorn_plugin.h"

#include "plugins/vornplayer/command_channel.h"
#include "plugins/vornplayer/media_loader.h"
#include "plugins/vornplayer/vornplayer_plugin.h"

using namespace quillon::embedding;

namespace vornplayer {

namespace {

// One module for the process: the engine's run lock and allowed folders are its own.
MediaLoader& mediaBesideThePlugin() {
    // Built on first use and shared by every registrar that registers the plugin.
    static MediaLoader loader;
    return loader;
}

}  // namespace

void VornPlugin::RegisterWithRegistrar(PluginRegistrar* registrar) {
    auto plugin = std::make_unique<VornPlugin>(registrar, mediaBesideThePlugin());
    VornPlugin* raw = plugin.get();

    // The channel object is a temporary; the handler stays with the messenger. It holds a plain
    // pointer, which relies on the registrar keeping the plugin that addPlugin hands it below.
    MethodChannel(registrar->messenger(), "tessal/vorn")
        .setMethodCallHandler([raw](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            raw->HandleMethodCall(call, std::move(result));
        });
    MethodChannel(registrar->messenger(), "tessal/vorn/ffmpeg_kit")
        .setMethodCallHandler([raw](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            raw->HandleFFmpegKitCall(call, std::move(result));
        });
    MethodChannel(registrar->messenger(), "tessal/vorn/recorder")
        .setMethodCallHandler(
            [](const MethodCall&, std::unique_ptr<MethodResult> result) { result->notImplemented(); });

    registrar->addPlugin(std::move(plugin));
}

VornPlugin::VornPlugin(PluginRegistrar* registrar, MediaLoader& media)
    : registrar_(registrar), media_(media), runs_(std::make_shared<CommandRuns>()) {
    eventChannel_ = std::make_unique<EventChannel>(registrar->messenger(), "tessal/vorn/event");
    eventChannel_->setStreamHandler(sinkKeepingStreamHandler(eventSink_));
}

VornPlugin::~VornPlugin() {
    // Commands still running are stopped, and their files finished, before the
    // program goes: a few seconds at the most. Their late replies are dropped.
    if (media_.loaded()) runs_->stopAll(media_.module(nullptr), std::chrono::seconds(5));
    // Destroying a player also waits for its own unfinished recordings, up to five seconds each
    // time, on top of the wait for commands.
    players_.clear();
    eventSink_.reset();
    eventChannel_.reset();
}

void VornPlugin::HandleMethodCall(const MethodCall& call, std::unique_ptr<MethodResult> result) {
    const std::string& m = call.method;
    if (m == "createPlayer") {
        std::string why;
        MediaModule* engine = media_.module(&why);
        if (!engine) {
            result->error("ENGINE_UNAVAILABLE", why);
            return;
        }
        // Numbers only count up, so a late call for a released player cannot reach a newer one.
        int32_t id = nextPlayerId_++;
        players_[id] = engine->createPlayer(registrar_, id);
        result->success(EncodableValue(id));
    } else if (m == "releasePlayer") {
        const EncodableValue* pid = call.arguments.find("pid");
        if (!pid) {
            result->error("INVALID_ARGS", "Missing pid");
            return;
        }
        // A pid that is no integer is answered like a missing one.
        if (!pid->is<int32_t>() && !pid->is<int64_t>()) {
            result->error("INVALID_ARGS", "Missing pid");
            return;
        }
        int64_t id = pid->longValue();
        // Without the range check the cast could hit the wrong player: 4294967297 would become 1.
        // An unknown number is no error and is answered with success.
        if (id >= INT32_MIN && id <= INT32_MAX) players_.erase(int32_t(id));
        result->success();
    } else if (m == "getPlatformVersion") {
        result->success(EncodableValue("Windows"));
    } else if (m == "setOrientationPortrait" || m == "setOrientationLandscape" || m == "setOrientationAuto" ||
               m == "setScreenOn" || m == "isScreenKeptOn" || m == "setBrightness" || m == "brightness") {
        // These calls are accepted but change nothing; false is the fixed reply.
        result->success(EncodableValue(false));
    } else if (m == "volumeUp" || m == "volumeDown" || m == "volumeMute" || m == "onLoad" || m == "logLevel") {
        result->success();
    } else {
        result->notImplemented();
    }
}

size_t VornPlugin::runningCommands() const { return runs_->running(); }

void VornPlugin::HandleFFmpegKitCall(const MethodCall& call, std::unique_ptr<MethodResult> result) {
    // Passes on a share of the runs, not a reference, so the set can outlive the plugin while a
    // command still holds it.
    handleCommandCall(call, std::move(result), media_, runs_);
}

}  // namespace vornplayer

extern "C" void VornplayerPluginRegisterWithRegistrar(QuillonDesktopPluginRegistrarRef registrar) {
    vornplayer::VornPlugin::RegisterWithRegistrar(PluginRegistrarManager::instance().getRegistrar(registrar));
}
