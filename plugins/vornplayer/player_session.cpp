#include "plugins/vornplayer/player_session.h"

using namespace quillon::embedding;

namespace vornplayer {

PlayerSession::PlayerSession(PluginRegistrar* registrar, int32_t id)
    : registrar_(registrar),
      id_(id),
      channelName_("tessal/vornplayer/" + std::to_string(id)),
      eventChannelName_("tessal/vornplayer/event/" + std::to_string(id)) {
    texture_ = std::make_unique<PixelBufferTexture>([this](size_t, size_t) -> const PixelBuffer* {
        std::lock_guard lock(frameMutex_);
        return pixelBuffer_.buffer ? &pixelBuffer_ : nullptr;
    });
    textureId_ = registrar_->textureRegistrar()->registerTexture(texture_.get());

    auto alive = alive_;
    MethodChannel(registrar_->messenger(), channelName_)
        .setMethodCallHandler([this, alive](const MethodCall& call, std::unique_ptr<MethodResult> result) {
            if (!*alive) {
                result->notImplemented();
                return;
            }
            handle(call, std::move(result));
        });

    eventChannel_ = std::make_unique<EventChannel>(registrar_->messenger(), eventChannelName_);
    eventChannel_->setStreamHandler(sinkKeepingStreamHandler(eventSink_));
}

PlayerSession::~PlayerSession() {
    release();
    *alive_ = false;
    registrar_->messenger()->setMessageHandler(channelName_, nullptr);
    registrar_->messenger()->setMessageHandler(eventChannelName_, nullptr);
}

void PlayerSession::release() {
    if (textureId_ >= 0) {
        registrar_->textureRegistrar()->unregisterTexture(textureId_);
        textureId_ = -1;
    }
    eventSink_.reset();
    if (eventChannel_) {
        eventChannel_->clearStreamHandler();
        eventChannel_.reset();
    }
}

void PlayerSession::handle(const MethodCall& call, std::unique_ptr<MethodResult> result) {
    if (call.method == "release") {
        release();
        result->success();
        return;
    }
    result->notImplemented();
}

}  // namespace vornplayer
