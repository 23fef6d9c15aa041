#pragma once
// A player's pixel-buffer texture. It keeps a private RGBA copy of the latest
// frame: the player's worker copies every converted frame in and announces
// it; the engine's drawing side fetches it through the pixel-buffer callback.
// The frame lock is held from the moment the callback hands the pixels out
// until the engine's release callback, so a new frame never overwrites or
// frees pixels that are being copied.

#include "engine/embedding/texture_registrar.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace vornplayer {

class PlayerTexture {
public:
    // Registers the texture at once; the id stays -1 when that fails.
    explicit PlayerTexture(quillon::embedding::TextureRegistrar* registrar);
    // Unregisters; the pixels and the lock stay until the registrar reports that
    // no frame is being read any more.
    ~PlayerTexture();
    PlayerTexture(const PlayerTexture&) = delete;
    PlayerTexture& operator=(const PlayerTexture&) = delete;

    int64_t id() const { return id_; }

    // Worker thread: copies a frame of packed RGBA rows in. A frame without
    // pixels, without area or larger than a player may hold leaves the
    // previous one in place.
    void updateFrame(const uint8_t* pixels, int32_t width, int32_t height);
    // Any thread: tells the registrar that a new frame is there.
    void markFrameAvailable();

    // Drawing thread: the frame with the lock held until its release callback,
    // or none (the lock released) before the first frame.
    const quillon::embedding::PixelBuffer* copyPixelBuffer(size_t width, size_t height);

private:
    struct Frame;
    quillon::embedding::TextureRegistrar* registrar_;
    std::shared_ptr<Frame> frame_;
    int64_t id_ = -1;
};

}  // namespace vornplayer
