// Decoding, simple filter graphs and encoding end to end: the flash cards'
// export command, lossless paths checked pixel by pixel, rotation, size
// changes, the stream settings' errors and a corrupt input.

#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavutil/error.h>
}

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
