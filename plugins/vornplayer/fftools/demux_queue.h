#pragma once
// The bounded queue from an input file's demuxer thread to the main loop: a
// packet, or the news that the file restarted for a loop, per element. The
// demuxer ends it by setting the receive error (returned once the queue is
// empty); the main loop stops the demuxer by setting the send error
// (returned at once, also to a send that waits for room).

#include "plugins/vornplayer/fftools/queue_waits.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <deque>
#include <mutex>

namespace fftools {

struct DemuxMessage {
    AVPacket* pkt = nullptr;  // owned by the queue until received
    int looping = 0;
};

class DemuxQueue {
public:
    explicit DemuxQueue(size_t capacity) : capacity_(capacity), waits_(capacity) {}
    ~DemuxQueue();
    DemuxQueue(const DemuxQueue&) = delete;
    DemuxQueue& operator=(const DemuxQueue&) = delete;

    // 0 (the queue took the message), AVERROR(EAGAIN) when full and not
    // waiting, or the send error.
    int send(DemuxMessage* msg, bool wait);
    // 0 with a message, AVERROR(EAGAIN) when empty and not waiting, or the
    // receive error once the queue is empty.
    int receive(DemuxMessage* msg, bool wait);
    void setSendError(int error);
    void setReceiveError(int error);
    size_t capacity() const { return capacity_; }

private:
    std::mutex mutex_;
    std::deque<DemuxMessage> items_;
    std::deque<DemuxMessage> taken_;  // the receiver's: taken from items_ in one go
    size_t capacity_;
    int sendError_ = 0;
    int receiveError_ = 0;
    QueueWaits waits_;
};

}  // namespace fftools
