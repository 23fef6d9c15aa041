#pragma once
// Pixel-buffer textures: a plugin registers a texture whose callback hands
// out its latest RGBA frame; marking a frame available (from any thread)
// makes every texture view showing that id fetch and draw it on the UI thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class QImage;

namespace quillon::embedding {

class MessengerHub;

// Straight (not premultiplied) RGBA, 4 bytes a pixel, rows without padding.
struct PixelBuffer {
    const uint8_t* buffer = nullptr;
    size_t width = 0;
    size_t height = 0;
    // Called once the engine has copied the buffer.
    std::function<void()> releaseCallback;
};

class PixelBufferTexture {
public:
    // Given the size the view would like; answers the frame to draw, or null for none.
    using CopyBufferCallback = std::function<const PixelBuffer*(size_t width, size_t height)>;
    explicit PixelBufferTexture(CopyBufferCallback callback) : callback_(std::move(callback)) {}
    const PixelBuffer* copyPixelBuffer(size_t width, size_t height) const { return callback_(width, height); }

private:
    CopyBufferCallback callback_;
};

class TextureRegistrar {
public:
    explicit TextureRegistrar(const MessengerHub* hub);
    ~TextureRegistrar();

    // The texture must outlive its registration. Ids start at 1 and are never reused.
    int64_t registerTexture(PixelBufferTexture* texture);
    // Any thread. False for an unknown id.
    bool markTextureFrameAvailable(int64_t id);
    // The callback runs on the UI thread once no frame of the texture is being read.
    bool unregisterTexture(int64_t id, std::function<void()> callback = nullptr);

    // UI thread: the latest frame of a texture as an image (null image when none).
    QImage copyFrame(int64_t id, size_t width, size_t height);
    bool hasTexture(int64_t id) const;

    // Views listen for frames of a texture id; the listener runs on the UI thread.
    int addFrameListener(int64_t id, std::function<void()> listener);
    void removeFrameListener(int listenerId);

private:
    const MessengerHub* hub_;
    mutable std::mutex mutex_;
    std::map<int64_t, PixelBufferTexture*> textures_;
    int64_t nextId_ = 1;
    std::map<int, std::pair<int64_t, std::function<void()>>> listeners_;  // UI thread only
    int nextListener_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon::embedding
