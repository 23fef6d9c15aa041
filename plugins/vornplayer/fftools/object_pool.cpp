/*
 * Serves two kinds of libav record with one pool type by binding three function pointers when the
 * pool is made, so get, release and free work on plain void pointers. Releasing blanks an object
 * and pushes it on the idle stack. Getting pops the top of that stack and allocates only when it
 * is empty.
 */
#include "plugins/vornplayer/fftools/object_pool.h"

namespace fftools {

namespace {

void* alloc_frame() { return av_frame_alloc(); }
void reset_frame(void* f) { av_frame_unref(static_cast<AVFrame*>(f)); }
void free_frame(void** f) { av_frame_free(reinterpret_cast<AVFrame**>(f)); }
void* alloc_packet() { return av_packet_alloc(); }
void reset_packet(void* p) { av_packet_unref(static_cast<AVPacket*>(p)); }
void free_packet(void** p) { av_packet_free(reinterpret_cast<AVPacket**>(p)); }

ObjectPool* make_pool(void* (*allocate)(), void (*reset)(void*), void (*release)(void**)) {
    auto* pool = new (std::nothrow) ObjectPool;
    if (!pool) return nullptr;
    pool->allocate = allocate;
    pool->reset = reset;
    pool->free = release;
    return pool;
}

}  // namespace

ObjectPool* object_pool_alloc_frames() { return make_pool(alloc_frame, reset_frame, free_frame); }
ObjectPool* object_pool_alloc_packets() { return make_pool(alloc_packet, reset_packet, free_packet); }

int object_pool_get(ObjectPool* pool, void** out) {
    if (pool->idle_count) {
        *out = pool->idle[--pool->idle_count];
        // Clears the vacated entry, so entries at or above idle_count stay null.
        pool->idle[pool->idle_count] = nullptr;
        return 0;
    }
    *out = pool->allocate();
    return *out ? 0 : AVERROR(ENOMEM);
}

void object_pool_release(ObjectPool* pool, void** slot) {
    if (!*slot) return;
    // Blanking at release drops the data references at once instead of holding them while the
    // object sits idle.
    pool->reset(*slot);
    if (pool->idle_count < ObjectPool::kSlots)
        pool->idle[pool->idle_count++] = *slot;
    else
        pool->free(slot);
    *slot = nullptr;
}

void object_pool_free(ObjectPool** pool) {
    if (!*pool) return;
    // Frees idle objects only; those still handed out stay with their holders.
    for (unsigned i = 0; i < (*pool)->idle_count; i++) (*pool)->free(&(*pool)->idle[i]);
    delete *pool;
    *pool = nullptr;
}

}  // namespace fftools
