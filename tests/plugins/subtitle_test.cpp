// Subtitles through the command engine: decoded on the decoder thread,
// -fix_sub_duration's cut and drop, DVB's two packets per subtitle, one ASS
// packet per subtitle, the heartbeat of -fix_sub_duration_heartbeat, and the
// text-to-bitmap refusal.

#include "tests/fftools/engine_fixture.h"
#include "tests/plugins/subtitle_media.h"

namespace fftools::test {
namespace {

class Subtitles : public EngineTest {};

TEST_F(Subtitles, FixSubDurationCutsAndDrops) {
    struct Case {
        const char* name;
        std::vector<Cue> cues;
        bool fix;
        // Cues expected in the output: start and end in milliseconds, text.
        std::vector<Cue> expected;
    };
    const std::vector<Case> cases = {
        {"unchanged without the option",
         {{0, 5000, "one"}, {1500, 2500, "two"}},
         false,
         {{0, 5000, "one"}, {1500, 2500, "two"}}},
        // The next subtitle cuts the held one; the last one stays held.
        {"cut at the next subtitle",
         {{0, 5000, "one"}, {1500, 2500, "two"}, {4000, 4500, "three"}},
         true,
         {{0, 1500, "one"}, {1500, 2500, "two"}}},
        {"dropped when the next starts at the same time",
         {{1000, 3000, "one"}, {1000, 2000, "two"}, {2500, 2600, "three"}},
         true,
         {{1000, 2000, "two"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubtitleFileSpec spec;
        spec.cues = c.cues;
        ASSERT_EQ(make_subtitle_file(path("in.mkv"), spec), "");
        std::vector<std::string> args = {"-y"};
        if (c.fix) args.push_back("-fix_sub_duration");
        args.insert(args.end(), {"-i", path("in.mkv"), "-c:s", "srt", path("out.srt")});
        ASSERT_EQ(run_engine(args), 0) << log_.text();
        const DecodedSubtitles out = decode_subtitles(path("out.srt"));
        ASSERT_EQ(out.error, "");
        ASSERT_EQ(out.cues.size(), c.expected.size());
        for (size_t i = 0; i < out.cues.size(); i++) {
            EXPECT_EQ(out.cues[i].start_ms, c.expected[i].start_ms) << i;
            EXPECT_EQ(out.cues[i].end_ms, c.expected[i].end_ms) << i;
            EXPECT_NE(out.cues[i].text.find(c.expected[i].text), std::string::npos) << out.cues[i].text;
        }
    }
}

TEST_F(Subtitles, AssOnePacketPerSubtitleWithItsTimes) {
    SubtitleFileSpec spec;
    spec.codec = "subrip";
    spec.cues = {{200, 1200, "hello"}, {1500, 2000, "<i>again</i>"}};
    ASSERT_EQ(make_subtitle_file(path("in.mkv"), spec), "");
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-c:s", "ass", path("out.mkv")}), 0) << log_.text();
    const DecodedSubtitles out = decode_subtitles(path("out.mkv"));
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.codec, "ass");
    EXPECT_EQ(out.packets, 2);
    ASSERT_EQ(out.cues.size(), 2u);
    EXPECT_EQ(out.cues[0].packet_pts_ms, 200);
    EXPECT_EQ(out.cues[0].packet_duration_ms, 1000);
    EXPECT_EQ(out.cues[0].rects, 1);
    EXPECT_NE(out.cues[0].text.find("hello"), std::string::npos);
    EXPECT_EQ(out.cues[1].packet_pts_ms, 1500);
    // Markup is carried as the data it is.
    EXPECT_NE(out.cues[1].text.find("again"), std::string::npos);
}

TEST_F(Subtitles, DvbTwoPacketsDrawAndClear) {
    SubtitleFileSpec spec;
    spec.codec = "dvdsub";
    spec.width = 720;
    spec.height = 576;
    spec.cues = {{1000, 3000, "", 10, 10, 40, 20}, {4000, 4500, "", 100, 50, 20, 20}};
    ASSERT_EQ(make_subtitle_file(path("in.mkv"), spec), "");
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mkv"), "-c:s", "dvbsub", path("out.ts")}), 0) << log_.text();
    const DecodedSubtitles out = decode_subtitles(path("out.ts"));
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.codec, "dvb_subtitle");
    EXPECT_EQ(out.packets, 4);  // one draws, one clears
    ASSERT_EQ(out.cues.size(), 2u);
    EXPECT_TRUE(out.cues[0].bitmap);
    // The drawing packets stand at the subtitles' times; the clearing ones end
    // them (DVD subtitles keep their end in steps of 1024/90000 s).
    ASSERT_EQ(out.packet_pts_ms.size(), 4u);
    const int64_t base = out.packet_pts_ms[0];
    EXPECT_NEAR(out.packet_pts_ms[1] - base, 2000, 12);
    EXPECT_EQ(out.packet_pts_ms[2] - base, 3000);
    EXPECT_NEAR(out.packet_pts_ms[3] - base, 3500, 12);
}

TEST_F(Subtitles, TextIntoBitmapEncoderIsRefused) {
    SubtitleFileSpec spec;
    spec.cues = {{0, 1000, "text"}};
    ASSERT_EQ(make_subtitle_file(path("in.mkv"), spec), "");
    EXPECT_LT(run_engine({"-y", "-i", path("in.mkv"), "-c:s", "dvbsub", path("out.ts")}), 0);
    EXPECT_TRUE(log_.contains("Subtitle encoding currently only possible from text to text or bitmap to bitmap"))
        << log_.text();
}

TEST_F(Subtitles, KeyFramesOfTheHeartbeatStreamSplitTheHeldSubtitle) {
    // One long subtitle; the video has a key frame every frame, and
    // is the heartbeat of the subtitle output.
    SubtitleFileSpec spec;
    spec.video_frames = 10;
    spec.cues = {{0, 5000, "long"}, {380, 390, "end"}};
    ASSERT_EQ(make_subtitle_file(path("in.mkv"), spec), "");
    ASSERT_EQ(run_engine({"-y", "-fix_sub_duration", "-i", path("in.mkv"), "-map", "0", "-c:v", "ffv1", "-g", "1",
                          "-fix_sub_duration_heartbeat:v", "-c:s", "ass", path("out.mkv")}),
              0)
        << log_.text();
    const DecodedSubtitles out = decode_subtitles(path("out.mkv"));
    ASSERT_EQ(out.error, "");
    // The held subtitle is cut at each key frame and sent again from there.
    ASSERT_GE(out.cues.size(), 3u);
    EXPECT_EQ(out.cues[0].start_ms, 0);
    EXPECT_LE(out.cues[0].end_ms, 40);
    for (const DecodedCue& c : out.cues) EXPECT_NE(c.text.find("long"), std::string::npos) << c.text;
}

}  // namespace
}  // namespace fftools::test
