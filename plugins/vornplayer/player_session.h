#pragma once
// One player: its video engine, its pixel-buffer texture and its channels
// "tessal/vornplayer/<id>" and "tessal/vornplayer/event/<id>". Method calls
// and every send to the app happen on the platform thread; the engine's
// worker only produces frames and raises events, which reach the platform
// thread in order through queued calls that die with the session.

#include "engine/embedding/event_channel.h"
#include "engine/embedding/method_channel.h"
#include "engine/embedding/plugin_registrar.h"
#include "plugins/vornplayer/media_module.h"
#include "plugins/vornplayer/player_engine.h"
#include "plugins/vornplayer/player_texture.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QObject;

namespace vornplayer {

class PlayerSession : public MediaPlayer {
public:
    PlayerSession(quillon::embedding::PluginRegistrar* registrar, int32_t id);
    ~PlayerSession() override;

    int32_t id() const { return id_; }
    int64_t textureId() const { return texture_ ? texture_->id() : -1; }
    // The engine, none after release (for the tests' pacing hook).
    NativePlayer* engine() const { return engine_; }
    const std::string& dataSource() const { return dataSource_; }
    // The run id of the recording started last, empty before the first.
    std::string recordingRunId() const { return recording_ ? recording_->runId : std::string(); }

    // Stops and destroys the engine, then the texture and the channel objects;
    // the handlers stay and answer until the session is destroyed.
    void release();

private:
    // One recording: its run of the command engine under an id of its own.
    struct Recording {
        std::string runId;
        std::string path;
        std::atomic<bool> active{true};
    };
    // What a recording thread shares with its session: the session while it
    // lives, and how many threads still finish their files.
    struct RecordingLink {
        std::mutex mutex;
        std::condition_variable ended;
        PlayerSession* session = nullptr;
        int running = 0;
    };

    void handleMethodCall(const quillon::embedding::MethodCall& call,
                          std::unique_ptr<quillon::embedding::MethodResult> result);
    void snapshot(quillon::embedding::MethodResult& result);
    void startRecording(const quillon::embedding::MethodCall& call, quillon::embedding::MethodResult& result);
    bool stopRecording();
    void recordingEnded(const std::shared_ptr<Recording>& recording, int exitCode);
    void sendEvent(int32_t code, int32_t first, int32_t second);
    static void engineEvent(void* user, int32_t code, int32_t first, int32_t second);
    static void frameReady(void* user);

    quillon::embedding::PluginRegistrar* registrar_;
    int32_t id_;
    NativePlayer* engine_ = nullptr;
    std::unique_ptr<PlayerTexture> texture_;
    std::unique_ptr<quillon::embedding::MethodChannel> methodChannel_;
    std::unique_ptr<quillon::embedding::EventChannel> eventChannel_;
    std::unique_ptr<quillon::embedding::EventSink> eventSink_;
    std::string dataSource_;
    std::shared_ptr<Recording> recording_;
    std::shared_ptr<RecordingLink> recordingLink_ = std::make_shared<RecordingLink>();
    int recordings_ = 0;
    std::string channelName_;
    std::string eventChannelName_;
    // Lives on the platform thread; the worker's events are queued calls to it.
    std::unique_ptr<QObject> platform_;
    std::thread::id platformThread_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vornplayer
