#pragma once
// One player: its pixel-buffer texture and its channels
// "tessal/vornplayer/<id>" and "tessal/vornplayer/event/<id>".
// The video engine behind it comes with the player itself.

#include "engine/embedding/event_channel.h"
#include "engine/embedding/method_channel.h"
#include "engine/embedding/plugin_registrar.h"
#include "plugins/vornplayer/media_module.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vornplayer {

class PlayerSession : public MediaPlayer {
public:
    PlayerSession(quillon::embedding::PluginRegistrar* registrar, int32_t id);
    ~PlayerSession() override;

    int32_t id() const { return id_; }
    int64_t textureId() const { return textureId_; }
    // Frees the texture and the channel objects; the session itself stays until "releasePlayer".
    void release();

private:
    void handle(const quillon::embedding::MethodCall& call, std::unique_ptr<quillon::embedding::MethodResult> result);

    quillon::embedding::PluginRegistrar* registrar_;
    int32_t id_;
    std::string channelName_;
    std::string eventChannelName_;
    std::unique_ptr<quillon::embedding::PixelBufferTexture> texture_;
    int64_t textureId_ = -1;
    std::unique_ptr<quillon::embedding::EventChannel> eventChannel_;
    std::unique_ptr<quillon::embedding::EventSink> eventSink_;
    std::mutex frameMutex_;
    std::vector<uint8_t> frame_;
    quillon::embedding::PixelBuffer pixelBuffer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vornplayer
