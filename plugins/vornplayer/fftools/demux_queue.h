#pragma once
// The bounded queue from an input file's demuxer thread to the main loop: a
// packet, or the news that the file restarted for a loop, per element. The
// demuxer ends it by setting the receive error (returned once the queue is
// empty); the main loop stops the demuxer by setting the send error
// (returned at once, also to a send that waits for room).
//
// Packet records go round: the main loop gives each packet back (emptied)
// once it is done with it, and a send hands the demuxer a given-back record
// to read its next packet into, so that steady reading allocates none.
//
// A demuxer whose reads do not wait (a local file) may gather a few
// messages and put them into the queue under one lock; the receiver is woken
// once half a queue is in (QueueWaits). A demuxer of a live or paced input
// sends each packet urgently, so that it reaches the main loop at once. The
// queue is bounded by its capacity in messages and by kMaxBytes of packet
// data (a copy of uncompressed video holds a few frames, not a queue's worth).

#include "plugins/vornplayer/fftools/queue_waits.h"
#include "plugins/vornplayer/fftools/ring_fifo.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace fftools {

// Tells the main loop that an input has news (a message, or its end), for a
// loop that waits until any of several inputs has some. Any thread may tell.
class InputNews {
public:
    uint64_t seen() const { return count_.load(std::memory_order_acquire); }
    void tell() {
        {
            std::lock_guard lock(mutex_);
            count_.fetch_add(1, std::memory_order_release);
        }
        changed_.notify_all();
    }
    // Waits until something was told after the count `after`, or for limit.
    void wait_after(uint64_t after, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return seen() != after; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<uint64_t> count_{0};
};

struct DemuxMessage {
    AVPacket* pkt = nullptr;  // owned by the queue until received
    int looping = 0;
    // The demuxer's estimate of the packet's decoding time (microseconds),
    // for a stream that feeds a stream-copy output; else none.
    int64_t dts_us = AV_NOPTS_VALUE;
};

class DemuxQueue {
public:
    explicit DemuxQueue(size_t capacity)
        : items_(capacity), capacity_(capacity), waits_(capacity), taken_(capacity), gathered_(kGathered) {}
    ~DemuxQueue();
    DemuxQueue(const DemuxQueue&) = delete;
    DemuxQueue& operator=(const DemuxQueue&) = delete;

    // 0 (the queue took the message), AVERROR(EAGAIN) when full and not
    // waiting, or the send error. When the queue took it and spare is given,
    // *spare is a given-back packet record for the next read, or none.
    int send(DemuxMessage* msg, bool wait, AVPacket** spare = nullptr, bool urgent = false);
    // Gathers the message (the queue owns it from here on, *spare is a
    // given-back record or none) and, once kGathered or kGatheredBytes of
    // data wait, sends them as a send that waits would; the result is that
    // send's. A send or a flush sends what was gathered first. Large
    // packets (uncompressed video) thus go one by one, and gathering adds
    // little to what a full queue holds.
    int gather(DemuxMessage* msg, AVPacket** spare);
    // Sends what was gathered, waiting for room; urgently before the
    // demuxer waits for its input. On the send error the gathered packets
    // are freed and the error returned.
    int flush(bool urgent = false);
    static constexpr size_t kGathered = 4;
    static constexpr size_t kGatheredBytes = size_t(1) << 20;
    static constexpr size_t kMaxBytes = size_t(16) << 20;
    // 0 with a message, AVERROR(EAGAIN) when empty and not waiting, or the
    // receive error once the queue is empty.
    int receive(DemuxMessage* msg, bool wait);
    // The receiver gives a packet back once done with it: the packet is
    // emptied and kept for the demuxer. Receiver's side only.
    void give_back(AVPacket** pkt);
    void set_send_error(int error);
    void set_receive_error(int error);
    // Whom to tell of every message and of the end, besides the receiver.
    void tell_news_to(InputNews* news) { news_ = news; }
    size_t capacity() const { return capacity_; }

private:
    int put_gathered(std::unique_lock<std::mutex>& lock);
    void push_item(const DemuxMessage& msg);
    bool full() const { return items_.size() >= capacity_ || (bytes_ >= kMaxBytes && !items_.empty()); }
    bool drained() const { return items_.size() <= capacity_ / 2 && bytes_ <= kMaxBytes / 2; }
    // Half the bytes wake the receiver as half the messages do.
    bool heavy() const { return bytes_ >= kMaxBytes / 2; }

    // Shared, under the lock.
    std::mutex mutex_;
    RingFifo<DemuxMessage> items_;
    std::vector<AVPacket*> spares_;  // emptied records for the sender
    size_t capacity_;
    size_t bytes_ = 0;  // packet data in items_
    InputNews* news_ = nullptr;
    int sendError_ = 0;
    int receiveError_ = 0;
    QueueWaits waits_;
    // Each thread's own state lies apart from the shared state and from the
    // other's: a cache line one thread writes and the other reads crosses
    // between their cores at every write.
    alignas(64) RingFifo<DemuxMessage> taken_;  // the receiver's: taken from items_ in one go
    std::vector<AVPacket*> givenBack_;  // the receiver's: emptied, moved to spares_ at its next lock
    alignas(64) RingFifo<DemuxMessage> gathered_;  // the sender's: not in the queue yet
    std::vector<AVPacket*> senderSpares_;          // the sender's: taken from spares_ in one go
    size_t gatheredBytes_ = 0;                     // the sender's: data in gathered_
};

}  // namespace fftools
