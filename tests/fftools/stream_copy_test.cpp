// Stream copy end to end: remuxes, cuts, maps, the concat join, and inputs
// that are damaged or refused.

#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavutil/error.h>
}

#include <filesystem>
#include <fstream>

namespace fftools::test {
namespace {

// Runs whole command lines through run_engine on small generated files, then judges each run by
// its status, its log and a probe of the output. SetUp gives every test a fresh in.mp4, and the
// expected numbers in the tests rest on its default form: two seconds, 50 video frames in H.264,
// and one AAC track. The helpers that make media return an error text, empty on success, and are
// asserted so that a broken input stops the test before the engine is blamed. Log checks search
// all text since the last clear, so loops that reuse a message clear it before each run.
class StreamCopy : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(make_video(path("in.mp4"), VideoSpec{}), "");
    }
};

TEST_F(StreamCopy, RemuxWithFaststartPutsTheIndexFirst) {
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-c", "copy", "-movflags", "+faststart", path("out.mp4")}), 0)
        << log_.text();
    Probe p = probe(path("out.mp4"));
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.streams.size(), 2u);
    EXPECT_EQ(p.streams[0].codec, "h264");
    EXPECT_EQ(p.streams[1].codec, "aac");
    EXPECT_NEAR(p.duration, 2.0, 0.1);
    // Two seconds at 25 frames per second: the copy has lost no picture.
    EXPECT_EQ(p.decoded_video_frames, 50);
    EXPECT_EQ(p.decode_errors, 0);
    auto boxes = mp4_boxes(path("out.mp4"));
    auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    // Both boxes must exist before their order means anything; a missing mdat would give the end
    // iterator, and any moov would compare as lying before it.
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov, mdat);
    EXPECT_TRUE(log_.contains("Stream #0:0 -> #0:0 (copy)"));

    // Without the option the muxer keeps its index at the end.
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-c", "copy", path("plain.mp4")}), 0);
    // Assigning new boxes invalidates the earlier iterators, so both names are searched for again.
    boxes = mp4_boxes(path("plain.mp4"));
    EXPECT_GT(std::find(boxes.begin(), boxes.end(), "moov"), std::find(boxes.begin(), boxes.end(), "mdat"));
}
// One command line and what a probe of its output must report. The duration is in seconds, and
// format is the full name list the demuxer reports, not the file extension.
struct CopyCase {
    std::vector<std::string> args;  // between the input and the output
    std::string output;
    std::vector<std::string> codecs;
    double duration;
    std::string format;
};

