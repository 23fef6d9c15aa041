#pragma once
// The data of the packets a stream copy takes is freed on the demuxer's own
// thread. The demuxer thread keeps a reference to it while the packet
// travels and drops that reference once it is the last one, so that the
// muxer thread, which writes the packet, only lets go of its own. Data freed
// by another thread makes that thread lock the allocator's arena against the
// demuxer's next allocation and hands the demuxer memory the other core
// holds; a stream copy then spends a good part of its time in the allocator.
// Used by the demuxer thread alone.

#include "plugins/vornplayer/fftools/records.h"
#include "plugins/vornplayer/fftools/ring_fifo.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/buffer.h>
}

#include <cstddef>

namespace fftools {

class HeldPacketData {
public:
    // About the packets in flight between the demuxer and the muxer: the
    // two queues' worth and what the interleaving writer holds back. Beyond it,
    // or beyond kMaxHeldBytes of data (a copy of uncompressed video, where a
    // packet still in the writer's hands would keep dozens of written frames
    // behind it), the oldest is let go, to be freed wherever its last
    // reference ends.
    static constexpr size_t kMaxHeld = 3 * kDefaultQueueSize;
    static constexpr size_t kMaxHeldBytes = size_t(16) << 20;

    HeldPacketData() : held_(kMaxHeld) {}
    HeldPacketData(const HeldPacketData&) = delete;
    HeldPacketData& operator=(const HeldPacketData&) = delete;
    ~HeldPacketData() {
        while (!held_.empty()) drop_oldest();
    }

    // Keeps the packet's data until release_written() finds it unused. Packets
    // that share one buffer (a parser's split of what was read) are held once.
    void hold(const AVPacket* pkt) {
        if (!pkt->buf) return;
        if (!held_.empty() && held_.back()->buffer == pkt->buf->buffer) return;
        const size_t size = pkt->buf->size;
        if (size > kMaxHeldBytes) return;
        while (held_.full() || bytes_ + size > kMaxHeldBytes) drop_oldest();
        if (AVBufferRef* ref = av_buffer_ref(pkt->buf)) {
            held_.push_back(ref);
            bytes_ += size;
        }
    }

    // Frees the data nobody else refers to any more, oldest first: packets
    // are written in about the order they were read.
    void release_written() {
        while (!held_.empty() && av_buffer_get_ref_count(held_.front()) == 1) drop_oldest();
    }

    size_t held() const { return held_.size(); }
    size_t held_bytes() const { return bytes_; }

private:
    void drop_oldest() {
        bytes_ -= held_.front()->size;
        av_buffer_unref(&held_.front());
        held_.pop_front();
    }

    RingFifo<AVBufferRef*> held_;
    size_t bytes_ = 0;
};

}  // namespace fftools
