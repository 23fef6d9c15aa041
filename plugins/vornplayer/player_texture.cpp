/*
 * Holds the latest video frame for drawing: updateFrame copies pixels in under a lock, and hand
 * gives them out with that lock still held. The release callback unlocks it, so a frame being
 * drawn holds back the next copy.
 */
#include "plugins/vornplayer/player_texture.h"

#include "plugins/vornplayer/player_engine.h"

#include <cstring>

using namespace quillon::embedding;

namespace vornplayer {

struct PlayerTexture::Frame {
    std::mutex lock;
    std::unique_ptr<uint8_t[]> buffer;
    int32_t width = 0;
    int32_t height = 0;
    PixelBuffer descriptor;
    PixelBufferTexture texture;

    // Both lambdas capture this, so a Frame must stay at its address; the shared pointer keeps it
    // there.
    Frame()
        : texture([this](size_t w, size_t h) { return hand(w, h); }) {
        descriptor.releaseCallback = [this] { lock.unlock(); };
    }

    const PixelBuffer* hand(size_t, size_t) {
        // Stays locked on success. A std::mutex must be unlocked by the thread that locked it, so
        // the release callback has to come on this same thread.
        lock.lock();
        if (!buffer || width <= 0 || height <= 0) {
            lock.unlock();
            return nullptr;
        }
        descriptor.buffer = buffer.get();
        descriptor.width = size_t(width);
        descriptor.height = size_t(height);
        return &descriptor;
    }
};

PlayerTexture::PlayerTexture(TextureRegistrar* registrar) : registrar_(registrar), frame_(std::make_shared<Frame>()) {
    if (registrar_) id_ = registrar_->registerTexture(&frame_->texture);
    if (id_ < 0) id_ = -1;
}

PlayerTexture::~PlayerTexture() {
    if (id_ < 0) return;
    // The completion keeps the frame alive until no draw can be reading it.
    std::shared_ptr<Frame> keep = frame_;
    registrar_->unregisterTexture(id_, [keep] {});
}

void PlayerTexture::updateFrame(const uint8_t* pixels, int32_t width, int32_t height) {
    if (!pixels || width <= 0 || height <= 0 || !player_frame_size_allowed(width, height)) return;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    std::lock_guard g(frame_->lock);
    // Memory is allocated only when the size changes; 1920x1080 takes 8,294,400 bytes.
    if (width != frame_->width || height != frame_->height) {
        frame_->buffer = std::make_unique<uint8_t[]>(bytes);
        frame_->width = width;
        frame_->height = height;
    }
    memcpy(frame_->buffer.get(), pixels, bytes);
}

void PlayerTexture::markFrameAvailable() {
    if (id_ >= 0) registrar_->markTextureFrameAvailable(id_);
}

const PixelBuffer* PlayerTexture::copyPixelBuffer(size_t width, size_t height) {
    return frame_->hand(width, height);
}

}  // namespace vornplayer
