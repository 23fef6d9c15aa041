#pragma once
// The media plugin's heavy half: the command engine and the player, with the
// libav* libraries behind them. It is a module of its own
// (libvornplayer_media.so beside the plugin) that the plugin loads on the
// first call that needs it, so that the program's start maps none of it.
// The module stays loaded for the rest of the process.

#include "engine/embedding/method_channel.h"
#include "engine/embedding/plugin_registrar.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vornplayer {

// A player made by the module; the plugin keeps it by id until "releasePlayer".
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
};

class MediaModule {
public:
    virtual ~MediaModule() = default;

    // Runs one command line (without the program name) on a worker thread of
    // its own and answers its exit code through result, from that thread;
    // then calls finished there (when given), once the run's files are complete.
    virtual void execute(std::vector<std::string> arguments, std::string id,
                         std::unique_ptr<quillon::embedding::MethodResult> result,
                         std::function<void()> finished = nullptr) = 0;
    // Stops the running command, or with an id the run that has it.
    virtual void cancel(const std::string& id) = 0;
    // Answers false when the folder does not exist.
    virtual bool allowFolder(const std::string& path) = 0;
    virtual std::string libraryVersion() = 0;
    virtual std::unique_ptr<MediaPlayer> createPlayer(quillon::embedding::PluginRegistrar* registrar,
                                                      int32_t id) = 0;
};

}  // namespace vornplayer

// The module's one export: its process-wide instance.
#define VORNPLAYER_MEDIA_ENTRY "VornplayerMediaModule"
extern "C" {
typedef vornplayer::MediaModule* (*VornplayerMediaEntry)();
}
