// The demuxer thread's hold on the data of copied packets: the data is freed
// on the holder's thread once the writer is done with it, a buffer shared by
// consecutive packets is held once, and the hold is bounded.

#include "plugins/vornplayer/fftools/held_packet_data.h"

extern "C" {
#include <libavcodec/defs.h>
#include <libavutil/mem.h>
}

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace fftools::test {
namespace {

// Packets whose data says when and on which thread it was freed.
struct Packets {
    struct Freed {
        bool done = false;
        std::thread::id by;
    };
    ~Packets() {
        for (AVPacket*& p : all) av_packet_free(&p);
    }
    AVPacket* make(int size = 64) {
        auto& freed = *record.emplace_back(std::make_unique<Freed>());
        AVPacket* p = av_packet_alloc();
        auto* data = static_cast<uint8_t*>(av_mallocz(size_t(size) + AV_INPUT_BUFFER_PADDING_SIZE));
        p->buf = av_buffer_create(
            data, size,
            [](void* opaque, uint8_t* d) {
                auto* f = static_cast<Freed*>(opaque);
                f->done = true;
                f->by = std::this_thread::get_id();
                av_free(d);
            },
            &freed, 0);
        p->data = data;
        p->size = size;
        all.push_back(p);
        return p;
    }
    const Freed& freed(size_t i) const { return *record[i]; }
    std::vector<AVPacket*> all;
    std::vector<std::unique_ptr<Freed>> record;
};

TEST(HeldPacketData, FreesTheDataOnItsOwnThreadOnceTheWriterIsDoneOldestFirst) {
    Packets ps;
    HeldPacketData held;
    AVPacket* a = ps.make();
    AVPacket* b = ps.make();
    held.hold(a);
    held.hold(b);

    // The writer, on a thread of its own, lets go of the second packet first.
    std::thread([&] { av_packet_unref(b); }).join();
    held.release_written();
    EXPECT_FALSE(ps.freed(1).done) << "the first packet, still being written, comes first";
    EXPECT_EQ(held.held(), 2u);
    std::thread([&] { av_packet_unref(a); }).join();
    EXPECT_FALSE(ps.freed(0).done) << "the writer only let go of its reference";
    held.release_written();
    EXPECT_EQ(held.held(), 0u);
    ASSERT_TRUE(ps.freed(0).done && ps.freed(1).done);
    EXPECT_EQ(ps.freed(0).by, std::this_thread::get_id());
    EXPECT_EQ(ps.freed(1).by, std::this_thread::get_id());

    // A packet without data of its own is not held.
    AVPacket* bare = av_packet_alloc();
    held.hold(bare);
    EXPECT_EQ(held.held(), 0u);
    av_packet_free(&bare);
}

TEST(HeldPacketData, HoldsABufferSharedByConsecutivePacketsOnce) {
    Packets ps;
    HeldPacketData held;
    AVPacket* read = ps.make();
    AVPacket* split = av_packet_alloc();
    ASSERT_EQ(av_packet_ref(split, read), 0);
    held.hold(read);
    held.hold(split);
    EXPECT_EQ(held.held(), 1u);
    av_packet_unref(read);
    av_packet_free(&split);
    held.release_written();
    EXPECT_EQ(held.held(), 0u) << "a second hold would keep the count above one for good";
    EXPECT_TRUE(ps.freed(0).done);
}

TEST(HeldPacketData, KeepsAtMostItsBoundAndLetsGoOfEverythingAtTheEnd) {
    Packets ps;
    {
        HeldPacketData held;
        for (size_t i = 0; i <= HeldPacketData::kMaxHeld; i++) held.hold(ps.make());
        EXPECT_EQ(held.held(), HeldPacketData::kMaxHeld);
        av_packet_unref(ps.all[0]);
        EXPECT_TRUE(ps.freed(0).done) << "the oldest hold was let go to make room";
        av_packet_unref(ps.all[1]);
        EXPECT_FALSE(ps.freed(1).done);
    }
    EXPECT_TRUE(ps.freed(1).done) << "the holder's references end with it";
    EXPECT_FALSE(ps.freed(2).done) << "data still in use stays";
}

// Large packets (uncompressed video) are held up to a total size, and one
// larger than that total not at all.
TEST(HeldPacketData, KeepsAtMostItsBoundInBytes) {
    Packets ps;
    HeldPacketData held;
    const int quarter = int(HeldPacketData::kMaxHeldBytes / 4);
    for (int i = 0; i < 5; i++) held.hold(ps.make(quarter));
    EXPECT_EQ(held.held(), 4u);
    EXPECT_EQ(held.held_bytes(), 4 * size_t(quarter));
    av_packet_unref(ps.all[0]);
    EXPECT_TRUE(ps.freed(0).done) << "the oldest hold was let go to stay within the bound";

    held.hold(ps.make(int(HeldPacketData::kMaxHeldBytes) + 1));
    EXPECT_EQ(held.held(), 4u) << "what was held stays held";
    av_packet_unref(ps.all[5]);
    EXPECT_TRUE(ps.freed(5).done);
}

}  // namespace
}  // namespace fftools::test
