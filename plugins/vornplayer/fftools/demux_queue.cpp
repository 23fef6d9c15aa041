/*
 * Carries messages from the demuxer thread to the main loop and emptied packet records back. A
 * send or flush puts messages into items_ under the lock; receive swaps all of items_ into taken_
 * and serves later calls from there without locking. Records from give_back reach spares_ at the
 * receiver's next locked receive, and the sender picks them up from there. The send error stops
 * the sender at once, while the receive error shows only after the queued messages.
 */
#include "plugins/vornplayer/fftools/demux_queue.h"

extern "C" {
#include <libavutil/error.h>
}

namespace fftools {

// Takes no lock, so both threads must have finished with the queue. A record sits in just one of
// these lists at a time and is thus freed once.
DemuxQueue::~DemuxQueue() {
    items_.for_each([](DemuxMessage& m) { av_packet_free(&m.pkt); });
    taken_.for_each([](DemuxMessage& m) { av_packet_free(&m.pkt); });
    for (AVPacket*& p : givenBack_) av_packet_free(&p);
    for (AVPacket*& p : spares_) av_packet_free(&p);
    gathered_.for_each([](DemuxMessage& m) { av_packet_free(&m.pkt); });
    for (AVPacket*& p : senderSpares_) av_packet_free(&p);
}

void DemuxQueue::push_item(const DemuxMessage& msg) {
    items_.push_back(msg);
    if (msg.pkt) bytes_ += size_t(msg.pkt->size);
    if (news_) news_->tell();
}

// Moves the gathered messages into the queue, waiting for room as a send
// does; what is in already is signalled to the receiver before a wait.
// Called, and returns, with the lock held.
int DemuxQueue::put_gathered(std::unique_lock<std::mutex>& lock) {
    while (!gathered_.empty()) {
        if (!sendError_ && full()) {
            // Urgent, because the sender is about to sleep and only the receiver can make room.
            // The lock may come back released, hence the check below.
            waits_.added(lock, items_.size(), true);
            if (!lock.owns_lock()) lock.lock();
            // Waits for half the room, not one slot: with a capacity of 8, a sender stopped at 8
            // goes on at 4 or fewer, if the bytes have halved too.
            waits_.wait_for_room(
                lock, [&] { return drained(); }, [&] { return sendError_ != 0; });
        }
        if (sendError_) {
            gathered_.for_each([](DemuxMessage& m) { av_packet_free(&m.pkt); });
            gathered_.clear();
            gatheredBytes_ = 0;
            return sendError_;
        }
        push_item(gathered_.front());
        gathered_.pop_front();
    }
    gatheredBytes_ = 0;
    return 0;
}

int DemuxQueue::gather(DemuxMessage* msg, AVPacket** spare) {
    gathered_.push_back(*msg);
    if (msg->pkt) gatheredBytes_ += size_t(msg->pkt->size);
    // Cleared even if the flush below fails, which tells the caller that the packet is no longer
    // its own.
    msg->pkt = nullptr;
    *spare = nullptr;
    if (!senderSpares_.empty()) {
        *spare = senderSpares_.back();
        senderSpares_.pop_back();
    }
    return gathered_.size() >= kGathered || gatheredBytes_ >= kGatheredBytes ? flush() : 0;
}

int DemuxQueue::flush(bool urgent) {
    if (gathered_.empty()) return 0;
    std::unique_lock lock(mutex_);
    if (int ret = put_gathered(lock); ret < 0) return ret;
    while (senderSpares_.size() < kGathered && !spares_.empty()) {
        senderSpares_.push_back(spares_.back());
        spares_.pop_back();
    }
    waits_.added(lock, items_.size(), urgent || heavy());
    return 0;
}

int DemuxQueue::send(DemuxMessage* msg, bool wait, AVPacket** spare, bool urgent) {
    std::unique_lock lock(mutex_);
    // Keeps the order of messages. This part may wait for room even when wait is false.
    if (int ret = put_gathered(lock); ret < 0) return ret;
    if (sendError_) return sendError_;
    if (full()) {
        // Here, as on the send error, msg->pkt stays set and the caller still owns it.
        if (!wait) return AVERROR(EAGAIN);
        waits_.wait_for_room(
            lock, [&] { return drained(); }, [&] { return sendError_ != 0; });
        if (sendError_) return sendError_;
    }
    push_item(*msg);
    msg->pkt = nullptr;
    if (spare) {
        *spare = nullptr;
        if (!spares_.empty()) {
            *spare = spares_.back();
            spares_.pop_back();
        }
    }
    waits_.added(lock, items_.size(), urgent || heavy());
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
    // At most a queue's worth of records (and what the demuxer holds) go round.
    for (AVPacket*& p : givenBack_) {
        if (spares_.size() < capacity_ + 2)
            spares_.push_back(p);
        else
            av_packet_free(&p);
    }
    givenBack_.clear();
    for (;;) {
        if (!items_.empty()) {
            // taken_ is empty here, so the swap leaves items_ empty and gives the sender its full
            // capacity again.
            taken_.swap(items_);
            bytes_ = 0;
            *msg = taken_.front();
            taken_.pop_front();
            waits_.removed(lock, true);
            return 0;
        }
        if (receiveError_) return receiveError_;
        if (!wait) return AVERROR(EAGAIN);
        waits_.wait_for_items(
            lock, [&] { return items_.size(); }, [&] { return receiveError_ != 0; });
    }
}

void DemuxQueue::give_back(AVPacket** pkt) {
    if (!*pkt) return;
    av_packet_unref(*pkt);
    givenBack_.push_back(*pkt);
    *pkt = nullptr;
}

void DemuxQueue::set_send_error(int error) {
    std::lock_guard lock(mutex_);
    sendError_ = error;
    waits_.changed();
}

void DemuxQueue::set_receive_error(int error) {
    std::lock_guard lock(mutex_);
    receiveError_ = error;
    waits_.changed();
    if (news_) news_->tell();
}

}  // namespace fftools
