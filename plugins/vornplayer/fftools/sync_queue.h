#pragma once
// Holds the frames or packets of the streams of one output file and lets
// them go in timestamp lockstep: the end of the output at its shortest
// stream, per-stream frame limits, and audio re-framed into frames of a
// fixed sample count. Each queue is used by one thread only.

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/fifo.h>
#include <libavutil/frame.h>
}

#include <cstdint>
#include <vector>

namespace fftools {

struct ObjectPool;

enum SyncQueueType { SYNC_QUEUE_PACKETS = 0, SYNC_QUEUE_FRAMES = 1 };

struct SyncQueueStream {
    AVFifo* fifo = nullptr;  // of pooled AVFrame* or AVPacket*
    AVRational tb{1, 1};
    uint64_t samples_queued = 0;
    int64_t head_time = AV_NOPTS_VALUE;
    bool limiting = false;
    bool finished = false;
    uint64_t frames_sent = 0;
    uint64_t samples_sent = 0;
    uint64_t max_frames = UINT64_MAX;
    int samples_per_frame = 0;
};

struct StreamSyncQueue {
    SyncQueueType type = SYNC_QUEUE_PACKETS;
    void* log_context = nullptr;
    bool finished = false;
    int queue_head_stream = -1;
    int finished_head_stream = -1;
    int64_t max_buffer_us = 0;
    std::vector<SyncQueueStream> streams;
    unsigned nb_streams = 0;
    ObjectPool* pool = nullptr;
    bool have_limiting = false;
    uintptr_t align_mask = 0;
};

// An object is an AVFrame* for a frames queue and an AVPacket* for a packets queue.
StreamSyncQueue* sync_queue_alloc(SyncQueueType type, int64_t max_buffer_us, void* log_context);
void sync_queue_free(StreamSyncQueue** sq);
int sync_queue_add_stream(StreamSyncQueue* sq, bool limiting);
void sync_queue_fixed_frame_size(StreamSyncQueue* sq, unsigned stream_idx, int frame_size);
void sync_queue_limit_frames(StreamSyncQueue* sq, unsigned stream_idx, uint64_t max_frames);
// None ends the stream. 0, AVERROR_EOF when the stream has finished (the
// caller keeps its object), or an allocation error.
int sync_queue_send(StreamSyncQueue* sq, unsigned stream_idx, void* object);
// The index of the stream delivered, AVERROR(EAGAIN) or AVERROR_EOF.
int sync_queue_receive(StreamSyncQueue* sq, int stream_idx, void* object);

}  // namespace fftools
