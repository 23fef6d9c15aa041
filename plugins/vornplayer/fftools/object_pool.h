#pragma once
// A small recycling store of blank frames or packets, so that steady
// streaming between threads allocates no frame or packet records. Not
// thread-safe: the queue that owns it guards it with its own lock.

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/frame.h>
}

#include <cstdint>

namespace fftools {

struct ObjectPool {
    static constexpr unsigned kSlots = 32;
    void* idle[kSlots] = {};
    unsigned idle_count = 0;
    void* (*allocate)() = nullptr;
    void (*reset)(void*) = nullptr;
    void (*free)(void**) = nullptr;
};

ObjectPool* object_pool_alloc_frames();
ObjectPool* object_pool_alloc_packets();
// Takes the most recently released object, or a new one: 0 or AVERROR(ENOMEM).
int object_pool_get(ObjectPool* pool, void** out);
// Blanks the object and keeps it for reuse (at most 32 idle); clears the slot.
void object_pool_release(ObjectPool* pool, void** slot);
void object_pool_free(ObjectPool** pool);

}  // namespace fftools
