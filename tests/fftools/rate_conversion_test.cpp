// The frame-rate conversion in front of video encoders over its five
// methods, and the decoder's audio timestamp rules.

#include "plugins/vornplayer/fftools/decoder.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/filter_graph.h"
#include "plugins/vornplayer/fftools/records.h"

#include <gtest/gtest.h>

#include <vector>

namespace fftools::test {
namespace {

// Feeds hand-made frames to video_sync_process and decoder_fix_audio_timestamps and checks the
// timestamps and counters they leave behind. convert stands in for the filter output: it asks how
// many times a frame goes out, advances next_pts by that number and keeps the frame as last_frame
// for the following call. The link between one frame and the next is held in OutputFilter or
// Decoder, so a sequence must stay on one object and run in order. The integers below are the
// method numbers passed to video_sync_process.
constexpr int PASSTHROUGH = 0, CFR = 1, VFR = 2, VSCFR = 3, DROP = 4;

struct Frame {
    int64_t pts;
    int64_t duration;
};

struct Outcome {
    std::vector<int64_t> emitted_pts;  // one entry per frame sent to the encoder
    uint64_t duplicated = 0;
    uint64_t dropped = 0;
};

// Runs frames (in time base in_tb) through the conversion into out_tb, emitting
// as the filter output does: n frames from next_pts on.
Outcome convert(int method, AVRational in_tb, AVRational out_tb, const std::vector<Frame>& frames, bool flush = false) {
    fftools::Run run;
    FilterGraph graph;
    graph.run = &run;
    OutputStream ost;
    OutputFilter ofp;
    ofp.graph = &graph;
    ofp.ost = &ost;
    ofp.time_base = out_tb;
    ofp.fps.last_frame = av_frame_alloc();
    Outcome result;
    auto emitFrames = [&](int64_t n) {
        // next_pts is read after the conversion has run, because the conversion may move it first:
        // a VFR frame at tick 10 comes out as 10 although nothing was emitted before it.
        for (int64_t i = 0; i < n; i++) result.emitted_pts.push_back(ofp.next_pts++);
        ofp.fps.frames_emitted += n;
    };
    for (const Frame& f : frames) {
        AVFrame* frame = av_frame_alloc();
        frame->pts = f.pts;
        frame->pkt_duration = f.duration;
        frame->time_base = in_tb;
        int64_t n = 0, p = 0;
        video_sync_process(&ofp, frame, method, &n, &p);
        emitFrames(n);
        // av_frame_move_ref overwrites its destination without releasing it, so the older frame is
        // unreferenced first. This comes after the conversion, which must still find the preceding
        // frame in last_frame.
        av_frame_unref(ofp.fps.last_frame);
        av_frame_move_ref(ofp.fps.last_frame, frame);
        // Only the empty shell is freed here; the move has already handed its contents to
        // last_frame.
        av_frame_free(&frame);
    }
    // A null frame tells the conversion that the input has ended.
    if (flush) {
        int64_t n = 0, p = 0;
        video_sync_process(&ofp, nullptr, method, &n, &p);
        emitFrames(n);
    }
    result.duplicated = ofp.frames_duplicated;
    result.dropped = ofp.frames_dropped;
    av_frame_free(&ofp.fps.last_frame);
    return result;
}

// Each duration equals the step, so the frames touch without gap or overlap.
std::vector<Frame> steady(int count, int64_t step = 1) {
    std::vector<Frame> f;
    for (int i = 0; i < count; i++) f.push_back({i * step, step});
    return f;
}

// One input tick of 1/25 s covers two output ticks of 1/50 s, so ten frames fill slots 0 to 19 and
// each counts one duplicate.
TEST(RateConversion, TwentyFiveToFiftyDuplicatesEveryFrameInCfr) {
    Outcome o = convert(CFR, {1, 25}, {1, 50}, steady(10));
    EXPECT_EQ(o.emitted_pts.size(), 20u);
    EXPECT_EQ(o.duplicated, 10u);
    EXPECT_EQ(o.dropped, 0u);
    for (size_t i = 0; i < o.emitted_pts.size(); i++) EXPECT_EQ(o.emitted_pts[i], int64_t(i));
}

TEST(RateConversion, FiftyToTwentyFiveDropsOnceTheDriftExceedsAFrame) {
    Outcome o = convert(CFR, {1, 50}, {1, 25}, steady(40), true);
    // Every frame is either emitted or counted as dropped; the output keeps 25 fps.
    EXPECT_EQ(o.emitted_pts.size() + o.dropped, 40u);
    // Forty frames of half an output tick span 20 ticks. A few more may come out, since a frame is
    // dropped only after the output has run ahead by more than the tolerance.
    EXPECT_GE(o.emitted_pts.size(), 20u);
    EXPECT_LE(o.emitted_pts.size(), 22u);
    EXPECT_EQ(o.duplicated, 0u);
}

TEST(RateConversion, MethodsOnAFrameTenTicksLate) {
    // One frame one tick long, ten ticks after the start of the output.
    struct Case {
        int method;
        size_t emitted;
        int64_t first_pts;
    } cases[] = {
        {CFR, 11, 0},          // fills the gap from 0 to 10
        {VSCFR, 1, 10},        // no duplicated start
        {VFR, 1, 10},          // keeps the timing
        {PASSTHROUGH, 1, 10},  // as given
        {DROP, 1, 10},
    };
    for (const Case& c : cases) {
        // With equal time bases the tick numbers carry over unchanged. CFR covers slots 0 to 9
        // plus the frame's own slot 10, which makes 11.
        Outcome o = convert(c.method, {1, 25}, {1, 25}, {{10, 1}});
        ASSERT_EQ(o.emitted_pts.size(), c.emitted) << c.method;
        EXPECT_EQ(o.emitted_pts.front(), c.first_pts) << c.method;
    }
}

TEST(RateConversion, VfrDropsAFrameThatEndsBeforeTheNextSlot) {
    // Output 10 per second, input in hundredths: the third frame ends 0.7 ticks before the next slot.
    Outcome o = convert(VFR, {1, 100}, {1, 10}, {{0, 10}, {10, 10}, {13, 0}, {20, 10}});
    EXPECT_EQ(o.emitted_pts, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(o.dropped, 1u);
}

TEST(RateConversion, PassthroughKeepsIrregularTimestamps) {
    // The input has a gap from 80 to 95 and then an overlap, as the frame at 95 would last until
    // 135. Neither changes a timestamp or a counter.
    Outcome o = convert(PASSTHROUGH, {1, 1000}, {1, 1000}, {{0, 40}, {40, 40}, {95, 40}, {100, 40}});
    EXPECT_EQ(o.emitted_pts, (std::vector<int64_t>{0, 40, 95, 100}));
    EXPECT_EQ(o.duplicated, 0u);
    EXPECT_EQ(o.dropped, 0u);
}

TEST(RateConversion, CfrFillsAGapAndCountsTheDuplicates) {
    // Slots 3, 4 and 5 have no input frame, so five frames plus three duplicates give eight.
    Outcome o = convert(CFR, {1, 25}, {1, 25}, {{0, 1}, {1, 1}, {2, 1}, {6, 1}, {7, 1}});
    EXPECT_EQ(o.emitted_pts.size(), 8u);
    EXPECT_EQ(o.duplicated, 3u);
}

TEST(RateConversion, DuplicateWarningThresholdGrowsTenfold) {
    fftools::Run run;
    FilterGraph graph;
    graph.run = &run;
    OutputStream ost;
    OutputFilter ofp;
    ofp.graph = &graph;
    ofp.ost = &ost;
    ofp.time_base = {1, 50};
    ofp.fps.last_frame = av_frame_alloc();
    // The loop repeats the steps of convert because the threshold is kept in ofp.fps, which
    // convert does not return.
    for (int i = 0; i < 1200; i++) {
        AVFrame* frame = av_frame_alloc();
        frame->pts = i;
        frame->pkt_duration = 1;
        frame->time_base = {1, 25};
        int64_t n = 0, p = 0;
        video_sync_process(&ofp, frame, CFR, &n, &p);
        ofp.next_pts += n;
        ofp.fps.frames_emitted += n;
        av_frame_unref(ofp.fps.last_frame);
        av_frame_move_ref(ofp.fps.last_frame, frame);
        av_frame_free(&frame);
    }
    EXPECT_EQ(ofp.frames_duplicated, 1200u);
    // 1200 duplicates lie above 1000 and below 10000, so a threshold that grows tenfold when
    // passed comes to rest at 10000.
    EXPECT_EQ(ofp.fps.dup_warning, 10000u);
    av_frame_free(&ofp.fps.last_frame);
}

TEST(DecoderTimestamps, AudioRateChangeChoosesAnExactTimeBase) {
    Decoder d;
    d.last_frame_time_base = {1, 1};
    struct Step {
        int rate;
        AVRational frame_tb;
        int64_t pts;
        AVRational expected_internal;
    } steps[] = {
        {44100, {1, 44100}, 0, {1, 44100}},
        {48000, {1, 48000}, 44100, {1, 7056000}},
    };
    // Both steps share one decoder, since the second result depends on the rate before it. 7056000
    // is the least common multiple of 44100 and 48000 (160 and 147 times), so ticks of either rate
    // convert without rounding.
    for (const Step& s : steps) {
        AVFrame* f = av_frame_alloc();
        f->sample_rate = s.rate;
        f->nb_samples = 1024;
        f->time_base = s.frame_tb;
        f->pts = s.pts;
        decoder_fix_audio_timestamps(nullptr, &d, f);
        EXPECT_EQ(av_cmp_q(d.last_frame_time_base, s.expected_internal), 0) << s.rate;
        EXPECT_EQ(f->time_base.den, s.rate);
        // The frame leaves in units of one sample, so its duration equals its sample count.
        EXPECT_EQ(f->pkt_duration, 1024);
        av_frame_free(&f);
    }
    // A frame whose own time base is a finer multiple has it taken instead.
    Decoder e;
    // The fields are set as if 44100 Hz audio had gone before. 14112000 is 320 times 44100 and 294
    // times 48000, so the frame's own base already holds both rates exactly.
    e.last_frame_time_base = {1, 44100};
    e.last_sample_rate = 44100;
    AVFrame* f = av_frame_alloc();
    f->sample_rate = 48000;
    f->nb_samples = 960;
    f->time_base = {1, 14112000};
    f->pts = 0;
    decoder_fix_audio_timestamps(nullptr, &e, f);
    EXPECT_EQ(av_cmp_q(e.last_frame_time_base, AVRational{1, 14112000}), 0);
    av_frame_free(&f);
}

TEST(DecoderTimestamps, AudioFramesWithoutTimestampsFollowOnEachOther) {
    Decoder d;
    std::vector<int64_t> pts;
    for (int i = 0; i < 3; i++) {
        AVFrame* f = av_frame_alloc();
        f->sample_rate = 8000;
        f->nb_samples = 160;
        f->time_base = {1, 8000};
        f->pts = AV_NOPTS_VALUE;
        // Each frame is freed after its turn, so the running position can only come from d: 160
        // samples at 8000 Hz move it by 160 ticks.
        decoder_fix_audio_timestamps(nullptr, &d, f);
        pts.push_back(f->pts);
        av_frame_free(&f);
    }
    EXPECT_EQ(pts, (std::vector<int64_t>{0, 160, 320}));
}

}  // namespace
}  // namespace fftools::test
