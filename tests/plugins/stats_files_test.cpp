// Statistics files: every directive on a short encode, the stage checks of
// the format, one writer for two streams naming one path, files outside the
// allowed folders refused, and -vstats in two runs.

#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace fftools::test {
namespace {

// A file that can't be opened gives an empty list, so a missing statistics file shows up as a
// wrong line count in the tests.
std::vector<std::string> lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class StatsFiles : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ClipSpec clip;
        // Five frames are why the video statistics below are expected to have five lines.
        clip.frames = 5;
        clip.audio = true;
        ASSERT_EQ(make_clip(path("in.mkv"), clip), "");
    }
};

TEST_F(StatsFiles, EveryDirectiveOnAShortEncode) {
    // The C++ literal \\{x\\} reaches the engine as \{x\}, the escaped form that must come out as
    // {x} and not be read as a directive.
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-map", "0:v", "-c:v", "ffv1",
                          "-stats_enc_pre", path("pre.txt"), "-stats_enc_pre_fmt",
                          "{fidx} {sidx} {n} {ni} {tb} {tbi} {pts} {t} {ptsi} {ti} {sn} {samp} \\{x\\}",
                          "-stats_enc_post", path("post.txt"), "-stats_enc_post_fmt",
                          "{n} {pts} {dts} {dt} {size} {br} {abr}", "-stats_mux_pre", path("mux.txt"),
                          path("out.mkv")}),
              0)
        << log_.text();
    const auto pre = lines(path("pre.txt"));
    ASSERT_EQ(pre.size(), 5u);
    // Output 0, stream 0, frame 0, decoded frame 0, in 1/25 from 1/25 (the
    // input's Matroska time base is 1/1000), no samples for video, literal braces.
    EXPECT_EQ(pre[0].substr(0, 10), "0 0 0 0 1/");
    // The six zeros are pts, t, ptsi, ti, sn and samp of the first frame, following the input time
    // base.
    EXPECT_NE(pre[0].find(" 1/1000 0 0 0 0 0 0 {x}"), std::string::npos) << pre[0];
    EXPECT_NE(pre[1].find("0 0 1 1 "), std::string::npos) << pre[1];
    // Frame 1 lies 1/25 s in: 40 ticks of 1/1000, or 0.04 seconds, followed by the zero sample
    // count of a video stream.
    EXPECT_NE(pre[1].find(" 40 0.04 0 "), std::string::npos) << pre[1];

    const auto post = lines(path("post.txt"));
    ASSERT_EQ(post.size(), 5u);
    // Sizes and bit rates depend on the encoder, so the fields are read as numbers and mostly
    // checked for sign only.
    std::istringstream first(post[0]);
    long long n, pts, dts, size;
    double dt, br, abr;
    first >> n >> pts >> dts >> dt >> size >> br >> abr;
    EXPECT_EQ(n, 0);
    EXPECT_EQ(dts, 0);
    EXPECT_GT(size, 0);
    EXPECT_GT(br, 0);
    EXPECT_EQ(abr, -1);  // nothing before the first packet's time
    std::istringstream second(post[1]);
    second >> n >> pts >> dts >> dt >> size >> br >> abr;
    EXPECT_EQ(n, 1);
    EXPECT_GT(abr, 0);

    // The default format for the muxer's lines.
    const auto mux = lines(path("mux.txt"));
    ASSERT_EQ(mux.size(), 5u);
    EXPECT_EQ(mux[0], "0 0 0 0");
    // In the fifth line the third field has counted up to 4; the last field is left unchecked.
    EXPECT_EQ(mux[4].substr(0, 6), "0 0 4 ");
}

