// Decoding, simple filter graphs and encoding end to end: the flash cards'
// export command, lossless paths checked pixel by pixel, rotation, size
// changes, the stream settings' errors and a corrupt input.

#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/fftools.h"

extern "C" {
#include <libavutil/error.h>
}

#include <atomic>
#include <filesystem>

namespace fftools::test {
namespace {

class Transcode : public EngineTest {};

TEST_F(Transcode, FlashCardExportWithoutSoundMakesAnMp4ThatPlays) {
    // Odd sizes: the pad filter makes them even for 4:2:0.
    std::filesystem::create_directory(path("export"));
    ASSERT_EQ(make_png_frames(path("export"), 12, 101, 77), "");
    const std::string out = path("card.mp4");
    const std::vector<std::string> args = {"-y",   "-framerate", "30",     "-i",       path("export") + "/frame_%04d.png",
                                           "-vf",  "pad=width=ceil(iw/2)*2:height=ceil(ih/2)*2",
                                           "-c:v", "mpeg4",      "-b:v",   "2M",       "-pix_fmt",
                                           "yuv420p", out};
    ASSERT_EQ(args.size(), 14u);
    ASSERT_EQ(run_engine(args), 0) << log_.text();
    DecodedVideo v = decode_video(out);
    ASSERT_EQ(v.error, "");
    EXPECT_EQ(v.codec, "mpeg4");
    EXPECT_EQ(v.pix_fmt, "yuv420p");
    EXPECT_EQ(v.width, 102);
    EXPECT_EQ(v.height, 78);
    EXPECT_EQ(v.pts.size(), 12u);
    EXPECT_NEAR(v.frame_rate, 30, 0.01);
    EXPECT_EQ(v.decode_errors, 0);
    EXPECT_TRUE(log_.contains("frame=   12")) << log_.text();

    // The retry form without a bit rate works the same.
    const std::vector<std::string> retry = {"-y", "-framerate", "30", "-i", path("export") + "/frame_%04d.png",
                                            "-vf", "pad=width=ceil(iw/2)*2:height=ceil(ih/2)*2", "-c:v", "mpeg4",
                                            "-pix_fmt", "yuv420p", path("retry.mp4")};
    ASSERT_EQ(run_engine(retry), 0) << log_.text();
    EXPECT_EQ(decode_video(path("retry.mp4")).pts.size(), 12u);
}

}  // namespace
}  // namespace fftools::test