TEST_F(StreamCopy, MapsFormatsAndCuts) {
    // The rows cover both streams, one stream, the same stream twice, and a cut. The ".data" name
    // tells the muxer nothing, so that row has to name its format with -f.
    const CopyCase cases[] = {
        {{"-c", "copy"}, "a.mkv", {"h264", "aac"}, 2.0, "matroska,webm"},
        {{"-map", "0:a", "-c", "copy"}, "audio.m4a", {"aac"}, 2.0, "mov,mp4,m4a,3gp,3g2,mj2"},
        {{"-map", "0:v", "-map", "0:v", "-c", "copy"}, "twice.mkv", {"h264", "h264"}, 2.0, "matroska,webm"},
        {{"-vn", "-c:a", "copy", "-f", "adts"}, "audio.data", {"aac"}, 2.0, "aac"},
        {{"-c", "copy", "-t", "1"}, "short.mp4", {"h264", "aac"}, 1.0, "mov,mp4,m4a,3gp,3g2,mj2"},
        {{"-an", "-c", "copy", "-f", "mpegts"}, "video.ts", {"h264"}, 2.0, "mpegts"},
    };
    for (const CopyCase& c : cases) {
        std::vector<std::string> args = {"-y", "-i", path("in.mp4")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(path(c.output));
        // Keeps a failure message to the log of its own row.
        log_.clear();
        ASSERT_EQ(run_engine(args), 0) << ::testing::PrintToString(args) << "\n" << log_.text();
        Probe p = probe(path(c.output));
        ASSERT_EQ(p.error, "") << c.output;
        EXPECT_EQ(p.format, c.format) << c.output;
        // The counts must agree before the loop below indexes both lists.
        ASSERT_EQ(p.streams.size(), c.codecs.size()) << c.output;
        for (size_t i = 0; i < c.codecs.size(); i++) EXPECT_EQ(p.streams[i].codec, c.codecs[i]) << c.output;
        // A copy can be cut only between packets, so the length is allowed to miss by a little
        // over a tenth of a second.
        EXPECT_NEAR(p.duration, c.duration, 0.12) << c.output;
        EXPECT_EQ(p.decode_errors, 0) << c.output;
    }

    // -ss on the input starts at the key frame at one second.
    ASSERT_EQ(run_engine({"-y", "-ss", "1", "-i", path("in.mp4"), "-c", "copy", path("tail.mp4")}), 0) << log_.text();
    Probe tail = probe(path("tail.mp4"));
    EXPECT_NEAR(tail.duration, 1.0, 0.12);
    // The cut leaves frames 25 to 49 of the 50. Starting at an earlier key frame would give more.
    EXPECT_EQ(tail.decoded_video_frames, 25);
}

TEST_F(StreamCopy, StreamSpecifiersSelectPerStreamOptions) {
    // The tag option applies to the stream its specifier names only.
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-c", "copy", "-tag:v", "avc1", "-map", "0:v:0", "-map", "0:a:0",
                          path("tagged.mov")}),
              0)
        << log_.text();
    EXPECT_EQ(probe(path("tagged.mov")).streams.size(), 2u);

    // A map that matches nothing fails unless it ends with "?".
    EXPECT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-map", "0:s", "-c", "copy", path("x.mkv")}), AVERROR(EINVAL));
    EXPECT_TRUE(log_.contains("Stream map '0:s' matches no streams."));
    // The optional map is skipped, and the audio map beside it still gives the output a stream.
    EXPECT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-map", "0:s?", "-map", "0:a", "-c", "copy", path("y.mkv")}), 0);
    // Only one input is given, so 0 is the sole valid file index.
    EXPECT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-map", "1:a", "-c", "copy", path("z.mkv")}), AVERROR(EINVAL));
    EXPECT_TRUE(log_.contains("Invalid input file index: 1."));
    EXPECT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-c", "copy", "-map", "0:zz", path("w.mkv")}), AVERROR(EINVAL));
    EXPECT_TRUE(log_.contains("Invalid stream specifier: zz."));
}

TEST_F(StreamCopy, ConcatJoinsMp3Clips) {
    const double lengths[] = {1.0, 1.5, 0.5};
    std::string list = "ffconcat version 1.0\n";
    for (int i = 0; i < 3; i++) {
        // The space in the name makes the quotes in the list necessary. It also puts the name
        // outside the characters the demuxer accepts in its safe mode, as do absolute paths, hence
        // -safe 0 in both runs.
        const std::string name = "clip " + std::to_string(i) + ".mp3";
        ASSERT_EQ(make_mp3(path(name), lengths[i], 300 + 100 * i), "");
        list += "file '" + path(name) + "'\n";
    }
    writeFile("list.txt", list);
    ASSERT_EQ(
        run_engine({"-y", "-f", "concat", "-safe", "0", "-i", path("list.txt"), "-c", "copy", path("joined.mp3")}), 0)
        << log_.text();
    Probe p = probe(path("joined.mp3"));
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.streams.size(), 1u);
    EXPECT_EQ(p.streams[0].codec, "mp3");
    // 1.0, 1.5 and 0.5 seconds add up to 3.0; the slack allows for each clip being stored in whole
    // MP3 frames.
    EXPECT_NEAR(p.duration, 3.0, 0.15);
    EXPECT_EQ(p.decode_errors, 0);

    // Relative entries name files beside the list.
    writeFile("relative.txt", "file 'clip 0.mp3'\nfile 'clip 2.mp3'\n");
    ASSERT_EQ(
        run_engine({"-y", "-f", "concat", "-safe", "0", "-i", path("relative.txt"), "-c", "copy", path("two.mp3")}), 0)
        << log_.text();
    // Clips 0 and 2 last 1.0 and 0.5 seconds.
    EXPECT_NEAR(probe(path("two.mp3")).duration, 1.5, 0.15);
}

