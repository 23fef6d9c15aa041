// Output metadata: the automatic copies and what -map_metadata turns off,
// chapters moved by the output's start and cut at its duration, programs,
// -metadata with its specifiers and the "rotate" key, and the errors of bad
// specifiers and indexes.

#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"
#include "tests/plugins/subtitle_media.h"

#include <QString>

namespace fftools::test {
namespace {

// Copies one small tagged Matroska file through the engine with varying options and reads back the
// tags, chapters and programs of the result.
class OutputMetadata : public EngineTest {
protected:
    // gtest calls just this override, so the set-up of the base has to be called by hand.
    void SetUp() override {
        EngineTest::SetUp();
        TaggedClipSpec spec;
        // The creation time is there to be lost: the tests check that it does not reach the
        // output.
        spec.global_tags = {{"title", "Lesson"}, {"artist", "Class 3"}, {"creation_time", "2020-01-01T00:00:00Z"}};
        spec.stream_tags = {{"language", "chi"}, {"handler_name", "pictures"}};
        // Times are in milliseconds, so the three chapters cover 0 to 30 s without gaps.
        spec.chapters = {{0, 10000, "first"}, {10000, 20000, "second"}, {20000, 30000, "third"}};
        // The helper returns an error text, so an empty string means that the clip was written.
        ASSERT_EQ(make_tagged_clip(path("in.mkv"), spec), "");
    }
    // The options go after the input and before the output name, because ffmpeg applies options to
    // the file named next; put before "-i" they would act on the input. "-y" lets each case
    // overwrite the last out.mkv. The exit code is checked with EXPECT, since a fatal ASSERT
    // cannot stand in a function that returns a value.
    FileMetadata copyWith(std::vector<std::string> options) {
        std::vector<std::string> args = {"-y", "-i", path("in.mkv"), "-c", "copy"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(path("out.mkv"));
        EXPECT_EQ(run_engine(args), 0) << log_.text();
        return read_metadata(path("out.mkv"));
    }
};

// A tag by its key in any case (Matroska writes keys in upper case).
std::string tag(const std::map<std::string, std::string>& m, const std::string& key) {
    // The map is sorted by exact spelling, so a lookup in any case has to walk through it.
    for (const auto& [k, v] : m)
        if (QString::fromStdString(k).compare(QString::fromStdString(key), Qt::CaseInsensitive) == 0) return v;
    // A marker instead of an empty string keeps a missing tag apart from one with an empty value.
    return "<none>";
}

TEST_F(OutputMetadata, AutomaticCopiesAndMaps) {
    struct Case {
        std::vector<std::string> options;
        std::string title, artist, streamLanguage, streamTitle;
        size_t chapters;
        std::string firstChapterTitle;
    };
    // An explicit map turns off the automatic copy for the kinds it reads and writes. With "0:c:1"
    // the second chapter, counted from zero, gives the global title "second"; global and chapter
    // copies are then off, so artist and chapter titles vanish while the stream keeps "chi". An
    // empty value, as in "artist=", removes the tag.
    const std::vector<Case> cases = {
        {{}, "Lesson", "Class 3", "chi", "<none>", 3, "first"},
        // Off: global, stream and chapter metadata; the chapters stay.
        {{"-map_metadata", "-1"}, "<none>", "<none>", "<none>", "<none>", 3, "<none>"},
        // The first input's global tags into the video stream; the global and
        // stream copies are off.
        {{"-map_metadata:s:v", "0:g"}, "<none>", "<none>", "<none>", "Lesson", 3, "first"},
        // A chapter's tags into the global metadata.
        {{"-map_metadata", "0:c:1"}, "second", "<none>", "chi", "<none>", 3, "<none>"},
        // A stream's tags into the global metadata (the automatic stream copy is
        // off); -map_chapters -1 drops the chapters.
        {{"-map_metadata", "0:s:0", "-map_chapters", "-1"}, "<none>", "<none>", "<none>", "<none>", 0, ""},
        {{"-metadata", "title=New", "-metadata", "artist="}, "New", "<none>", "chi", "<none>", 3, "first"},
        {{"-metadata:s:v", "title=Strokes", "-metadata:c:2", "title=last"}, "Lesson", "Class 3", "chi", "Strokes", 3,
         "first"},
    };
    for (const Case& c : cases) {
        // Reads two entries, so a row that is not empty needs at least two options.
        SCOPED_TRACE(c.options.empty() ? std::string("default") : c.options[0] + " " + c.options[1]);
        const FileMetadata m = copyWith(c.options);
        ASSERT_EQ(m.error, "");
        EXPECT_EQ(tag(m.global, "title"), c.title);
        EXPECT_EQ(tag(m.global, "artist"), c.artist);
        // The input's creation time is never carried over.
        EXPECT_EQ(tag(m.global, "creation_time"), "<none>");
        ASSERT_EQ(m.streams.size(), 1u);
        EXPECT_EQ(tag(m.streams[0], "language"), c.streamLanguage);
        EXPECT_EQ(tag(m.streams[0], "title"), c.streamTitle);
        ASSERT_EQ(m.chapters.size(), c.chapters);
        // Without chapters there is no first one to look at, and the title in that row is not
        // used.
        if (c.chapters) {
            // A chapter without a title reads back as an empty string and is turned into the
            // marker used in the table.
            EXPECT_EQ(m.chapters[0].title.empty() ? "<none>" : m.chapters[0].title, c.firstChapterTitle);
        }
        // Picks out the one row that retitles a chapter. The size is tested before the third
        // option is read, as shorter rows do not have one. Index 2 is the third chapter.
        if (c.chapters == 3 && c.options.size() == 4 && c.options[2] == "-metadata:c:2") {
            EXPECT_EQ(m.chapters[2].title, "last");
        }
    }
}

TEST_F(OutputMetadata, ChaptersMovedByStartAndCutAtDuration) {
    struct Case {
        std::vector<std::string> options;
        std::vector<ChapterSpec> expected;
    };
    // Times are taken relative to the output's start. With a start of 12 s and a length of 5 s the
    // window is 12 to 17 s; the second chapter, 10 to 20 s, is cut to that and moved back by 12 s,
    // giving 0 to 5000. With 15 s alone nothing moves, and the second chapter ends at 15000.
    const std::vector<Case> cases = {
        {{}, {{0, 10000, "first"}, {10000, 20000, "second"}, {20000, 30000, "third"}}},
        // Start 12 s, 5 s long: the first ends before the start, the second is
        // cut to the window, the third starts after it.
        {{"-ss", "12", "-t", "5"}, {{0, 5000, "second"}}},
        {{"-t", "15"}, {{0, 10000, "first"}, {10000, 15000, "second"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.empty() ? std::string("whole") : c.options[0]);
        const FileMetadata m = copyWith(c.options);
        // Fatal, because the loop below indexes both lists by the expected size.
        ASSERT_EQ(m.chapters.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); i++) {
            EXPECT_EQ(m.chapters[i].start_ms, c.expected[i].start_ms) << i;
            EXPECT_EQ(m.chapters[i].end_ms, c.expected[i].end_ms) << i;
            EXPECT_EQ(m.chapters[i].title, c.expected[i].title) << i;
        }
    }
}

TEST_F(OutputMetadata, BadSpecifiersAndIndexesFail) {
    struct Case {
        std::vector<std::string> options;
        const char* message;
    };
    // The input has one file, three chapters and no programs, so chapter 5, program 0 and file 3
    // are all out of range. The messages must match the engine's text exactly, including the two
    // spaces in "match  any".
    const std::vector<Case> cases = {
        {{"-map_metadata", "0:c:5"}, "Invalid chapter index 5 while processing metadata maps."},
        {{"-map_metadata", "0:p"}, "Invalid program index 0 while processing metadata maps."},
        {{"-map_metadata", "3"}, "Invalid input file index 3 while processing metadata maps"},
        {{"-map_metadata", "0:s:a"}, "Stream specifier a does not match  any streams."},
        {{"-map_metadata", "0:x"}, "Invalid metadata type x."},
        {{"-map_metadata", "0:sv"}, "Invalid metadata specifier v."},
        {{"-metadata", "title"}, "No '=' character in metadata string title."},
        {{"-metadata:c:7", "a=b"}, "Invalid chapter index 7 in metadata specifier."},
        {{"-metadata:p:0", "a=b"}, "Invalid program index 0 in metadata specifier."},
        {{"-map_chapters", "4"}, "Invalid input file index 4 in chapter mapping."},
        {{"-program", "title=x:colour=red"}, "Unknown program key colour."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Without clearing, a message from an earlier case could satisfy the check for this one.
        log_.clear();
        std::vector<std::string> args = {"-y", "-i", path("in.mkv"), "-c", "copy"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(path("bad.mkv"));
        EXPECT_LT(run_engine(args), 0);
        EXPECT_TRUE(log_.contains(c.message)) << log_.text();
    }
}

TEST_F(OutputMetadata, ProgramsInTransportStream) {
    ClipSpec clip;
    clip.codec = "mpeg4";
    clip.format = "mp4";
    ASSERT_EQ(make_clip(path("in.mp4"), clip), "");
    // The same file is opened twice to get two video streams. The first program names both and the
    // second names just stream 1, so that stream belongs to two programs.
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-i", path("in.mp4"), "-map", "0:v", "-map", "1:v", "-c",
                          "copy", "-program", "program_num=7:title=Strokes:st=0:st=1", "-program", "st=1",
                          path("out.ts")}),
              0)
        << log_.text();
    const FileMetadata m = read_metadata(path("out.ts"));
    ASSERT_EQ(m.error, "");
    ASSERT_EQ(m.programs.size(), 2u);
    EXPECT_EQ(m.programs[0].id, 7);
    // The title given to the program comes back from the transport stream as its service name.
    EXPECT_EQ(tag(m.programs[0].tags, "service_name"), "Strokes");
    EXPECT_EQ(m.programs[0].streams.size(), 2u);
    // No number was given for this program, so it gets its place in the list counted from one.
    EXPECT_EQ(m.programs[1].id, 2);  // its position
    ASSERT_EQ(m.programs[1].streams.size(), 1u);
}

TEST_F(OutputMetadata, RotateGivesDisplayMatrixOnCopyOnly) {
    ClipSpec clip;
    clip.codec = "mpeg4";
    clip.format = "mp4";
    ASSERT_EQ(make_clip(path("in.mp4"), clip), "");
    ASSERT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-c", "copy", "-metadata:s:v", "rotate=90", path("copy.mp4")}),
              0)
        << log_.text();
    EXPECT_TRUE(log_.contains("Conversion of a 'rotate' metadata key to a proper display matrix rotation is deprecated"));
    const DecodedVideo copied = decode_video(path("copy.mp4"));
    EXPECT_TRUE(copied.has_display_matrix);
    // The sign only tells the direction of the turn, which is not checked here.
    EXPECT_EQ(std::abs(copied.display_rotation), 90);
    // The key is used up by the conversion and must not be written as a tag as well.
    EXPECT_EQ(tag(read_metadata(path("copy.mp4")).streams[0], "rotate"), "<none>");

