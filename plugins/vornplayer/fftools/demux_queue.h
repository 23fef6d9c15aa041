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

#include "plugins/vornplayer/fftools/queue_waits.h"
#include "plugins/vornplayer/fftools/ring_fifo.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include <cstdint>
#include <mutex>
#include <vector>

namespace fftools {

struct DemuxMessage {
    AVPacket* pkt = nullptr;  // owned by the queue until received
    int looping = 0;
    // The demuxer's estimate of the packet's decoding time (microseconds),
    // for a stream that feeds a stream-copy output; else none.
    int64_t dts_us = AV_NOPTS_VALUE;
};

class DemuxQueue {
public:
    explicit DemuxQueue(size_t capacity) : items_(capacity), taken_(capacity), capacity_(capacity), waits_(capacity) {}
    ~DemuxQueue();
    DemuxQueue(const DemuxQueue&) = delete;
    DemuxQueue& operator=(const DemuxQueue&) = delete;

    // 0 (the queue took the message), AVERROR(EAGAIN) when full and not
    // waiting, or the send error. When the queue took it and spare is given,
    // *spare is a given-back packet record for the next read, or none.
    int send(DemuxMessage* msg, bool wait, AVPacket** spare = nullptr);
    // 0 with a message, AVERROR(EAGAIN) when empty and not waiting, or the
    // receive error once the queue is empty.
    int receive(DemuxMessage* msg, bool wait);
    // The receiver gives a packet back once done with it: the packet is
    // emptied and kept for the demuxer. Receiver's side only.
    void giveBack(AVPacket** pkt);
    void setSendError(int error);
    void setReceiveError(int error);
    size_t capacity() const { return capacity_; }

private:
    std::mutex mutex_;
    RingFifo<DemuxMessage> items_;
    RingFifo<DemuxMessage> taken_;  // the receiver's: taken from items_ in one go
    std::vector<AVPacket*> givenBack_;  // the receiver's: emptied, moved to spares_ at its next lock
    std::vector<AVPacket*> spares_;     // emptied records for the sender
    size_t capacity_;
    int sendError_ = 0;
    int receiveError_ = 0;
    QueueWaits waits_;
};

}  // namespace fftools