TEST_F(StreamCopy, ConcatListEntriesPassTheSameRules) {
    ASSERT_EQ(make_mp3(path("a.mp3"), 0.5), "");
    // This list is valid in itself, so the last row can fail only for being named inside another
    // list.
    writeFile("inner.txt", "ffconcat version 1.0\nfile 'a.mp3'\n");
    // Each row pairs a list body with the reason the log must give. The rows that start with a
    // good entry show that one allowed file does not let the rest of the list through.
    const std::pair<std::string, const char*> lists[] = {
        {"file '/etc/passwd'\n", "outside the folders the app allows"},
        {"file 'a.mp3'\nfile '../escape.mp3'\n", "outside the folders the app allows"},
        {"file 'concat:a.mp3|a.mp3'\n", "the concat protocol is not allowed"},
        {"file 'http://127.0.0.1:1/a.mp3'\n", "the http protocol is not allowed"},
        {"file 'a.mp3'\noption protocol_whitelist file,http\n", "the option directive is not allowed"},
        {"file 'inner.txt'\n", "names another concat list"},
    };
    for (const auto& [body, message] : lists) {
        // The header line lets the demuxer recognise the list by its content, which the second run
        // relies on as it gives no -f.
        writeFile("bad.txt", "ffconcat version 1.0\n" + body);
        log_.clear();
        // -safe 0 turns off the demuxer's own name check, so the refusal has to come from the
        // engine's rules.
        EXPECT_LT(run_engine({"-y", "-f", "concat", "-safe", "0", "-i", path("bad.txt"), "-c", "copy", path("o.mp3")}),
                  0)
            << body;
        EXPECT_TRUE(log_.contains(message)) << body << "\n" << log_.text();
        // A list found by probing, without -f concat, is checked the same way.
        log_.clear();
        EXPECT_LT(run_engine({"-y", "-i", path("bad.txt"), "-c", "copy", path("o.mp3")}), 0) << body;
        EXPECT_TRUE(log_.contains(message)) << body;
    }
    // Every run above names this same output, so one look at the end covers them all.
    EXPECT_FALSE(std::filesystem::exists(path("o.mp3")));
}

TEST_F(StreamCopy, BadInputsFailLoudly) {
    ASSERT_EQ(make_mp3(path("good.mp3"), 2.0), "");
    VideoSpec fast;
    ASSERT_EQ(make_video(path("front.mp4"), fast), "");
    // This copy carries its index in front of the media data, while in.mp4 has it at the end. The
    // cuts below depend on that difference.
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-c", "copy", "-movflags", "+faststart", path("indexed.mp4")}),
              0);
    auto bytes = [&](const std::string& name) {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string mp4 = bytes("in.mp4");
    const std::string indexed = bytes("indexed.mp4");
    const std::string mp3 = bytes("good.mp3");
    writeFile("empty.mp4", "");
    // The first half lacks the index at the end, so the file cannot even be opened.
    writeFile("cut.mp4", mp4.substr(0, mp4.size() / 2));
    // Here the index survives in front and still promises 50 packets, so opening succeeds and the
    // loss shows only while reading, after 25 of them.
    writeFile("cut_indexed.mp4", indexed.substr(0, indexed.size() / 2));
    std::string garbage = indexed;
    // Overwrites the start of the file, where the first box headers stand; the second bound guards
    // against a file shorter than 4096 bytes.
    for (size_t i = 0; i < 4096 && i < garbage.size(); i++) garbage[i] = char(i * 7);
    writeFile("garbage.mp4", garbage);
    // A third of two seconds is about 0.67 s, which is why the expected message stops at "read to
    // 0.".
    writeFile("cut.mp3", mp3.substr(0, mp3.size() / 3));
    writeFile("noise.mp3", std::string(20000, '\x5a'));
    // The first entry is good, so the list opens and the failure comes later, when the demuxer
    // moves on to the second file.
    writeFile("list_missing.txt", "file 'good.mp3'\nfile 'nowhere.mp3'\n");
    // A regular file used as a folder in the last run, to give a path that cannot be created.
    writeFile("a_file", "x");

    const std::vector<std::pair<std::vector<std::string>, const char*>> runs = {
        {{"-i", path("empty.mp4"), "-c", "copy", path("o1.mp4")}, "Error opening input: "},
        {{"-i", path("cut.mp4"), "-c", "copy", path("o2.mp4")}, "Error opening input: "},
        {{"-i", path("cut_indexed.mp4"), "-c", "copy", path("o3.mp4")}, "Input ended early: 25 of 50 packets read"},
        {{"-i", path("garbage.mp4"), "-c", "copy", path("o4.mp4")}, "Error opening input: "},
        {{"-i", path("cut.mp3"), "-c", "copy", path("o5.mp3")}, "Input ended early: read to 0."},
        {{"-i", path("noise.mp3"), "-c", "copy", path("o6.mp3")}, "Error opening input: "},
        {{"-i", path("missing.mp4"), "-c", "copy", path("o7.mp4")}, "Error opening input: No such file or directory"},
        {{"-f", "concat", "-i", path("list_missing.txt"), "-c", "copy", path("o8.mp3")},
         "Error retrieving a packet from demuxer: No such file or directory"},
        {{"-i", path("in.mp4"), "-c", "copy", path("no_such_folder/o9.mp4")}, "Error opening output "},
        {{"-i", path("in.mp4"), "-c", "copy", path("a_file/o10.mp4")}, "Error opening output "},
    };
    for (const auto& [args, message] : runs) {
        log_.clear();
        std::vector<std::string> withY = {"-y"};
        withY.insert(withY.end(), args.begin(), args.end());
        // Only a status other than 0 is required, since a run that opened its input and one that
        // never did may end with different codes.
        EXPECT_NE(run_engine(withY), 0) << ::testing::PrintToString(args) << "\n" << log_.text();
        EXPECT_TRUE(log_.contains(message)) << ::testing::PrintToString(args) << "\n" << log_.text();
    }
}

