#include "plugins/vornplayer/fftools/demux_queue.h"

extern "C" {
#include <libavutil/error.h>
}

namespace fftools {

DemuxQueue::~DemuxQueue() {
    for (DemuxMessage& m : items_) av_packet_free(&m.pkt);
    for (DemuxMessage& m : taken_) av_packet_free(&m.pkt);
}

int DemuxQueue::send(DemuxMessage* msg, bool wait) {
    std::unique_lock lock(mutex_);
    if (sendError_) return sendError_;
    if (items_.size() >= capacity_) {
        if (!wait) return AVERROR(EAGAIN);
        waits_.waitForRoom(
            lock, [&] { return items_.size(); }, [&] { return sendError_ != 0; });
        if (sendError_) return sendError_;
    }
    items_.push_back(*msg);
    msg->pkt = nullptr;
    waits_.added(lock, items_.size());
    return 0;
}

int DemuxQueue::receive(DemuxMessage* msg, bool wait) {
    // Messages taken earlier in one go are handed out without the lock.
    if (!taken_.empty()) {
        *msg = taken_.front();
        taken_.pop_front();
        return 0;
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!items_.empty()) {
            taken_.swap(items_);
            *msg = taken_.front();
            taken_.pop_front();
            waits_.removed(lock, 0);
            return 0;
        }
        if (receiveError_) return receiveError_;
        if (!wait) return AVERROR(EAGAIN);
        waits_.waitForItems(
            lock, [&] { return items_.size(); }, [&] { return receiveError_ != 0; });
    }
}

void DemuxQueue::setSendError(int error) {
    std::lock_guard lock(mutex_);
    sendError_ = error;
    waits_.changed();
}

void DemuxQueue::setReceiveError(int error) {
    std::lock_guard lock(mutex_);
    receiveError_ = error;
    waits_.changed();
}

}  // namespace fftools
