// Outputs whose streams pass the sync queues: -shortest, frame limits and
// audio encoders that take frames of one fixed size, end to end.

#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavutil/error.h>
}

#include <filesystem>

namespace fftools::test {
namespace {

class SyncOutput : public EngineTest {};

// The flash cards' export with its pinyin track: 12 pictures at 30 fps
// (0.4 s) and a joined MP3 track, into MPEG-4 and AAC ending with the
// shorter of the two.
TEST_F(SyncOutput, FlashCardExportWithSoundEndsWithTheShorterStream) {
    std::filesystem::create_directory(path("export"));
    ASSERT_EQ(make_png_frames(path("export"), 12, 101, 77), "");
    struct Case {
        double audio_seconds;
        double expected_seconds;
    };
    for (const Case c : {Case{2.0, 0.4}, Case{0.2, 0.2}}) {
        SCOPED_TRACE(c.audio_seconds);
        ASSERT_EQ(make_mp3(path("audio.mp3"), c.audio_seconds), "");
        const std::string out = path("card.mp4");
        const std::vector<std::string> args = {
            "-y",      "-framerate", "30",  "-i",   path("export") + "/frame_%04d.png",
            "-i",      path("audio.mp3"),   "-vf",  "pad=width=ceil(iw/2)*2:height=ceil(ih/2)*2",
            "-c:v",    "mpeg4",      "-b:v", "2M",  "-pix_fmt",
            "yuv420p", "-c:a",       "aac", "-b:a", "128k",
            "-shortest", out};
        ASSERT_EQ(args.size(), 21u);
        log_.clear();
        ASSERT_EQ(run_engine(args), 0) << log_.text();
        Probe p = probe(out);
        ASSERT_EQ(p.error, "");
        ASSERT_EQ(p.streams.size(), 2u);
        EXPECT_EQ(p.streams[0].codec, "mpeg4");
        EXPECT_EQ(p.streams[1].codec, "aac");
        EXPECT_EQ(p.decode_errors, 0);
        EXPECT_NEAR(p.decoded_video_frames, int(c.expected_seconds * 30 + 0.5), 1);
        // Audio leaves in frames of 1024 samples: it ends within one of them.
        EXPECT_NEAR(double(p.decoded_audio_samples) / 44100, c.expected_seconds, 1024.0 / 44100 + 0.03);
    }
}

TEST_F(SyncOutput, FrameLimitsGiveExactlyThatManyFrames) {
    ClipSpec spec;
    spec.frames = 20;
    spec.audio = true;
    ASSERT_EQ(make_clip(path("in.mkv"), spec), "");
    for (const char* option : {"-frames:v", "-vframes"}) {
        SCOPED_TRACE(option);
        ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), option, "7", "-c:v", "ffv1", "-c:a", "pcm_s16le",
                              path("limited.mkv")}),
                  0)
            << log_.text();
        Probe p = probe(path("limited.mkv"));
        EXPECT_EQ(p.decoded_video_frames, 7);
        EXPECT_GT(p.decoded_audio_frames, 0);
    }
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-vn", "-aframes", "3", "-c:a", "pcm_s16le", path("a.mkv")}), 0)
        << log_.text();
    EXPECT_EQ(probe(path("a.mkv")).decoded_audio_frames, 3);
    // Copied video limited through the packet queue.
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-an", "-c", "copy", "-frames:v", "5", path("copy.mkv")}), 0)
        << log_.text();
    EXPECT_EQ(probe(path("copy.mkv")).decoded_video_frames, 5);
}

