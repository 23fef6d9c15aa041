// Bitmap subtitles drawn onto a lossless video through a complex graph
// (sub2video): the rectangle painted in its palette's colour, a rectangle
// past the canvas skipped with a warning, the canvas cleared once the
// subtitle ended. Read back pixel by pixel.

#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"
#include "tests/plugins/subtitle_media.h"

namespace fftools::test {
namespace {

class Sub2Video : public EngineTest {};

TEST_F(Sub2Video, PaintsSkipsAndClears) {
    constexpr int W = 64, H = 48;
    SubtitleFileSpec spec;
    spec.codec = "dvdsub";
    spec.video_frames = 20;  // 40 ms each
    spec.width = W;
    spec.height = H;
    spec.bitmap_width = 96;
    spec.bitmap_height = 72;
    spec.cues = {{200, 400, "", 8, 8, 16, 8, 0xffffffff}, {480, 560, "", 56, 40, 16, 16, 0xffffffff}};
    ASSERT_EQ(make_subtitle_file(path("in.mkv"), spec), "");
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-filter_complex", "[0:v][0:s]overlay[v]", "-map", "[v]",
                          "-c:v", "ffv1", path("out.mkv")}),
              0)
        << log_.text();
    EXPECT_TRUE(log_.contains("sub2video: using 64x48 canvas")) << log_.text();
    EXPECT_TRUE(log_.contains("sub2video: rectangle (56 40 16 16) overflowing 64 48")) << log_.text();

    const DecodedVideo v = decode_video(path("out.mkv"), true);
    ASSERT_EQ(v.error, "");
    ASSERT_EQ(v.pts.size(), 20u);
    auto insideRect = [](int x, int y) { return x >= 8 && x < 24 && y >= 8 && y < 16; };
    // How a frame's luma compares with the source picture: pixels inside the
    // rectangle that are white, and pixels that changed inside and outside it.
    struct Diff {
        int white = 0, changedInside = 0, changedOutside = 0;
    };
    auto compare = [&](int n) {
        const std::vector<uint8_t> want = pattern_yuv420p(n, W, H);
        const std::vector<uint8_t>& got = v.planes[size_t(n)];
        Diff d;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const uint8_t g = got[size_t(y * W + x)];
                const bool changed = g != want[size_t(y * W + x)];
                if (insideRect(x, y)) {
                    d.white += g >= 225;
                    d.changedInside += changed;
                } else {
                    d.changedOutside += changed;
                }
            }
        return d;
    };
    // Before the subtitle, after its end and during the skipped rectangle the
    // picture is the source's.
    for (int n : {0, 3, 12, 13, 16, 19}) {
        const Diff d = compare(n);
        EXPECT_EQ(d.changedInside, 0) << n;
        EXPECT_EQ(d.changedOutside, 0) << n;
    }
    for (int n : {5, 7, 9}) {  // 200 ms to 360 ms: the rectangle in its palette's white
        const Diff d = compare(n);
        EXPECT_EQ(d.white, 16 * 8) << n;
        EXPECT_EQ(d.changedInside, 16 * 8) << n;
        EXPECT_EQ(d.changedOutside, 0) << n;
    }
}

}  // namespace
}  // namespace fftools::test
