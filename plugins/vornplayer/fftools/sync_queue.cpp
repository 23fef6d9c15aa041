/*
 * Holds back the frames or packets of several streams so that they come out in step and stop
 * together. Sending moves an object into its stream's FIFO and advances that stream's head_time,
 * the latest end time seen. Receiving hands an object out once its end is not past the head of the
 * limiting stream that lags most, kept in queue_head_stream. When a limiting stream finishes,
 * finished_head_stream records the earliest such end, and streams that reach it finish too. If
 * receiving stalls with too much buffered, a heartbeat pushes the lagging heads forward. Streams
 * are added before anything is sent on them.
 */
#include "plugins/vornplayer/fftools/sync_queue.h"

#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/lib_compat.h"
#include "plugins/vornplayer/fftools/object_pool.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
#include <libavutil/timestamp.h>
}

#include <algorithm>

namespace fftools {

namespace {

// One of the two pointers is set, according to the queue's type; the helpers below tell frames
// from packets by whether f is null.
struct SyncObject {
    AVFrame* f = nullptr;
    AVPacket* p = nullptr;
};

SyncObject as_object(const StreamSyncQueue* sq, void* o) {
    SyncObject s;
    if (sq->type == SYNC_QUEUE_FRAMES)
        s.f = static_cast<AVFrame*>(o);
    else
        s.p = static_cast<AVPacket*>(o);
    return s;
}

// Zero for packets and for frames without samples; the callers take that to mean that the object
// is handled whole and by its own duration.
int frame_samples(const StreamSyncQueue* sq, SyncObject o) {
    return sq->type == SYNC_QUEUE_FRAMES ? o.f->nb_samples : 0;
}

int64_t object_pts(SyncObject o) { return o.f ? o.f->pts : o.p->pts; }
AVRational object_tb(SyncObject o) { return o.f ? o.f->time_base : o.p->time_base; }
int64_t object_duration(SyncObject o) { return o.f ? compat::frame_duration(o.f) : o.p->duration; }

// The sample count is a parameter so that the end of just the first part of a frame can be found.
// With pts 1000 in 1/1000 and 480 samples at 48000 Hz, the result is 1010.
int64_t end_time_for(SyncObject o, int nb_samples) {
    const int64_t pts = object_pts(o);
    if (pts == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
    if (nb_samples) return pts + av_rescale_q(nb_samples, AVRational{1, o.f->sample_rate}, o.f->time_base);
    return pts + object_duration(o);
}

int64_t end_time(const StreamSyncQueue* sq, SyncObject o) { return end_time_for(o, frame_samples(sq, o)); }

std::string seconds(int64_t ts, AVRational tb) {
    char buf[AV_TS_MAX_STRING_SIZE];
    return av_ts_make_time_string(buf, ts, &tb);
}

void release_object(StreamSyncQueue* sq, void* o) { object_pool_release(sq->pool, &o); }

// Marks the stream as taking no more input; what it already queued can still be received. The call
// may be repeated for a finished stream.
void finish_stream(StreamSyncQueue* sq, unsigned idx) {
    SyncQueueStream& st = sq->streams[idx];
    if (!st.finished)
        av_log(sq->log_context, AV_LOG_DEBUG, "sq: finish %u; head ts %s\n", idx,
               seconds(st.head_time, st.tb).c_str());
    st.finished = true;
    // The earliest end among finished limiting streams is the cut-off for the others. If it is
    // 10.0 s, a stream whose head is at 10.2 s finishes now, while one at 9.8 s goes on until
    // stream_update_ts sees it arrive.
    if (st.limiting && st.head_time != AV_NOPTS_VALUE) {
        if (sq->finished_head_stream < 0 ||
            av_compare_ts(st.head_time, st.tb, sq->streams[size_t(sq->finished_head_stream)].head_time,
                          sq->streams[size_t(sq->finished_head_stream)].tb) < 0)
            sq->finished_head_stream = int(idx);
        const SyncQueueStream& head = sq->streams[size_t(sq->finished_head_stream)];
        for (unsigned i = 0; i < sq->nb_streams; i++) {
            SyncQueueStream& other = sq->streams[i];
            if (i == idx || other.head_time == AV_NOPTS_VALUE) continue;
            if (av_compare_ts(other.head_time, other.tb, head.head_time, head.tb) >= 0) {
                if (!other.finished)
                    av_log(sq->log_context, AV_LOG_DEBUG, "sq: finish secondary %u; head ts %s\n", i,
                           seconds(other.head_time, other.tb).c_str());
                other.finished = true;
            }
        }
    }
    for (const SyncQueueStream& s : sq->streams)
        if (!s.finished) return;
    sq->finished = true;
    av_log(sq->log_context, AV_LOG_DEBUG, "sq: finish queue\n");
}

// Finds the limiting stream with the earliest head, the one the others must wait for.
void queue_head_update(StreamSyncQueue* sq) {
    FF_ASSERT(sq->have_limiting);
    if (sq->queue_head_stream < 0) {
        unsigned first_limiting = UINT32_MAX;
        for (unsigned i = 0; i < sq->nb_streams; i++) {
            const SyncQueueStream& st = sq->streams[i];
            if (!st.limiting) continue;
            // While a limiting stream has no known time there is no queue head, and receive_from
            // holds back objects that have a time.
            if (st.head_time == AV_NOPTS_VALUE) return;
            if (first_limiting == UINT32_MAX) first_limiting = i;
        }
        FF_ASSERT(first_limiting < 0xffffffff);
        sq->queue_head_stream = int(first_limiting);
    }
    // The comparison is repeated against the current choice, since queue_head_stream may move
    // during the loop.
    for (unsigned i = 0; i < sq->nb_streams; i++) {
        const SyncQueueStream& st = sq->streams[i];
        const SyncQueueStream& head = sq->streams[size_t(sq->queue_head_stream)];
        if (st.limiting && st.head_time != AV_NOPTS_VALUE &&
            av_compare_ts(st.head_time, st.tb, head.head_time, head.tb) < 0)
            sq->queue_head_stream = int(i);
    }
}

void stream_update_ts(StreamSyncQueue* sq, unsigned idx, int64_t ts) {
    SyncQueueStream& st = sq->streams[idx];
    // Heads move forward only; an unknown or older time is ignored, so reordered timestamps cannot
    // pull the queue back.
    if (ts == AV_NOPTS_VALUE || (st.head_time != AV_NOPTS_VALUE && st.head_time >= ts)) return;
    st.head_time = ts;
    if (sq->finished_head_stream >= 0) {
        const SyncQueueStream& fin = sq->streams[size_t(sq->finished_head_stream)];
        if (av_compare_ts(fin.head_time, fin.tb, ts, st.tb) <= 0) finish_stream(sq, idx);
    }
    // As heads never go back, the minimum can change only when the lagging stream itself advances,
    // or when none has been chosen yet.
    if (st.limiting && (sq->queue_head_stream < 0 || sq->queue_head_stream == int(idx))) queue_head_update(sq);
}

// Breaks a stall in which one stream has buffered at least max_buffer_us while others send
// nothing. It moves the lagging heads just past the end of that stream's oldest timed object,
// enough to let it out. With a limit of 10 s, an oldest end at 2 s and a head at 13 s, the 11 s
// gap triggers it and lagging streams go to just after 2 s.
bool overflow_heartbeat(StreamSyncQueue* sq, int stream_idx) {
    int idx = stream_idx;
    // Without a given stream, the one with the latest head is examined.
    if (idx < 0) {
        for (unsigned i = 0; i < sq->nb_streams; i++) {
            const SyncQueueStream& st = sq->streams[i];
            if (st.head_time == AV_NOPTS_VALUE) continue;
            if (idx < 0 || av_compare_ts(st.head_time, st.tb, sq->streams[size_t(idx)].head_time,
                                         sq->streams[size_t(idx)].tb) > 0)
                idx = int(i);
        }
        if (idx < 0) return false;
    }
    const SyncQueueStream& st = sq->streams[size_t(idx)];
    int64_t tail = AV_NOPTS_VALUE;
    const size_t held = av_fifo_can_read(st.fifo);
    for (size_t i = 0; i < held && tail == AV_NOPTS_VALUE; i++) {
        void* o = nullptr;
        av_fifo_peek(st.fifo, &o, 1, i);
        tail = end_time(sq, as_object(sq, o));
    }
    if (tail == AV_NOPTS_VALUE || st.head_time == AV_NOPTS_VALUE || tail >= st.head_time ||
        av_rescale_q(st.head_time - tail, st.tb, AV_TIME_BASE_Q) < sq->max_buffer_us)
        return false;
    const int64_t point = tail + 1;
    const AVRational point_tb = st.tb;
    bool changed = false;
    for (unsigned i = 0; i < sq->nb_streams; i++) {
        SyncQueueStream& other = sq->streams[i];
        if (int(i) == idx || other.finished) continue;
        if (other.head_time != AV_NOPTS_VALUE && av_compare_ts(other.head_time, other.tb, point, point_tb) >= 0)
            continue;
        int64_t ts = av_rescale_q(point, point_tb, other.tb);
        // Rescaling to a coarser time base can round back to the present head. Point 2001 in
        // 1/1000 becomes 50 in 1/25; if the head is already 50, it is set to 51 so that it does
        // advance.
        if (other.head_time != AV_NOPTS_VALUE) ts = std::max(ts, other.head_time + 1);
        av_log(sq->log_context, AV_LOG_DEBUG, "sq: %u overflow heardbeat %s -> %s\n", i,
               seconds(other.head_time, other.tb).c_str(), seconds(ts, other.tb).c_str());
        stream_update_ts(sq, i, ts);
        changed = true;
    }
    return changed;
}

// Looks at the first plane's address and line size. With a mask of 31, an address ending in 64
// passes, while 40 & 31 leaves 8 and fails.
bool frame_aligned(const StreamSyncQueue* sq, const AVFrame* frame) {
    FF_ASSERT(frame->nb_samples > 0);
    FF_ASSERT(sq->align_mask);
    const uintptr_t mask = sq->align_mask;
    return !(reinterpret_cast<uintptr_t>(frame->extended_data[0]) & mask) &&
           !(uintptr_t(frame->linesize[0]) & mask) && uintptr_t(frame->linesize[0]) > mask;
}

void frame_set_samples_duration(AVFrame* f) {
    compat::set_frame_duration(f, av_rescale_q(f->nb_samples, AVRational{1, f->sample_rate}, f->time_base));
}

// Drops samples from the front by moving the data pointers, without copying; the buffer references
// stay as they are. For 100 samples of 16-bit stereo the step is 400 bytes interleaved, or 200 in
// each plane when planar.
void offset_audio(AVFrame* f, int nb_samples) {
    const bool planar = av_sample_fmt_is_planar(AVSampleFormat(f->format));
    const int planes = planar ? f->ch_layout.nb_channels : 1;
    const int bps = av_get_bytes_per_sample(AVSampleFormat(f->format));
    const size_t offset = size_t(nb_samples) * size_t(bps) * size_t(planar ? 1 : f->ch_layout.nb_channels);
    FF_ASSERT(bps > 0);
    FF_ASSERT(nb_samples < f->nb_samples);
    for (int i = 0; i < planes; i++) {
        f->extended_data[i] += offset;
        if (i < AV_NUM_DATA_POINTERS) f->data[i] = f->extended_data[i];
    }
    f->linesize[0] -= int(offset);
    f->nb_samples -= nb_samples;
    // Needs the reduced sample count, so it comes after the subtraction; the pts then moves on by
    // the time of the dropped samples.
    frame_set_samples_duration(f);
    f->pts += av_rescale_q(nb_samples, AVRational{1, f->sample_rate}, f->time_base);
}

// Fills dst with exactly nb_samples, which the caller has checked are queued. A larger, aligned
// first frame is split by sharing its buffer; otherwise samples are copied into a new one. Taking
// 1024 from two frames of 1000 uses up and releases the first, then takes 24 from the second and
// leaves 976 there.
int receive_samples(StreamSyncQueue* sq, SyncQueueStream& st, AVFrame* dst, int nb_samples) {
    FF_ASSERT(st.samples_queued >= uint64_t(nb_samples));
    void* o = nullptr;
    int ret = av_fifo_peek(st.fifo, &o, 1, 0);
    FF_ASSERT(ret >= 0);
    AVFrame* src = static_cast<AVFrame*>(o);
    if (src->nb_samples > nb_samples && frame_aligned(sq, src)) {
        // The reference is taken before offset_audio, so dst still points at the old start while
        // the queued frame moves past it.
        if ((ret = av_frame_ref(dst, src)) < 0) return ret;
        dst->nb_samples = nb_samples;
        offset_audio(src, nb_samples);
        st.samples_queued -= uint64_t(nb_samples);
    } else {
        if ((ret = av_channel_layout_copy(&dst->ch_layout, &src->ch_layout)) < 0) return ret;
        dst->format = src->format;
        dst->nb_samples = nb_samples;
        if ((ret = av_frame_get_buffer(dst, 0)) < 0 || (ret = av_frame_copy_props(dst, src)) < 0) {
            av_frame_unref(dst);
            return ret;
        }
        dst->sample_rate = src->sample_rate;
        dst->time_base = src->time_base;
        int filled = 0;
        while (filled < nb_samples) {
            av_fifo_peek(st.fifo, &o, 1, 0);
            src = static_cast<AVFrame*>(o);
            const int n = std::min(nb_samples - filled, src->nb_samples);
            av_samples_copy(dst->extended_data, src->extended_data, filled, 0, n, src->ch_layout.nb_channels,
                            AVSampleFormat(src->format));
            if (n < src->nb_samples) {
                offset_audio(src, n);
            } else {
                av_fifo_drain2(st.fifo, 1);
                release_object(sq, src);
            }
            st.samples_queued -= uint64_t(n);
            filled += n;
        }
    }
    // The properties came from a source frame of another length, so the duration is worked out
    // again from the final count.
    frame_set_samples_duration(dst);
    return 0;
}

// Moves the content and leaves src an empty shell, which its owner can reuse or return to the
// pool.
void move_object(const StreamSyncQueue* sq, void* dst, void* src) {
    if (sq->type == SYNC_QUEUE_FRAMES)
        av_frame_move_ref(static_cast<AVFrame*>(dst), static_cast<AVFrame*>(src));
    else
        av_packet_move_ref(static_cast<AVPacket*>(dst), static_cast<AVPacket*>(src));
}

int receive_from(StreamSyncQueue* sq, unsigned idx, void* dst) {
    SyncQueueStream& st = sq->streams[idx];
    // Without a fixed frame size samples_per_frame is 0 and any queued object qualifies. With one,
    // enough samples must have gathered, unless the stream is finished and its last frame may be
    // short.
    if (av_fifo_can_read(st.fifo) &&
        (st.samples_queued >= uint64_t(st.samples_per_frame) || st.finished)) {
        int nb_samples = st.samples_per_frame;
        if (st.finished && st.samples_queued < uint64_t(nb_samples)) nb_samples = int(st.samples_queued);
        void* o = nullptr;
        av_fifo_peek(st.fifo, &o, 1, 0);
        const SyncObject peek = as_object(sq, o);
        // The end of what would be handed out now, which may be only the first part of the queued
        // frame or reach into the next.
        const int64_t ts = nb_samples ? end_time_for(peek, nb_samples) : end_time(sq, peek);
        const SyncQueueStream* head =
            sq->queue_head_stream >= 0 ? &sq->streams[size_t(sq->queue_head_stream)] : nullptr;
        // Objects without a time, and queues without a limiting stream, do not wait. Otherwise the
        // end must not pass the queue head, or this stream could outrun a limiting stream that
        // then ends.
        if (ts == AV_NOPTS_VALUE || !sq->have_limiting ||
            (head && av_compare_ts(ts, st.tb, head->head_time, head->tb) <= 0)) {
            // Samples are regrouped only when the first frame has the wrong size or is misaligned;
            // a fitting frame is moved out without copying.
            if (nb_samples && (peek.f->nb_samples != nb_samples || !frame_aligned(sq, peek.f))) {
                int ret = receive_samples(sq, st, static_cast<AVFrame*>(dst), nb_samples);
                if (ret < 0) return ret;
            } else {
                const int n = frame_samples(sq, peek);
                FF_ASSERT(st.samples_queued >= uint64_t(n));
                move_object(sq, dst, o);
                av_fifo_drain2(st.fifo, 1);
                release_object(sq, o);
                st.samples_queued -= uint64_t(n);
            }
            av_log(sq->log_context, AV_LOG_DEBUG, "sq: receive %u ts %s queue head %d ts %s\n", idx,
                   seconds(ts, st.tb).c_str(), sq->queue_head_stream,
                   head ? seconds(head->head_time, head->tb).c_str() : "N/A");
            return 0;
        }
    }
    // Once the whole queue is finished, objects still held back lie past the head and are not
    // given out, so the answer is end of file and not a request to wait.
    return sq->finished || (st.finished && !av_fifo_can_read(st.fifo)) ? AVERROR_EOF : AVERROR(EAGAIN);
}

int receive_step(StreamSyncQueue* sq, int stream_idx, void* dst) {
    if (stream_idx >= 0) {
        int ret = receive_from(sq, unsigned(stream_idx), dst);
        return ret < 0 ? ret : stream_idx;
    }
    bool all_eof = true;
    // The first stream in index order with something ready wins. End of file is reported only if
    // each stream reports it.
    for (unsigned i = 0; i < sq->nb_streams; i++) {
        int ret = receive_from(sq, i, dst);
        if (ret >= 0) return int(i);
        if (ret != AVERROR_EOF && ret != AVERROR(EAGAIN)) return ret;
        if (ret != AVERROR_EOF) all_eof = false;
    }
    return all_eof ? AVERROR_EOF : AVERROR(EAGAIN);
}

}  // namespace

StreamSyncQueue* sync_queue_alloc(SyncQueueType type, int64_t max_buffer_us, void* log_context) {
    auto* sq = new StreamSyncQueue;
    sq->type = type;
    sq->max_buffer_us = max_buffer_us;
    sq->log_context = log_context;
    sq->pool = type == SYNC_QUEUE_FRAMES ? object_pool_alloc_frames() : object_pool_alloc_packets();
    if (!sq->pool) {
        delete sq;
        return nullptr;
    }
    return sq;
}

void sync_queue_free(StreamSyncQueue** slot) {
    StreamSyncQueue* sq = *slot;
    if (!sq) return;
    // Queued objects go back to the pool before the pool itself is freed.
    for (SyncQueueStream& st : sq->streams) {
        void* o = nullptr;
        while (st.fifo && av_fifo_read(st.fifo, &o, 1) >= 0) release_object(sq, o);
        av_fifo_freep2(&st.fifo);
    }
    object_pool_free(&sq->pool);
    delete sq;
    *slot = nullptr;
}

int sync_queue_add_stream(StreamSyncQueue* sq, bool limiting) {
    SyncQueueStream st;
    // The FIFO holds object pointers and grows by itself, so a stream that runs ahead is not
    // refused for lack of room.
    st.fifo = av_fifo_alloc2(1, sizeof(void*), AV_FIFO_FLAG_AUTO_GROW);
    if (!st.fifo) return AVERROR(ENOMEM);
    st.limiting = limiting;
    sq->have_limiting |= limiting;
    sq->streams.push_back(st);
    return int(sq->nb_streams++);
}

// Makes receiving deliver frames of this many samples, and makes the frame limit count in such
// units. The alignment mask, needed by frame_aligned, is set here: an alignment of 64 gives 63.
void sync_queue_fixed_frame_size(StreamSyncQueue* sq, unsigned stream_idx, int frame_size) {
    FF_ASSERT(sq->type == SYNC_QUEUE_FRAMES);
    FF_ASSERT(stream_idx < sq->nb_streams);
    sq->streams[stream_idx].samples_per_frame = frame_size;
    sq->align_mask = uintptr_t(av_cpu_max_align()) - 1;
}

void sync_queue_limit_frames(StreamSyncQueue* sq, unsigned stream_idx, uint64_t max_frames) {
    FF_ASSERT(stream_idx < sq->nb_streams);
    SyncQueueStream& st = sq->streams[stream_idx];
    st.max_frames = max_frames;
    // A limit that has already been reached, including a limit of 0, ends the stream at once and
    // not at the next send.
    if (st.frames_sent >= max_frames) finish_stream(sq, stream_idx);
}

// On success the content of the object moves into the queue and the caller keeps an empty shell;
// on an error the caller still has the content. A null object ends the stream.
int sync_queue_send(StreamSyncQueue* sq, unsigned stream_idx, void* object) {
    FF_ASSERT(stream_idx < sq->nb_streams);
    SyncQueueStream& st = sq->streams[stream_idx];
    if (!object) {
        av_log(sq->log_context, AV_LOG_DEBUG, "sq: %u EOF\n", stream_idx);
        finish_stream(sq, stream_idx);
        return 0;
    }
    if (st.finished) return AVERROR_EOF;
    const SyncObject src = as_object(sq, object);
    const AVRational tb = object_tb(src);
    FF_ASSERT(tb.num > 0 && tb.den > 0);
    // Queued objects are compared in the stream's time base, so it may change only while the FIFO
    // is empty. The head is converted to stay at the same instant.
    if (av_cmp_q(tb, st.tb)) {
        FF_ASSERT(!av_fifo_can_read(st.fifo));
        if (st.head_time != AV_NOPTS_VALUE) st.head_time = av_rescale_q(st.head_time, st.tb, tb);
        st.tb = tb;
    }
    void* pooled = nullptr;
    int ret = object_pool_get(sq->pool, &pooled);
    if (ret < 0) return ret;
    move_object(sq, pooled, object);
    const SyncObject dst = as_object(sq, pooled);
    const int nb_samples = frame_samples(sq, dst);
    if (nb_samples) {
        FF_ASSERT(dst.f->sample_rate > 0);
        frame_set_samples_duration(dst.f);
    }
    const int64_t ts = end_time(sq, dst);
    av_log(sq->log_context, AV_LOG_DEBUG, "sq: send %u ts %s\n", stream_idx, seconds(ts, st.tb).c_str());
    if ((ret = av_fifo_write(st.fifo, &pooled, 1)) < 0) {
        move_object(sq, object, pooled);
        release_object(sq, pooled);
        return ret;
    }
    stream_update_ts(sq, stream_idx, ts);
    st.samples_queued += uint64_t(nb_samples);
    st.samples_sent += uint64_t(nb_samples);
    if (st.samples_per_frame)
        st.frames_sent = st.samples_sent / uint64_t(st.samples_per_frame);
    else
        st.frames_sent++;
    // Checked after queueing, so the object that reaches the limit is itself kept.
    if (st.frames_sent >= st.max_frames) {
        av_log(sq->log_context, AV_LOG_DEBUG, "sq: %u frames_max %llu reached\n", stream_idx,
               static_cast<unsigned long long>(st.max_frames));
        finish_stream(sq, stream_idx);
    }
    return 0;
}

int sync_queue_receive(StreamSyncQueue* sq, int stream_idx, void* object) {
    FF_ASSERT(stream_idx < 0 || unsigned(stream_idx) < sq->nb_streams);
    int ret = receive_step(sq, stream_idx, object);
    // One retry is made, and only if the heartbeat moved some head; otherwise the result could not
    // differ.
    if (ret == AVERROR(EAGAIN) && overflow_heartbeat(sq, stream_idx)) ret = receive_step(sq, stream_idx, object);
    return ret;
}

}  // namespace fftools