namespace fftools::test {
namespace {

TEST_F(Transcode, LosslessPathsKeepEveryPixel) {
    ClipSpec spec;
    spec.frames = 8;
    spec.width = 66;  // odd chroma sizes stay exact too
    spec.height = 50;
    ASSERT_EQ(make_clip(path("in.mkv"), spec), "");
    struct Case {
        std::vector<std::string> args;
        std::string output;
        std::string codec;
    } cases[] = {
        {{"-c:v", "ffv1"}, "ffv1.mkv", "ffv1"},
        {{"-c:v", "rawvideo", "-pix_fmt", "yuv420p"}, "raw.nut", "rawvideo"},
        {{"-c:v", "ffv1", "-vf", "null"}, "null.mkv", "ffv1"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-y", "-i", path("in.mkv")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(path(c.output));
        log_.clear();
        ASSERT_EQ(run_engine(args), 0) << c.output << "\n" << log_.text();
        DecodedVideo v = decode_video(path(c.output), true);
        ASSERT_EQ(v.error, "") << c.output;
        EXPECT_EQ(v.codec, c.codec);
        EXPECT_EQ(v.pix_fmt, "yuv420p");
        ASSERT_EQ(v.planes.size(), 8u) << c.output;
        for (int n = 0; n < 8; n++) EXPECT_EQ(v.planes[size_t(n)], pattern_yuv420p(n, 66, 50)) << c.output << " " << n;
    }
}

TEST_F(Transcode, DisplayMatrixInsertsTheRotation) {
    ClipSpec spec;
    spec.frames = 3;
    spec.width = 32;
    spec.height = 16;
    spec.rotation = 90;
    ASSERT_EQ(make_clip(path("in.mov"), spec), "");
    // The MP4 family keeps the display matrix; its last sample may be cut, so count what the input gives.
    const size_t frames = decode_video(path("in.mov")).pts.size();
    ASSERT_GE(frames, 2u);
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mov"), "-c:v", "ffv1", path("rotated.mkv")}), 0) << log_.text();
    DecodedVideo v = decode_video(path("rotated.mkv"), true);
    ASSERT_EQ(v.error, "");
    EXPECT_EQ(v.width, 16);
    EXPECT_EQ(v.height, 32);
    EXPECT_FALSE(v.has_display_matrix && v.display_rotation != 0);
    ASSERT_EQ(v.planes.size(), frames);
    // A matrix set for 90 degrees asks for a quarter turn clockwise: the top left of the picture
    // is the source's bottom left.
    const std::vector<uint8_t> src = pattern_yuv420p(1, 32, 16);
    for (int r = 0; r < 32; r++)
        for (int c = 0; c < 16; c++) ASSERT_EQ(v.planes[1][size_t(r * 16 + c)], src[size_t((15 - c) * 32 + r)]) << r << "," << c;

    // With autorotate off nothing is inserted.
    ASSERT_EQ(run_engine({"-y", "-autorotate", "0", "-i", path("in.mov"), "-c:v", "ffv1", path("kept.mkv")}), 0);
    DecodedVideo k = decode_video(path("kept.mkv"), true);
    EXPECT_EQ(k.width, 32);
    EXPECT_EQ(k.height, 16);
    ASSERT_EQ(k.planes.size(), frames);
    EXPECT_EQ(k.planes[1], src);
}

TEST_F(Transcode, SizeChangeMidStreamRebuildsTheGraph) {
    ClipSpec spec;
    spec.frames = 10;
    spec.codec = "mpeg4";
    spec.change_size_at = 5;
    ASSERT_EQ(make_clip(path("grows.avi"), spec), "");
    ASSERT_EQ(run_engine({"-y", "-i", path("grows.avi"), "-c:v", "ffv1", path("out.mkv")}), 0) << log_.text();
    DecodedVideo v = decode_video(path("out.mkv"));
    ASSERT_EQ(v.error, "");
    // The frames after the change are scaled to the size the encoder opened with.
    EXPECT_EQ(v.width, 64);
    EXPECT_EQ(v.height, 48);
    EXPECT_EQ(v.pts.size(), 10u);
    EXPECT_EQ(v.decode_errors, 0);
}

TEST_F(Transcode, StreamSettingErrorsFailTheRun) {
    ClipSpec spec;
    spec.frames = 2;
    ASSERT_EQ(make_clip(path("in.mkv"), spec), "");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-c:v", "no_such_encoder"}, "Unknown encoder 'no_such_encoder'"},
        {{"-c:v", "ffv1", "-vf", "no_such_filter"}, "No such filter: 'no_such_filter'"},
        {{"-c:v", "ffv1", "-pix_fmt", "nonsense"}, "Unknown pixel format requested: nonsense."},
        {{"-c:v", "ffv1", "-r", "abc"}, "Invalid framerate value: abc"},
        {{"-c:v", "ffv1", "-r", "30", "-fpsmax", "60"}, "Only one of -fpsmax and -r can be set for a stream."},
        {{"-c:v", "ffv1", "-r", "25", "-fps_mode", "vfr"},
         "One of -r/-fpsmax was specified together a non-CFR -vsync/-fps_mode. This is contradictory."},
        {{"-c:v", "ffv1", "-aspect", "0:1"}, "Invalid aspect ratio: 0:1"},
        {{"-c:v", "ffv1", "-s", "huge"}, "Invalid frame size: huge."},
        {{"-c:v", "mpeg4", "-intra_matrix", "1,2,3"}, "Syntax error in matrix \"1,2,3\" at coeff 2"},
        {{"-c:v", "mpeg4", "-rc_override", "1,2"}, "error parsing rc_override"},
        {{"-c:v", "ffv1", "-vf", "split"},
         "Simple filtergraph 'split' was expected to have exactly 1 input and 1 output. However, it had 1 input(s) and "
         "2 output(s)."},
        {{"-c:v", "ffv1", "-fps_mode", "sometimes"}, "Invalid value sometimes specified for fps_mode of #0:0."},
        {{"-c:v", "copy", "-vf", "null"},
         "Filtergraph 'null' was specified, but codec copy was selected. Filtering and streamcopy cannot be used "
         "together."},
        {{"-c:v", "ffv1", "-force_key_frames", "expr:gte(t"}, "Invalid force_key_frames expression 'gte(t'"},
        {{"-c:v", "ffv1", "-enc_time_base", "1:0"}, "Invalid time base: 1:0"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-y", "-i", path("in.mkv")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(path("out.mkv"));
        log_.clear();
        const int status = run_engine(args);
        EXPECT_LT(status, 0) << ::testing::PrintToString(c.args);
        EXPECT_TRUE(log_.contains(c.message)) << ::testing::PrintToString(c.args) << "\n" << log_.text();
    }
}

}  // namespace
}  // namespace fftools::test

namespace fftools::test {
namespace {

TEST_F(Transcode, ReinitFilterZeroKeepsTheGraph) {
    ClipSpec spec;
    spec.frames = 8;
    spec.codec = "mpeg4";
    spec.change_size_at = 4;
    ASSERT_EQ(make_clip(path("grows.avi"), spec), "");
    ASSERT_EQ(run_engine({"-y", "-i", path("grows.avi"), "-c:v", "ffv1", path("a.mkv")}), 0) << log_.text();
    EXPECT_TRUE(log_.contains("Reconfiguring the filter graph: the frames of input "));
    log_.clear();
    run_engine({"-y", "-reinit_filter", "0", "-i", path("grows.avi"), "-c:v", "ffv1", path("b.mkv")});
    EXPECT_FALSE(log_.contains("Reconfiguring the filter graph")) << log_.text();
}

TEST_F(Transcode, RatesCutsAndForcedKeyFrames) {
    ClipSpec spec;
    spec.frames = 10;
    ASSERT_EQ(make_clip(path("in.mkv"), spec), "");
    // Twice the rate: every frame twice, counted as duplicates on the progress line.
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-c:v", "ffv1", "-r", "50", path("fast.mkv")}), 0)
        << log_.text();
    EXPECT_EQ(decode_video(path("fast.mkv")).pts.size(), 20u);
    EXPECT_TRUE(log_.contains("dup=10 drop=0")) << log_.text();
    // A looped input is drained and decoded again from its start.
    ASSERT_EQ(run_engine({"-y", "-stream_loop", "1", "-i", path("in.mkv"), "-c:v", "ffv1", path("twice.mkv")}), 0)
        << log_.text();
    EXPECT_EQ(decode_video(path("twice.mkv")).pts.size(), 20u);
    EXPECT_TRUE(log_.contains("Decoder thread received flush packet"));
    // -t on an encoded stream.
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-c:v", "ffv1", "-t", "0.2", path("short.mkv")}), 0);
    EXPECT_EQ(decode_video(path("short.mkv")).pts.size(), 5u);
    // Key frames at the given times only.
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-c:v", "mpeg4", "-g", "100", "-force_key_frames", "0,0.2",
                          path("keys.avi")}),
              0)
        << log_.text();
    DecodedVideo k = decode_video(path("keys.avi"));
    EXPECT_EQ(k.key_frame_indexes, (std::vector<int>{0, 5}));
    log_.clear();
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-c:v", "mpeg4", "-g", "100", "-force_key_frames",
                          "expr:gte(t,n_forced*0.2)", path("expr.avi")}),
              0);
    EXPECT_EQ(decode_video(path("expr.avi")).key_frame_indexes, (std::vector<int>{0, 5}));
    EXPECT_TRUE(log_.contains("Forced keyframe at time 0.200000"));
}

