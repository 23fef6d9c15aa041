/*
 * Passes frames or packets of several streams from one thread to another in a single shared order.
 * A send moves the caller's object into a pooled one and appends it to fifo under the lock; a
 * receive swaps the whole fifo into taken and then hands those objects out one at a time without
 * locking. Each stream has two flag bits, one for each side, and is over once both are set.
 */
#include "plugins/vornplayer/fftools/thread_queue.h"

#include "plugins/vornplayer/fftools/engine_state.h"

namespace fftools {

void thread_queue_move_packet(void* dst, void* src) {
    av_packet_move_ref(static_cast<AVPacket*>(dst), static_cast<AVPacket*>(src));
}

void thread_queue_move_frame(void* dst, void* src) {
    av_frame_move_ref(static_cast<AVFrame*>(dst), static_cast<AVFrame*>(src));
}

size_t thread_queue_packet_size(const void* packet) { return size_t(static_cast<const AVPacket*>(packet)->size); }

namespace {

// The test runs before an object is added, so a packet above the byte limit still gets in: a 20
// MiB packet enters an empty queue, and the next send waits.
bool queue_full(const StreamThreadQueue* tq) {
    return tq->fifo.size() >= tq->capacity || (tq->bytes >= StreamThreadQueue::kMaxBytes && !tq->fifo.empty());
}

// A blocked producer goes on only at half full, which leaves it room for several sends: with
// capacity 8, at 4 objects or fewer and at most 8 MiB.
bool queue_drained(const StreamThreadQueue* tq) {
    return tq->fifo.size() <= tq->capacity / 2 && tq->bytes <= StreamThreadQueue::kMaxBytes / 2;
}

}  // namespace

StreamThreadQueue* thread_queue_alloc(unsigned nb_streams, size_t capacity, ObjectPool* pool,
                                      void (*move)(void* dst, void* src)) {
    if (!capacity) return nullptr;
    auto* tq = new (std::nothrow) StreamThreadQueue(capacity);
    if (!tq) return nullptr;
    tq->stream_flags.assign(nb_streams, 0);
    tq->nb_streams = nb_streams;
    tq->pool = pool;
    tq->move = move;
    if (move == thread_queue_move_packet) tq->data_size = thread_queue_packet_size;
    return tq;
}

// Takes no lock, so both threads must be done with the queue. The pool goes last because the
// objects still held are given back to it first.
void thread_queue_free(StreamThreadQueue** tq) {
    if (!*tq) return;
    (*tq)->fifo.for_each([&](StreamThreadQueue::Element& e) { object_pool_release((*tq)->pool, &e.object); });
    (*tq)->taken.for_each([&](StreamThreadQueue::Element& e) { object_pool_release((*tq)->pool, &e.object); });
    for (void*& o : (*tq)->to_release) object_pool_release((*tq)->pool, &o);
    object_pool_free(&(*tq)->pool);
    delete *tq;
    *tq = nullptr;
}

int thread_queue_send(StreamThreadQueue* tq, unsigned stream_idx, void* object, bool urgent) {
    FF_ASSERT(stream_idx < tq->nb_streams);
    std::unique_lock lock(tq->lock);
    int& flags = tq->stream_flags[stream_idx];
    if (flags & StreamThreadQueue::SEND_FINISHED) return AVERROR(EINVAL);
    if (queue_full(tq)) {
        // The consumer may wait for fewer than a batch: what is in is all it gets.
        tq->waits.added(lock, tq->fifo.size(), true);
        if (!lock.owns_lock()) lock.lock();
        tq->waits.wait_for_room(
            lock, [&] { return queue_drained(tq); },
            [&] { return (flags & StreamThreadQueue::RECEIVE_FINISHED) != 0; });
    }
    if (flags & StreamThreadQueue::RECEIVE_FINISHED) {
        // Setting the send flag too completes the handshake, so the stream counts as done in
        // thread_queue_receive. The object stays with the caller, and a further send for this
        // stream gets AVERROR(EINVAL).
        flags |= StreamThreadQueue::SEND_FINISHED;
        return AVERROR_EOF;
    }
    void* pooled = nullptr;
    int ret = object_pool_get(tq->pool, &pooled);
    if (ret < 0) return ret;
    tq->move(pooled, object);
    tq->fifo.push_back({pooled, stream_idx});
    // Measured on the pooled object, since the move has emptied the caller's.
    if (tq->data_size) tq->bytes += tq->data_size(pooled);
    tq->waits.added(lock, tq->fifo.size(),
                    urgent || (tq->data_size && tq->bytes >= StreamThreadQueue::kMaxBytes / 2));
    return 0;
}

int thread_queue_receive(StreamThreadQueue* tq, int* stream_idx, void* object) {
    *stream_idx = -1;
    // Objects taken earlier in one go are handed out without the lock; they
    // come before anything the producer has sent since.
    if (!tq->taken.empty()) {
        StreamThreadQueue::Element e = tq->taken.front();
        tq->taken.pop_front();
        tq->move(object, e.object);
        // The producer draws from the same pool under the lock, so here the emptied object is only
        // noted for the next locked call.
        tq->to_release.push_back(e.object);
        *stream_idx = int(e.stream_idx);
        return 0;
    }
    std::unique_lock lock(tq->lock);
    for (void*& o : tq->to_release) object_pool_release(tq->pool, &o);
    tq->to_release.clear();
    unsigned seen = tq->changes;
    for (;;) {
        if (!tq->fifo.empty()) {
            // taken is empty at this point, so the swap leaves fifo empty and its byte count at
            // zero.
            tq->taken.swap(tq->fifo);
            tq->bytes = 0;
            StreamThreadQueue::Element e = tq->taken.front();
            tq->taken.pop_front();
            tq->move(object, e.object);
            object_pool_release(tq->pool, &e.object);
            *stream_idx = int(e.stream_idx);
            tq->waits.removed(lock, true);
            return 0;
        }
        unsigned done = 0;
        for (unsigned i = 0; i < tq->nb_streams; i++) {
            int& flags = tq->stream_flags[i];
            // Reached only with fifo empty, so a stream's end is told after its last object, and
            // only once because the flag is set here. AVERROR_EOF with an index of -1 means that
            // all streams are done.
            if ((flags & StreamThreadQueue::SEND_FINISHED) && !(flags & StreamThreadQueue::RECEIVE_FINISHED)) {
                flags |= StreamThreadQueue::RECEIVE_FINISHED;
                *stream_idx = int(i);
                return AVERROR_EOF;
            }
            if (flags == (StreamThreadQueue::SEND_FINISHED | StreamThreadQueue::RECEIVE_FINISHED)) done++;
        }
        if (done == tq->nb_streams) return AVERROR_EOF;
        tq->waits.wait_for_items(
            lock, [&] { return tq->fifo.size(); }, [&] { return tq->changes != seen; });
        seen = tq->changes;
    }
}

void thread_queue_send_finish(StreamThreadQueue* tq, unsigned stream_idx) {
    FF_ASSERT(stream_idx < tq->nb_streams);
    std::lock_guard lock(tq->lock);
    tq->stream_flags[stream_idx] |= StreamThreadQueue::SEND_FINISHED;
    tq->changes++;
    tq->waits.changed();
}

void thread_queue_receive_finish(StreamThreadQueue* tq, unsigned stream_idx) {
    FF_ASSERT(stream_idx < tq->nb_streams);
    std::lock_guard lock(tq->lock);
    tq->stream_flags[stream_idx] |= StreamThreadQueue::RECEIVE_FINISHED;
    tq->changes++;
    tq->waits.changed();
}

}  // namespace fftools