TEST_F(StatsFiles, AudioSamplesAndOneWriterForTwoStreams) {
    // The option names no stream, so it applies to the video and the audio encoder alike, and both
    // write to both.txt.
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-c:v", "ffv1", "-c:a", "pcm_s16le", "-stats_enc_pre",
                          path("both.txt"), "-stats_enc_pre_fmt", "{sidx} {n} {sn} {samp}", path("out.mkv")}),
              0)
        << log_.text();
    const auto all = lines(path("both.txt"));
    int video = 0, audio = 0;
    long long samples = 0;
    // Lines of the two streams may be interleaved in any order, so they are told apart by the
    // stream index; only the order within the audio stream is checked.
    for (const std::string& line : all) {
        std::istringstream in(line);
        int sidx;
        long long n, sn, samp;
        in >> sidx >> n >> sn >> samp;
        if (sidx == 0) video++;
        if (sidx == 1) {
            EXPECT_EQ(sn, samples) << line;  // samples before this frame
            samples += samp;
            audio++;
        }
    }
    EXPECT_EQ(video, 5);
    EXPECT_GT(audio, 0);
    // Each video frame spans 44100 / 25 = 1764 samples, so five frames come with 8820 samples of
    // audio.
    EXPECT_EQ(samples, 5 * (44100 / 25));
}

TEST_F(StatsFiles, FormatErrorsAndRefusedPaths) {
    QTemporaryDir elsewhere;
    struct Case {
        std::vector<std::string> options;
        const char* message;
    };
    // First directives used at the wrong stage, then malformed formats, then a path outside the
    // allowed folders. An opening brace at the very end counts as an empty directive, while one
    // followed by a name counts as unclosed.
    const std::vector<Case> cases = {
        {{"-stats_mux_pre", path("s.txt"), "-stats_mux_pre_fmt", "{samp}"},
         "Format directive 'samp' may only be used pre-encoding"},
        {{"-stats_enc_pre", path("s.txt"), "-stats_enc_pre_fmt", "{n} {dts}"},
         "Format directive 'dts' may only be used post-encoding"},
        {{"-stats_enc_post", path("s.txt"), "-stats_enc_post_fmt", "{frame}"}, "Invalid format directive: frame"},
        {{"-stats_enc_post", path("s.txt"), "-stats_enc_post_fmt", "a {} b"}, "Empty formatting directive in: a {} b"},
        {{"-stats_enc_post", path("s.txt"), "-stats_enc_post_fmt", "a {"}, "Empty formatting directive in: a {"},
        {{"-stats_enc_post", path("s.txt"), "-stats_enc_post_fmt", "{pts"}, "Missing closing brace in: {pts"},
        {{"-stats_enc_post", elsewhere.filePath("s.txt").toStdString()}, "Error opening stats file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Without this, a message left by an earlier case could satisfy the check.
        log_.clear();
        std::vector<std::string> args = {"-y", "-i", path("in.mkv"), "-map", "0:v", "-c:v", "ffv1"};
        // Output options apply to the next output file, so the case's options have to stand before
        // out.mkv.
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(path("out.mkv"));
        EXPECT_LT(run_engine(args), 0);
        EXPECT_TRUE(log_.contains(c.message)) << log_.text();
    }
    // The refusal must come before the file is created, not after.
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("s.txt")));
}

TEST_F(StatsFiles, VideoStatsNewFileInEachRun) {
    for (int run = 0; run < 2; run++) {
        // Both runs name the same file but different versions: the first uses 2, the second 1, so
        // leftover lines would show in the count and in the prefix.
        ASSERT_EQ(run_engine({"-y", "-vstats_file", path("vstats.log"), "-vstats_version", run ? "1" : "2", "-i",
                              path("in.mkv"), "-map", "0:v", "-c:v", "mpeg4", path("out.mp4")}),
                  0)
            << log_.text();
        const auto all = lines(path("vstats.log"));
        ASSERT_EQ(all.size(), 5u) << run;  // the second run's file only
        // rfind with position 0 tests for a prefix. Version 2 lines begin with the output and
        // stream numbers, version 1 lines directly with the frame.
        EXPECT_EQ(all[0].rfind(run ? "frame=     0 q= " : "out=  0 st=  0 frame=     0 q= ", 0), 0u) << all[0];
        EXPECT_NE(all[0].find("type= I"), std::string::npos) << all[0];
    }
    // The default name lies in the working folder, outside the allowed ones.
    log_.clear();
    // With -y the existing out.mp4 from the loop is no obstacle, so the failure isn't about
    // overwriting it.
    EXPECT_LT(run_engine({"-y", "-vstats", "-i", path("in.mkv"), "-map", "0:v", "-c:v", "mpeg4", path("out.mp4")}), 0);
}

}  // namespace
}  // namespace fftools::test
