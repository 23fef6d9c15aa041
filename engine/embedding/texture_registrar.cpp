/*
 * Maps ids to borrowed textures and carries new-frame notices to the UI thread through the hub. A
 * producer marks an id, and the posted task calls that id's listeners, which can then fetch the
 * pixels with copyFrame. The mutex guards the texture map, not the listeners.
 */
#include "engine/embedding/texture_registrar.h"

#include "engine/embedding/binary_messenger.h"

#include <QImage>

#include <vector>

namespace quillon::embedding {

TextureRegistrar::TextureRegistrar(const MessengerHub* hub) : hub_(hub) {}

TextureRegistrar::~TextureRegistrar() { *alive_ = false; }

int64_t TextureRegistrar::registerTexture(PixelBufferTexture* texture) {
    std::lock_guard lock(mutex_);
    int64_t id = nextId_++;
    textures_[id] = texture;
    return id;
}

bool TextureRegistrar::hasTexture(int64_t id) const {
    std::lock_guard lock(mutex_);
    return textures_.count(id) > 0;
}

bool TextureRegistrar::markTextureFrameAvailable(int64_t id) {
    {
        std::lock_guard lock(mutex_);
        if (!textures_.count(id)) return false;
    }
    // The task shares this flag because it may run after the registrar is gone; it must check the
    // flag before touching a member.
    auto alive = alive_;
    hub_->post([this, alive, id] {
        if (!*alive) return;
        // Collected first, since a listener may add or remove listeners and so upset the loop over
        // the map.
        std::vector<std::function<void()>> toCall;
        for (auto& [lid, entry] : listeners_)
            if (entry.first == id) toCall.push_back(entry.second);
        for (auto& f : toCall) f();
    });
    return true;
}

bool TextureRegistrar::unregisterTexture(int64_t id, std::function<void()> callback) {
    bool found;
    {
        // Frames are read under this lock, so once it is taken none is in flight.
        std::lock_guard lock(mutex_);
        found = textures_.erase(id) > 0;
    }
    // Posted even for an unknown id.
    if (callback) hub_->post(std::move(callback));
    return found;
}

QImage TextureRegistrar::copyFrame(int64_t id, size_t width, size_t height) {
    std::lock_guard lock(mutex_);
    auto it = textures_.find(id);
    if (it == textures_.end()) return {};
    // Runs with mutex_ held, so the texture's callback must not call registrar methods that lock
    // it.
    const PixelBuffer* pb = it->second->copyPixelBuffer(width, height);
    if (!pb || !pb->buffer || !pb->width || !pb->height) return {};
    QImage image(pb->buffer, int(pb->width), int(pb->height), int(pb->width * 4), QImage::Format_RGBA8888);
    // The first image only wraps the plugin's buffer; the deep copy must exist before
    // releaseCallback runs.
    QImage copy = image.copy();
    if (pb->releaseCallback) pb->releaseCallback();
    return copy;
}

int TextureRegistrar::addFrameListener(int64_t id, std::function<void()> listener) {
    int lid = nextListener_++;
    listeners_[lid] = {id, std::move(listener)};
    return lid;
}

void TextureRegistrar::removeFrameListener(int listenerId) { listeners_.erase(listenerId); }

}  // namespace quillon::embedding