TEST_F(SyncOutput, FixedFrameSizeEncodersKeepEverySample) {
    ClipSpec spec;
    spec.frames = 25;
    spec.audio = true;  // 1 s of 44.1 kHz mono
    ASSERT_EQ(make_clip(path("in.mkv"), spec), "");
    const int64_t input_samples = probe(path("in.mkv")).decoded_audio_samples;
    ASSERT_GT(input_samples, 40000);
    struct Case {
        const char* codec;
        const char* file;
    };
    for (const Case c : {Case{"aac", "out.m4a"}, Case{"libmp3lame", "out.mp3"}, Case{"ac3", "out.ac3"},
                         Case{"libopus", "out.ogg"}}) {
        SCOPED_TRACE(c.codec);
        // Odd-sized frames in front of the encoder.
        ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-vn", "-af", "asetnsamples=n=1000:p=0", "-c:a", c.codec,
                              path(c.file)}),
                  0)
            << log_.text();
        Probe p = probe(path(c.file));
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.decode_errors, 0);
        // Every sample is there; the encoders add at most their delay and a last partial frame.
        const double rate = std::string(c.codec) == "libopus" ? 48000.0 : 44100.0;
        EXPECT_GE(double(p.decoded_audio_samples) / rate, double(input_samples) / 44100 - 0.001);
        EXPECT_LE(double(p.decoded_audio_samples) / rate, double(input_samples) / 44100 + 0.1);
    }
}

TEST_F(SyncOutput, ShortestWithACopiedAndAnEncodedStream) {
    VideoSpec v;
    v.seconds = 2;
    v.audio = false;
    ASSERT_EQ(make_video(path("video.mp4"), v), "");
    ASSERT_EQ(make_mp3(path("tone.mp3"), 0.5), "");
    ASSERT_EQ(run_engine({"-y", "-i", path("video.mp4"), "-i", path("tone.mp3"), "-c:v", "copy", "-c:a", "aac",
                          "-shortest", path("mixed.mp4")}),
              0)
        << log_.text();
    Probe p = probe(path("mixed.mp4"));
    ASSERT_EQ(p.streams.size(), 2u);
    EXPECT_EQ(p.decode_errors, 0);
    // The copied video stops near the end of the half-second tone.
    EXPECT_LE(p.decoded_video_frames, 25);
    EXPECT_GE(p.decoded_video_frames, 10);

    // With -apad the tone is padded with silence and the video sets the end.
    log_.clear();
    ASSERT_EQ(run_engine({"-y", "-i", path("video.mp4"), "-i", path("tone.mp3"), "-c:v", "copy", "-c:a", "aac",
                          "-apad", "packet_size=4096", "-shortest", path("padded.mp4")}),
              0)
        << log_.text();
    EXPECT_TRUE(log_.contains("-apad is forwarded to lavfi similarly to -af apad=")) << log_.text();
    Probe padded = probe(path("padded.mp4"));
    EXPECT_EQ(padded.decoded_video_frames, 50);
    EXPECT_NEAR(double(padded.decoded_audio_samples) / 44100, 2.0, 0.1);
}

}  // namespace
}  // namespace fftools::test

namespace fftools::test {
namespace {

TEST_F(SyncOutput, EdgeInputsEndCleanly) {
    ClipSpec spec;
    spec.frames = 10;
    spec.audio = true;
    ASSERT_EQ(make_clip(path("in.mkv"), spec), "");
    // -shortest with a single stream changes nothing.
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-an", "-c:v", "ffv1", "-shortest", path("one.mkv")}), 0)
        << log_.text();
    EXPECT_EQ(probe(path("one.mkv")).decoded_video_frames, 10);
    // No video frame at all: the run still ends.
    log_.clear();
    const int rc = run_engine({"-y", "-i", path("in.mkv"), "-frames:v", "0", "-c:v", "ffv1", "-c:a", "pcm_s16le",
                               path("none.mkv")});
    ASSERT_EQ(rc, 0) << log_.text();
    Probe none = probe(path("none.mkv"));
    EXPECT_EQ(none.decoded_video_frames, 0);
    // A video that gives no frame past the start (all trimmed away) beside
    // audio under -shortest: the heartbeat lets the queue go, nothing hangs.
    log_.clear();
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-vf", "trim=start=100", "-c:v", "ffv1", "-c:a", "pcm_s16le",
                          "-shortest", "-shortest_buf_duration", "0.1", path("silent.mkv")}),
              0)
        << log_.text();
}

}  // namespace
}  // namespace fftools::test