TEST_F(Transcode, AudioIsDecodedFilteredAndEncoded) {
    ClipSpec spec;
    spec.frames = 10;
    spec.audio = true;
    ASSERT_EQ(make_clip(path("in.mkv"), spec), "");
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-vn", "-c:a", "pcm_s16le", "-af", "volume=0.5", "-ar", "22050",
                          "-ac", "2", path("out.wav")}),
              0)
        << log_.text();
    Probe p = probe(path("out.wav"));
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.streams.size(), 1u);
    EXPECT_EQ(p.streams[0].codec, "pcm_s16le");
    EXPECT_NEAR(p.duration, 0.4, 0.03);
    EXPECT_EQ(p.decode_errors, 0);

    // Both streams at once, and a channel map forwarded as pan.
    log_.clear();
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-c:v", "ffv1", "-c:a", "pcm_s16le", "-map_channel", "0.1.0",
                          "-map_channel", "-1", path("both.mkv")}),
              0)
        << log_.text();
    EXPECT_TRUE(log_.contains("-map_channel is forwarded to lavfi similarly to -af pan=stereo|c0=c0.")) << log_.text();
    Probe b = probe(path("both.mkv"));
    ASSERT_EQ(b.streams.size(), 2u);
    EXPECT_EQ(b.decoded_video_frames, 10);
    EXPECT_GT(b.decoded_audio_frames, 0);
}

}  // namespace
}  // namespace fftools::test

