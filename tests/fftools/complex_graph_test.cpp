// Complex filter graphs: inputs bound by label or to the first unused
// stream, outputs mapped by label or added unlabeled, and the label errors.

#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavutil/error.h>
}

namespace fftools::test {
namespace {

// Gives each test two clips made from the same specification, ten video frames plus audio, so
// frame counts and sizes of the results are known.
class ComplexGraph : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ClipSpec spec;
        spec.frames = 10;
        spec.audio = true;
        // make_clip returns an error text, which is empty on success.
        ASSERT_EQ(make_clip(path("a.mkv"), spec), "");
        ASSERT_EQ(make_clip(path("b.mkv"), spec), "");
    }
};

TEST_F(ComplexGraph, TwoLabelledInputsSideBySide) {
    ASSERT_EQ(run_engine({"-y", "-i", path("a.mkv"), "-i", path("b.mkv"), "-filter_complex",
                          "[0:v][1:v]hstack[out]", "-map", "[out]", "-map", "0:a", "-c:v", "ffv1", "-c:a", "aac",
                          path("wide.mkv")}),
              0)
        << log_.text();
    DecodedVideo v = decode_video(path("wide.mkv"));
    ASSERT_EQ(v.error, "");
    // hstack adds the widths of its inputs: two clips 64 wide give 128, at an unchanged height of
    // 48.
    EXPECT_EQ(v.width, 128);
    EXPECT_EQ(v.height, 48);
    EXPECT_EQ(v.pts.size(), 10u);
    // One stream is the stacked video and the other the audio mapped from the first input.
    EXPECT_EQ(probe(path("wide.mkv")).streams.size(), 2u);
    EXPECT_TRUE(log_.contains("Stream #0:0 (ffv1) -> Parsed_hstack_0")) << log_.text();
    EXPECT_TRUE(log_.contains("  Parsed_hstack_0:default (graph 0) -> Stream #0:0 (ffv1)")) << log_.text();
}

TEST_F(ComplexGraph, UnlabeledPadsAndOutputs) {
    // The unlabeled input takes the first unused video stream; the unlabeled
    // output becomes the output's video, and audio is still chosen automatically.
    ASSERT_EQ(run_engine({"-y", "-i", path("a.mkv"), "-lavfi", "scale=32:24", "-c:v", "ffv1", "-c:a", "pcm_s16le",
                          path("small.mkv")}),
              0)
        << log_.text();
    DecodedVideo v = decode_video(path("small.mkv"));
    EXPECT_EQ(v.width, 32);
    EXPECT_EQ(v.pts.size(), 10u);
    EXPECT_EQ(probe(path("small.mkv")).streams.size(), 2u);
    // From a script file in an allowed folder.
    writeFile("graph.txt", "[0:v]hflip[f]");
    ASSERT_EQ(run_engine({"-y", "-i", path("a.mkv"), "-filter_complex_script", path("graph.txt"), "-map", "[f]",
                          "-c:v", "ffv1", path("flipped.mkv")}),
              0)
        << log_.text();
    EXPECT_EQ(decode_video(path("flipped.mkv")).pts.size(), 10u);
}

// Each case breaks one rule of labels or pads. Index 2 is out of range with a single input, and a
// label can be mapped only once, so the second -map of [f] no longer finds it. A -vf graph must
// have one input and one output, which split[a][b] breaks.
TEST_F(ComplexGraph, LabelErrorsFailTheRun) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"-filter_complex", "[2:v]hflip[f]", "-map", "[f]"}, "Invalid file index 2 in filtergraph description"},
        {{"-filter_complex", "[0:s]hflip[f]", "-map", "[f]"}, "Stream specifier 's' in filtergraph description"},
        {{"-filter_complex", "[0:v]hflip[f]", "-map", "[g]"}, "Output with label 'g' does not exist"},
        {{"-filter_complex", "[0:v]hflip[f]", "-map", "[f]", "-map", "[f]"}, "Output with label 'f' does not exist"},
        {{"-filter_complex", "[0:v]split[f][g]", "-map", "[f]"}, "has an unconnected output"},
        {{"-filter_complex", "[0:v]hflip,hflip[f];[0:v]vflip,vflip,vflip,vflip[g];hflip[h]", "-map", "[f]"},
         "Cannot find a matching stream for unlabeled input pad"},
        {{"-filter_complex", "[0:v]nullsink"}, "A filtergraph has zero outputs"},
        {{"-vf", "split[a][b]"}, "was expected to have exactly 1 input and 1 output"},
        {{"-filter_complex", "[0:v]frei0r=filter_name=x[f]", "-map", "[f]"}, "frei0r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Without this, a message from an earlier case could satisfy the check below.
        log_.clear();
        std::vector<std::string> args = {"-y", "-i", path("a.mkv")};
        // The case's options go between the input and the output file, so those that apply to a
        // file belong to bad.mkv.
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-c:v", "ffv1", path("bad.mkv")});
        EXPECT_LT(run_engine(args), 0) << log_.text();
        EXPECT_TRUE(log_.contains(c.message)) << log_.text();
    }
}

}  // namespace
}  // namespace fftools::test
