// The sync queue on synthetic frames and packets: lockstep of limiting
// streams, the secondary finish, the heartbeat, frame limits and audio
// re-framing by copy and by reference.

#include "plugins/vornplayer/fftools/sync_queue.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <vector>

namespace fftools {
namespace {

constexpr AVRational kMs{1, 1000};

struct PacketQueue {
    StreamSyncQueue* sq;
    explicit PacketQueue(int64_t buffer_us = 10000000) : sq(sync_queue_alloc(SYNC_QUEUE_PACKETS, buffer_us, nullptr)) {}
    ~PacketQueue() { sync_queue_free(&sq); }
    // A packet of the given span in milliseconds; none for the end of the stream.
    int send(unsigned stream, int64_t pts_ms, int64_t duration_ms = 1000) {
        AVPacket* pkt = av_packet_alloc();
        pkt->pts = pkt->dts = pts_ms;
        pkt->duration = duration_ms;
        pkt->time_base = kMs;
        int ret = sync_queue_send(sq, stream, pkt);
        av_packet_free(&pkt);
        return ret;
    }
    int end(unsigned stream) { return sync_queue_send(sq, stream, nullptr); }
    // Every releasable packet as (stream, pts); the last answer in *last.
    std::vector<std::pair<int, int64_t>> drain(int stream = -1, int* last = nullptr) {
        std::vector<std::pair<int, int64_t>> out;
        AVPacket* pkt = av_packet_alloc();
        int ret;
        while ((ret = sync_queue_receive(sq, stream, pkt)) >= 0) {
            out.emplace_back(ret, pkt->pts);
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
        if (last) *last = ret;
        return out;
    }
};

using Released = std::vector<std::pair<int, int64_t>>;

TEST(SyncQueue, TwoLimitingStreamsEndWithTheEarlierOne) {
    // A ends at 10 s while B's head is at 9 s.
    PacketQueue q;
    ASSERT_EQ(sync_queue_add_stream(q.sq, true), 0);
    ASSERT_EQ(sync_queue_add_stream(q.sq, true), 1);
    for (int s = 0; s < 10; s++) ASSERT_EQ(q.send(0, s * 1000), 0);
    for (int s = 0; s < 9; s++) ASSERT_EQ(q.send(1, s * 1000), 0);
    Released first = q.drain();
    EXPECT_EQ(first.size(), 18u);  // both up to 9 s
    ASSERT_EQ(q.end(0), 0);
    // B's object ending exactly at 10 s still goes, and its send finishes B.
    ASSERT_EQ(q.send(1, 9000), 0);
    EXPECT_EQ(q.send(1, 10000), AVERROR_EOF);
    int last = 0;
    Released rest = q.drain(-1, &last);
    EXPECT_EQ(rest, (Released{{0, 9000}, {1, 9000}}));
    EXPECT_EQ(last, AVERROR_EOF);
    EXPECT_TRUE(q.sq->finished);
}

TEST(SyncQueue, SecondaryStreamsFinishWithTheShortest) {
    // B is already at 12 s when A ends at 10 s.
    PacketQueue q;
    sync_queue_add_stream(q.sq, true);
    sync_queue_add_stream(q.sq, true);
    for (int s = 0; s < 10; s++) ASSERT_EQ(q.send(0, s * 1000), 0);
    for (int s = 0; s < 12; s++) ASSERT_EQ(q.send(1, s * 1000), 0);
    ASSERT_EQ(q.end(0), 0);
    EXPECT_TRUE(q.sq->streams[1].finished);
    EXPECT_EQ(q.send(1, 12000), AVERROR_EOF);
    int last = 0;
    Released all = q.drain(-1, &last);
    EXPECT_EQ(all.size(), 20u);  // B's objects ending after 10 s never leave
    for (const auto& [stream, pts] : all) EXPECT_LT(pts, 10000) << stream;
    EXPECT_EQ(last, AVERROR_EOF);
}

TEST(SyncQueue, HeadWaitsForEveryLimitingStreamUntilTheHeartbeat) {
    PacketQueue q(2000000);  // 2 s of buffering
    sync_queue_add_stream(q.sq, true);
    sync_queue_add_stream(q.sq, true);
    ASSERT_EQ(q.send(0, 0), 0);
    ASSERT_EQ(q.send(0, 1000), 0);
    int last = 0;
    EXPECT_TRUE(q.drain(-1, &last).empty());
    EXPECT_EQ(last, AVERROR(EAGAIN));
    EXPECT_EQ(q.sq->queue_head_stream, -1);
    // Past the buffer duration the silent stream's head is pushed on.
    ASSERT_EQ(q.send(0, 2000), 0);
    ASSERT_EQ(q.send(0, 3000), 0);
    Released out = q.drain(-1, &last);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), (std::pair<int, int64_t>{0, 0}));
    EXPECT_EQ(last, AVERROR(EAGAIN));
    // Objects without a timestamp leave at once.
    ASSERT_EQ(q.send(1, AV_NOPTS_VALUE), 0);
    EXPECT_EQ(q.drain(1), (Released{{1, AV_NOPTS_VALUE}}));
}

TEST(SyncQueue, NoLimitingStreamAndFrameLimits) {
    PacketQueue q;
    sync_queue_add_stream(q.sq, false);
    sync_queue_add_stream(q.sq, false);
    ASSERT_EQ(q.send(0, 5000), 0);
    EXPECT_EQ(q.drain(), (Released{{0, 5000}}));

    // A limit of 0 finishes the stream at once; a limit of 3 with its third send.
    PacketQueue none;
    sync_queue_add_stream(none.sq, true);
    sync_queue_limit_frames(none.sq, 0, 0);
    EXPECT_TRUE(none.sq->finished);
    EXPECT_EQ(none.send(0, 0), AVERROR_EOF);
    PacketQueue limited;
    sync_queue_add_stream(limited.sq, true);
    sync_queue_add_stream(limited.sq, false);
    sync_queue_limit_frames(limited.sq, 0, 3);
    for (int i = 0; i < 3; i++) ASSERT_EQ(limited.send(0, i * 1000), 0);
    EXPECT_TRUE(limited.sq->streams[0].finished);
    EXPECT_EQ(limited.send(0, 3000), AVERROR_EOF);
    int last = 0;
    EXPECT_EQ(limited.drain(0, &last).size(), 3u);
    EXPECT_EQ(last, AVERROR_EOF);
    EXPECT_EQ(limited.drain(-1, &last).size(), 0u);
    EXPECT_EQ(last, AVERROR(EAGAIN));  // the other stream has not ended
    limited.end(1);
    limited.drain(-1, &last);
    EXPECT_EQ(last, AVERROR_EOF);
}

AVFrame* audio_frame(int nb_samples, int64_t pts, float first_value) {
    AVFrame* f = av_frame_alloc();
    f->format = AV_SAMPLE_FMT_FLT;
    av_channel_layout_default(&f->ch_layout, 1);
    f->sample_rate = 48000;
    f->nb_samples = nb_samples;
    f->pts = pts;
    f->time_base = AVRational{1, 48000};
    EXPECT_EQ(av_frame_get_buffer(f, 0), 0);
    auto* data = reinterpret_cast<float*>(f->data[0]);
    for (int i = 0; i < nb_samples; i++) data[i] = first_value + float(i);
    return f;
}

struct FrameQueue {
    StreamSyncQueue* sq = sync_queue_alloc(SYNC_QUEUE_FRAMES, 10000000, nullptr);
    ~FrameQueue() { sync_queue_free(&sq); }
};

TEST(SyncQueue, ReframesAudioByCopy) {
    FrameQueue q;
    sync_queue_add_stream(q.sq, false);
    sync_queue_fixed_frame_size(q.sq, 0, 1024);
    AVFrame* out = av_frame_alloc();
    std::vector<int> sizes;
    std::vector<float> samples;
    auto collect = [&] {
        int ret;
        while ((ret = sync_queue_receive(q.sq, 0, out)) >= 0) {
            sizes.push_back(out->nb_samples);
            EXPECT_EQ(out->pts, int64_t(samples.size()));
            const auto* d = reinterpret_cast<const float*>(out->data[0]);
            samples.insert(samples.end(), d, d + out->nb_samples);
            av_frame_unref(out);
        }
        return ret;
    };
    for (int i = 0; i < 5; i++) {
        AVFrame* f = audio_frame(1000, i * 1000, float(i * 1000));
        ASSERT_EQ(sync_queue_send(q.sq, 0, f), 0);
        av_frame_free(&f);
        EXPECT_EQ(collect(), AVERROR(EAGAIN));
        if (i == 0) {
            EXPECT_TRUE(sizes.empty());  // waits for a second frame
        }
    }
    ASSERT_EQ(sync_queue_send(q.sq, 0, nullptr), 0);
    EXPECT_EQ(collect(), AVERROR_EOF);
    EXPECT_EQ(sizes, (std::vector<int>{1024, 1024, 1024, 1024, 904}));
    ASSERT_EQ(samples.size(), 5000u);
    for (size_t i = 0; i < samples.size(); i++) ASSERT_EQ(samples[i], float(i)) << i;
    av_frame_free(&out);
}

TEST(SyncQueue, SplitsAnAlignedFrameByReference) {
    FrameQueue q;
    sync_queue_add_stream(q.sq, false);
    sync_queue_fixed_frame_size(q.sq, 0, 1024);
    AVFrame* f = audio_frame(2048, 0, 0);
    const uint8_t* data = f->data[0];
    ASSERT_EQ(sync_queue_send(q.sq, 0, f), 0);
    av_frame_free(&f);
    AVFrame* out = av_frame_alloc();
    ASSERT_EQ(sync_queue_receive(q.sq, 0, out), 0);
    EXPECT_EQ(out->nb_samples, 1024);
    EXPECT_EQ(out->data[0], data);
    av_frame_unref(out);
    ASSERT_EQ(sync_queue_receive(q.sq, 0, out), 0);
    EXPECT_EQ(out->nb_samples, 1024);
    EXPECT_EQ(out->data[0], data + 1024 * sizeof(float));
    EXPECT_EQ(out->pts, 1024);
    av_frame_unref(out);
    EXPECT_EQ(sync_queue_receive(q.sq, 0, out), AVERROR(EAGAIN));
    av_frame_free(&out);
}

}  // namespace
}  // namespace fftools
