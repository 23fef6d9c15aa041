// The thread queues between two threads (the engine's stream queue and the
// demuxer's queue to the main loop) and the object pool behind them.

#include "plugins/vornplayer/fftools/demux_queue.h"
#include "plugins/vornplayer/fftools/object_pool.h"
#include "plugins/vornplayer/fftools/thread_queue.h"

extern "C" {
#include <libavutil/error.h>
}

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace fftools::test {
namespace {

using namespace std::chrono_literals;

struct Queue {
    Queue(unsigned streams, size_t capacity)
        : tq(thread_queue_alloc(streams, capacity, object_pool_alloc_packets(), thread_queue_move_packet)) {}
    ~Queue() { thread_queue_free(&tq); }
    StreamThreadQueue* tq;
};

AVPacket* packetOfSize(int size) {
    AVPacket* p = av_packet_alloc();
    av_new_packet(p, size);
    return p;
}

TEST(ThreadQueue, EndsOfStreamComeAfterQueuedPacketsAndOncePerStream) {
    Queue q(2, 4);
    AVPacket* p = packetOfSize(10);
    ASSERT_EQ(thread_queue_send(q.tq, 0, p), 0);
    EXPECT_EQ(p->size, 0) << "the content moved into the queue";
    thread_queue_send_finish(q.tq, 1);
    thread_queue_send_finish(q.tq, 0);

    int idx = -2;
    EXPECT_EQ(thread_queue_receive(q.tq, &idx, p), 0);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(p->size, 10);
    av_packet_unref(p);
    EXPECT_EQ(thread_queue_receive(q.tq, &idx, p), AVERROR_EOF);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(thread_queue_receive(q.tq, &idx, p), AVERROR_EOF);
    EXPECT_EQ(idx, 1);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(thread_queue_receive(q.tq, &idx, p), AVERROR_EOF);
        EXPECT_EQ(idx, -1);
    }
    EXPECT_EQ(thread_queue_send(q.tq, 0, p), AVERROR(EINVAL)) << "the stream was finished by its producer";
    av_packet_free(&p);
}

TEST(ThreadQueue, FullQueueBlocksEveryStreamUntilTheConsumerActs) {
    Queue q(2, 1);
    AVPacket* a = packetOfSize(1);
    ASSERT_EQ(thread_queue_send(q.tq, 0, a), 0);
    auto blocked = std::async(std::launch::async, [&] {
        AVPacket* b = packetOfSize(2);
        int r = thread_queue_send(q.tq, 1, b);
        av_packet_free(&b);
        return r;
    });
    EXPECT_EQ(blocked.wait_for(50ms), std::future_status::timeout);
    int idx = -1;
    ASSERT_EQ(thread_queue_receive(q.tq, &idx, a), 0);
    EXPECT_EQ(idx, 0);
    ASSERT_EQ(blocked.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(blocked.get(), 0);

    // The consumer giving up on a stream releases a producer waiting for room;
    // what was queued for it is still delivered.
    auto refused = std::async(std::launch::async, [&] {
        AVPacket* c = packetOfSize(3);
        int first = thread_queue_send(q.tq, 1, c);
        int second = thread_queue_send(q.tq, 1, c);
        av_packet_free(&c);
        return std::make_pair(first, second);
    });
    EXPECT_EQ(refused.wait_for(50ms), std::future_status::timeout);
    thread_queue_receive_finish(q.tq, 1);
    ASSERT_EQ(refused.wait_for(5s), std::future_status::ready);
    auto [first, second] = refused.get();
    EXPECT_EQ(first, AVERROR_EOF);
    EXPECT_EQ(second, AVERROR(EINVAL));
    av_packet_unref(a);
    ASSERT_EQ(thread_queue_receive(q.tq, &idx, a), 0);
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(a->size, 2);
    av_packet_free(&a);
}

TEST(ThreadQueue, CarriesEveryPacketInOrderBetweenThreads) {
    Queue q(3, 8);
    constexpr int kPerStream = 2000;
    std::thread producer([&] {
        AVPacket* p = av_packet_alloc();
        for (int i = 0; i < kPerStream; i++) {
            for (unsigned s = 0; s < 3; s++) {
                av_new_packet(p, 1 + int(s));
                p->pts = i;
                ASSERT_EQ(thread_queue_send(q.tq, s, p), 0);
            }
        }
        for (unsigned s = 0; s < 3; s++) thread_queue_send_finish(q.tq, s);
        av_packet_free(&p);
    });
    int64_t next[3] = {0, 0, 0};
    int ends = 0;
    AVPacket* p = av_packet_alloc();
    for (;;) {
        int idx = -1;
        int r = thread_queue_receive(q.tq, &idx, p);
        if (idx < 0) break;
        if (r == AVERROR_EOF) {
            ends++;
            continue;
        }
        ASSERT_EQ(r, 0);
        EXPECT_EQ(p->pts, next[idx]++);
        EXPECT_EQ(p->size, 1 + idx);
        av_packet_unref(p);
    }
    producer.join();
    av_packet_free(&p);
    EXPECT_EQ(ends, 3);
    for (int64_t n : next) EXPECT_EQ(n, kPerStream);
    // Steady streaming reuses pooled packets instead of allocating new ones.
    EXPECT_LE(q.tq->pool->idle_count, ObjectPool::kSlots);
    EXPECT_GT(q.tq->pool->idle_count, 0u);
}

DemuxMessage packetMessage(int64_t pts, AVPacket* record = nullptr) {
    DemuxMessage m;
    m.pkt = record ? record : av_packet_alloc();
    av_new_packet(m.pkt, 8);
    m.pkt->pts = pts;
    return m;
}

// Gathered packets, packets sent one by one and the news of a loop reach the
// main loop in the order the demuxer made them, across two threads and
// through a queue too small to hold them, with the records going round.
TEST(DemuxQueue, GatheredAndSentMessagesArriveInOrder) {
    DemuxQueue q(4);
    constexpr int kPackets = 3000;
    std::thread demuxer([&] {
        AVPacket* record = nullptr;
        for (int i = 0; i < kPackets; i++) {
            DemuxMessage m = packetMessage(i, record);
            record = nullptr;
            // Runs of gathered packets, a single send now and then, a loop.
            const int r = i % 7 == 3 ? q.send(&m, true, &record) : q.gather(&m, &record);
            ASSERT_EQ(r, 0);
            EXPECT_EQ(m.pkt, nullptr) << "the queue owns the packet";
            if (i % 500 == 499) {
                DemuxMessage loop{nullptr, 1};
                ASSERT_EQ(q.send(&loop, true), 0);
            }
        }
        av_packet_free(&record);
        ASSERT_EQ(q.flush(), 0);
        q.set_receive_error(AVERROR_EOF);
    });
    int64_t next = 0;
    int loops = 0;
    DemuxMessage m;
    int r;
    while ((r = q.receive(&m, true)) == 0) {
        if (m.looping) {
            EXPECT_EQ(next % 500, 0) << "the loop comes after the packets read before it";
            loops++;
            continue;
        }
        EXPECT_EQ(m.pkt->pts, next++);
        q.give_back(&m.pkt);
    }
    demuxer.join();
    EXPECT_EQ(r, AVERROR_EOF);
    EXPECT_EQ(next, kPackets);
    EXPECT_EQ(loops, kPackets / 500);
}

// Small packets wait to be sent together; a large one goes at once, with
// what was gathered before it.
TEST(DemuxQueue, GathersSmallPacketsAndSendsLargeOnesAtOnce) {
    DemuxQueue q(16);
    AVPacket* spare = nullptr;
    DemuxMessage small = packetMessage(0);
    ASSERT_EQ(q.gather(&small, &spare), 0);
    DemuxMessage m;
    EXPECT_EQ(q.receive(&m, false), AVERROR(EAGAIN)) << "one small packet waits for more";
    DemuxMessage large;
    large.pkt = av_packet_alloc();
    av_new_packet(large.pkt, int(DemuxQueue::kGatheredBytes));
    large.pkt->pts = 1;
    ASSERT_EQ(q.gather(&large, &spare), 0);
    for (int64_t pts : {0, 1}) {
        ASSERT_EQ(q.receive(&m, false), 0);
        EXPECT_EQ(m.pkt->pts, pts);
        av_packet_free(&m.pkt);
    }
    EXPECT_EQ(q.receive(&m, false), AVERROR(EAGAIN));
    av_packet_free(&spare);
}

// A main loop that stops the demuxer ends a gathering demuxer too, even one
// that waits for room, and the packets it gathered are freed with the queue.
TEST(DemuxQueue, StoppingEndsAGatheringDemuxer) {
    DemuxQueue q(2);
    std::promise<int> ended;
    std::thread demuxer([&] {
        int r = 0;
        for (int i = 0; r == 0; i++) {
            DemuxMessage m = packetMessage(i);
            AVPacket* spare = nullptr;
            r = q.gather(&m, &spare);
            av_packet_free(&spare);
        }
        ended.set_value(r);
    });
    DemuxMessage m;
    ASSERT_EQ(q.receive(&m, true), 0);
    EXPECT_EQ(m.pkt->pts, 0);
    av_packet_free(&m.pkt);
    q.set_send_error(AVERROR_EOF);
    auto result = ended.get_future();
    ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(result.get(), AVERROR_EOF);
    demuxer.join();
    DemuxMessage more{};
    EXPECT_EQ(q.flush(), 0) << "nothing is left gathered";
    while (q.receive(&more, false) == 0) av_packet_free(&more.pkt);
}

TEST(ObjectPool, KeepsAtMostThirtyTwoIdleObjects) {
    ObjectPool* pool = object_pool_alloc_frames();
    std::vector<void*> taken(33);
    for (void*& f : taken) ASSERT_EQ(object_pool_get(pool, &f), 0);
    for (void*& f : taken) {
        object_pool_release(pool, &f);
        EXPECT_EQ(f, nullptr);
    }
    EXPECT_EQ(pool->idle_count, 32u);
    void* again = nullptr;
    ASSERT_EQ(object_pool_get(pool, &again), 0);
    EXPECT_EQ(pool->idle_count, 31u) << "an idle object is reused";
    object_pool_release(pool, &again);
    object_pool_free(&pool);
    EXPECT_EQ(pool, nullptr);

    // A queue freed while it holds objects frees them with its pool.
    Queue q(1, 4);
    AVPacket* p = packetOfSize(100);
    ASSERT_EQ(thread_queue_send(q.tq, 0, p), 0);
    ASSERT_EQ(thread_queue_send(q.tq, 0, p), 0);
    av_packet_free(&p);
}

}  // namespace
}  // namespace fftools::test