    ASSERT_EQ(run_engine({"-y", "-i", path("in.mp4"), "-c:v", "mpeg4", "-metadata:s:v", "rotate=90",
                          path("encoded.mp4")}),
              0)
        << log_.text();
    // With an encoder in place of the stream copy, the same option must not produce a matrix.
    EXPECT_FALSE(decode_video(path("encoded.mp4")).has_display_matrix);
}

TEST_F(OutputMetadata, EncoderTagIsNeverCopied) {
    TaggedClipSpec spec;
    spec.frames = 3;
    spec.stream_tags = {{"encoder", "someone else"}, {"language", "chi"}};
    ASSERT_EQ(make_tagged_clip(path("tagged.mkv"), spec), "");
    // Encodes instead of copying, so that the output stream has an encoder of its own to name.
    ASSERT_EQ(run_engine({"-y", "-i", path("tagged.mkv"), "-c:v", "ffv1", path("out.mkv")}), 0) << log_.text();
    const FileMetadata m = read_metadata(path("out.mkv"));
    ASSERT_EQ(m.streams.size(), 1u);
    // rfind with position 0 tests for a prefix: the tag must begin with "Lavc", the name
    // libavcodec gives itself, and not hold the input's text. The language below shows that other
    // stream tags are still copied.
    EXPECT_EQ(tag(m.streams[0], "ENCODER").rfind("Lavc", 0), 0u) << tag(m.streams[0], "ENCODER");
    EXPECT_EQ(tag(m.streams[0], "language"), "chi");
}

}  // namespace
}  // namespace fftools::test