TEST_F(StreamCopy, DumpedAttachmentsKeepToTheOutputFolder) {
    // Four letters and four more bytes make the 8 in the log message. The zero in the middle would
    // shorten the file if the data were handled as a C string.
    const std::vector<uint8_t> font = {'f', 'o', 'n', 't', 0, 1, 2, 3};
    // The name stored in the file tries to climb two folders up. Only its last part may be used,
    // and it must land beside the output.
    ASSERT_EQ(make_mkv_with_attachment(path("with_font.mkv"), "../../escaped.ttf", font), "");
    std::filesystem::create_directory(path("out"));
    ASSERT_EQ(run_engine({"-y", "-dump_attachment:t", "", "-i", path("with_font.mkv"), "-map", "0:a", "-c", "copy",
                          path("out/o.mka")}),
              0)
        << log_.text();
    EXPECT_TRUE(log_.contains("Wrote attachment (8 bytes) to '" + path("out/escaped.ttf") + "'")) << log_.text();
    EXPECT_TRUE(std::filesystem::exists(path("out/escaped.ttf")));
    // The two places the stored name would reach: this one if resolved from the output folder, the
    // next if resolved from the test folder.
    EXPECT_FALSE(std::filesystem::exists(path("../escaped.ttf")));
    EXPECT_FALSE(std::filesystem::exists(path("../../escaped.ttf")));

    // A name given on the command line passes the folder rules.
    log_.clear();
    // An explicit name is refused with an error, not shortened to its last part like a stored one.
    EXPECT_LT(run_engine({"-y", "-dump_attachment:t", "/tmp/quillon-attachment.ttf", "-i", path("with_font.mkv"),
                          "-map", "0:a", "-c", "copy", path("out/p.mka")}),
              0);
    EXPECT_FALSE(std::filesystem::exists("/tmp/quillon-attachment.ttf"));
}

TEST_F(StreamCopy, StatusesOfRunsWithFiles) {
    // A command line without an output ends with the plain status 1, not with a negative error
    // code as the refused copy below does.
    EXPECT_EQ(run_engine({"-i", path("in.mp4")}), 1);
    EXPECT_TRUE(log_.contains("At least one output file must be specified"));
    // A default transcode (AAC takes frames of a fixed size) and a copy under -shortest.
    log_.clear();
    EXPECT_EQ(run_engine({"-y", "-i", path("in.mp4"), path("encoded.mp4")}), 0) << log_.text();
    EXPECT_EQ(probe(path("encoded.mp4")).streams.size(), 2u);
    EXPECT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-c", "copy", "-shortest", path("s.mp4")}), 0) << log_.text();
    EXPECT_EQ(probe(path("s.mp4")).decode_errors, 0);
    // -y permits overwriting, yet the output must still be refused when it is the input, as
    // opening it for writing would destroy the data to be read.
    EXPECT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-c", "copy", path("in.mp4")}), AVERROR(EINVAL));
    EXPECT_TRUE(log_.contains("same as Input #0"));
}

}  // namespace
}  // namespace fftools::test