namespace fftools::test {
namespace {

// An MPEG-4 clip with bytes of one picture in the middle overwritten.
void corrupt_middle(const std::string& file) {
    FILE* f = fopen(file.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    for (long at = size * 45 / 100; at < size * 55 / 100; at += 7) {
        fseek(f, at, SEEK_SET);
        fputc(0xff, f);
    }
    fclose(f);
}

TEST_F(Transcode, XerrorStopsTheRunOnACorruptFrame) {
    ClipSpec spec;
    spec.frames = 20;
    spec.width = 160;
    spec.height = 120;
    spec.codec = "mpeg4";
    ASSERT_EQ(make_clip(path("bad.m4v"), spec), "");
    corrupt_middle(path("bad.m4v"));
    // Without -xerror the damage is passed over with warnings.
    const int loose = run_engine({"-y", "-i", path("bad.m4v"), "-c:v", "ffv1", path("loose.mkv")});
    EXPECT_TRUE(loose == 0 || loose == 69) << loose << "\n" << log_.text();
    // With it the run fails with the decoder's error instead of ending well.
    log_.clear();
    const int strict = run_engine({"-y", "-xerror", "-i", path("bad.m4v"), "-c:v", "ffv1", path("strict.mkv")});
    EXPECT_LT(strict, 0) << log_.text();
    EXPECT_TRUE(log_.contains("Decoder thread returned error")) << log_.text();
}

TEST_F(Transcode, CancelMidEncodeLeavesAFileThatDecodes) {
    ClipSpec spec;
    spec.frames = 400;
    spec.width = 320;
    spec.height = 240;
    ASSERT_EQ(make_clip(path("long.mkv"), spec), "");
    // Stop once encoded packets reach the file.
    std::atomic<bool> cancelled{false};
    set_log_observer([&](int, const std::string& line) {
        if (line.find("Output #0") != std::string::npos && !cancelled.exchange(true)) fftools_cancel();
    });
    const int status = run_engine({"-y", "-i", path("long.mkv"), "-c:v", "mpeg4", "-q:v", "2", path("cut.mkv")});
    set_log_observer({});
    EXPECT_EQ(status, 255);
    DecodedVideo v = decode_video(path("cut.mkv"));
    EXPECT_EQ(v.error, "");
    EXPECT_EQ(v.decode_errors, 0);
    EXPECT_GE(v.pts.size(), 1u);
    EXPECT_LT(v.pts.size(), 400u);
}

}  // namespace
}  // namespace fftools::test

namespace fftools::test {
namespace {

TEST_F(Transcode, PixelFormatChoice) {
    ClipSpec spec;
    spec.frames = 2;
    ASSERT_EQ(make_clip(path("in.mkv"), spec), "");
    struct Case {
        std::vector<std::string> args;
        std::string output;
        std::string pix_fmt;
        std::string message;  // empty: none expected
    } cases[] = {
        {{"-c:v", "mpeg4", "-pix_fmt", "yuv444p"}, "a.avi", "yuv420p",
         "Incompatible pixel format 'yuv444p' for codec 'mpeg4', auto-selecting format 'yuv420p'"},
        {{"-c:v", "ffv1", "-pix_fmt", "yuv444p"}, "b.mkv", "yuv444p", ""},
        {{"-c:v", "ffv1", "-pix_fmt", "+"}, "c.mkv", "yuv420p", ""},
        {{"-c:v", "mjpeg"}, "d.avi", "yuvj420p", ""},
        {{"-c:v", "mjpeg", "-strict", "-1", "-pix_fmt", "yuv420p"}, "e.avi", "yuv420p", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-y", "-i", path("in.mkv")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(path(c.output));
        log_.clear();
        ASSERT_EQ(run_engine(args), 0) << ::testing::PrintToString(c.args) << "\n" << log_.text();
        EXPECT_EQ(decode_video(path(c.output)).pix_fmt, c.pix_fmt) << c.output;
        if (!c.message.empty()) {
            EXPECT_TRUE(log_.contains(c.message)) << log_.text();
        }
    }
}

TEST_F(Transcode, OddSizesAndEmptyOutputsFailOrFinishLoudly) {
    ClipSpec spec;
    spec.frames = 3;
    spec.width = 65;
    spec.height = 49;
    spec.codec = "rawvideo";
    ASSERT_EQ(make_clip(path("odd.nut"), spec), "");
    // A 4:2:0 encoder that needs even sizes refuses the odd picture: a failure, never a success.
    log_.clear();
    EXPECT_LT(run_engine({"-y", "-i", path("odd.nut"), "-c:v", "libx264", path("odd.mp4")}), 0);
    EXPECT_TRUE(log_.contains("Error while opening encoder")) << log_.text();
    // A graph that passes no frame still opens the encoder and finishes the file.
    log_.clear();
    EXPECT_EQ(run_engine({"-y", "-i", path("odd.nut"), "-c:v", "ffv1", "-vf", "trim=start=100", path("none.mkv")}), 0)
        << log_.text();
    EXPECT_TRUE(log_.contains("No filtered frames for output stream, trying to initialize anyway.")) << log_.text();
    EXPECT_TRUE(log_.contains("Output file is empty, nothing was encoded"));
    // -benchmark_all times each step.
    log_.clear();
    EXPECT_EQ(run_engine({"-y", "-benchmark_all", "-i", path("odd.nut"), "-c:v", "ffv1", path("b.mkv")}), 0);
    EXPECT_TRUE(log_.contains(" real decode_video 0.0 ")) << log_.text();
    EXPECT_TRUE(log_.contains(" real encode_video 0.0 ")) << log_.text();
}

}  // namespace
}  // namespace fftools::test
