#pragma once
// A bounded first-in first-out queue between one producer thread and one
// consumer thread that carries the frames or packets of several streams,
// tagged with their stream index. Objects move by reference through pooled
// records; each stream ends by a two-sided handshake: the producer's
// send-finish and the consumer's receive-finish. Waits end only by the other
// side's action (see QueueWaits for when it wakes them), so owners mark
// streams finished before joining threads. A queue of packets is also bounded
// by kMaxBytes of their data.

#include "plugins/vornplayer/fftools/object_pool.h"
#include "plugins/vornplayer/fftools/queue_waits.h"
#include "plugins/vornplayer/fftools/ring_fifo.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace fftools {

struct StreamThreadQueue {
    explicit StreamThreadQueue(size_t capacity) : capacity(capacity), fifo(capacity), taken(capacity), waits(capacity) {}

    static constexpr int SEND_FINISHED = 1;
    static constexpr int RECEIVE_FINISHED = 2;

    struct Element {
        void* object;
        unsigned stream_idx;
    };

    static constexpr size_t kMaxBytes = size_t(16) << 20;

    std::vector<int> stream_flags;
    unsigned nb_streams = 0;
    size_t capacity;
    size_t (*data_size)(const void* object) = nullptr;  // packet queues: the packet's data
    size_t bytes = 0;                                   // data in fifo
    RingFifo<Element> fifo;
    // The consumer's side: objects it took from the FIFO in one go, and
    // emptied pooled objects to give back at its next locked call.
    RingFifo<Element> taken;
    std::vector<void*> to_release;
    ObjectPool* pool = nullptr;
    void (*move)(void* dst, void* src) = nullptr;
    unsigned changes = 0;  // counts stream flag changes, so a waiting consumer sees them
    std::mutex lock;
    QueueWaits waits;
};

// Moves for the two kinds of object.
void thread_queue_move_packet(void* dst, void* src);
void thread_queue_move_frame(void* dst, void* src);
// The data a queued packet holds, for the byte bound of a packet queue.
size_t thread_queue_packet_size(const void* packet);

// Owns the pool once created; answers none (the pool stays the caller's) on failure.
StreamThreadQueue* thread_queue_alloc(unsigned nb_streams, size_t capacity, ObjectPool* pool,
                                      void (*move)(void* dst, void* src));
void thread_queue_free(StreamThreadQueue** tq);
// An urgent send wakes a waiting consumer at once: it waits for this one
// (the end of what a request produced), not for a batch.
int thread_queue_send(StreamThreadQueue* tq, unsigned stream_idx, void* object, bool urgent = false);
int thread_queue_receive(StreamThreadQueue* tq, int* stream_idx, void* object);
void thread_queue_send_finish(StreamThreadQueue* tq, unsigned stream_idx);
void thread_queue_receive_finish(StreamThreadQueue* tq, unsigned stream_idx);

}  // namespace fftools
