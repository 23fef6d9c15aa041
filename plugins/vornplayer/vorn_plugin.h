#pragma once
// The media plugin's main object: players by id, the plugin-level channels
// ("tessal/vorn", "tessal/vorn/ffmpeg_kit", "tessal/vorn/recorder",
// "tessal/vorn/event"). Everything here runs on the UI (platform) thread.
// The players and the command engine live in the media module, which the
// first call that needs them loads.

#include "engine/embedding/event_channel.h"
#include "engine/embedding/method_channel.h"
#include "engine/embedding/plugin_registrar.h"

#include <map>
#include <memory>

namespace vornplayer {

class CommandRuns;
class MediaLoader;
class MediaPlayer;

class VornPlugin : public quillon::embedding::Plugin {
public:
    static void RegisterWithRegistrar(quillon::embedding::PluginRegistrar* registrar);

    VornPlugin(quillon::embedding::PluginRegistrar* registrar, MediaLoader& media);
    ~VornPlugin() override;

    void HandleMethodCall(const quillon::embedding::MethodCall& call,
                          std::unique_ptr<quillon::embedding::MethodResult> result);
    void HandleFFmpegKitCall(const quillon::embedding::MethodCall& call,
                             std::unique_ptr<quillon::embedding::MethodResult> result);

    size_t playerCount() const { return players_.size(); }
    // The "execute" runs that this plugin started and that still go on.
    size_t runningCommands() const;

private:
    quillon::embedding::PluginRegistrar* registrar_;
    MediaLoader& media_;
    std::map<int32_t, std::unique_ptr<MediaPlayer>> players_;
    int32_t nextPlayerId_ = 0;
    std::unique_ptr<quillon::embedding::EventChannel> eventChannel_;
    std::unique_ptr<quillon::embedding::EventSink> eventSink_;
    std::shared_ptr<CommandRuns> runs_;
};

}  // namespace vornplayer
