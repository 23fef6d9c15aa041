#pragma once
// Media for the command engine's subtitle, metadata and statistics tests,
// made with the libraries: Matroska files with a lossless video and text
// (SubRip, ASS) or bitmap (DVD) subtitles, clips with tags and chapters, and
// readers that decode the subtitles and the metadata of outputs back.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fftools::test {

struct Cue {
    int64_t start_ms = 0;
    int64_t end_ms = 0;
    std::string text;  // text subtitles
    // Bitmap subtitles: one rectangle of one colour (0xAARRGGBB).
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t color = 0xffffffff;
};

struct SubtitleFileSpec {
    std::string codec = "subrip";  // subrip, ass or dvdsub
    std::vector<Cue> cues;
    int video_frames = 0;  // an ffv1 video of the test pattern beside, 25 fps
    int width = 64, height = 48;
    // DVD subtitles drawn on a bigger picture than the video, with no size in
    // the stream's header (the reader then takes the video's size).
    int bitmap_width = 0, bitmap_height = 0;
};
// Answers an empty text or what failed.
std::string make_subtitle_file(const std::string& path, const SubtitleFileSpec& spec);

struct DecodedCue {
    int64_t pts_ms = 0;      // the subtitle's time
    int64_t start_ms = 0;    // pts + start display time
    int64_t end_ms = 0;      // pts + end display time (or the packet's end)
    int64_t packet_pts_ms = 0;
    int64_t packet_duration_ms = 0;
    int rects = 0;
    std::string text;  // the dialogue text of ASS lines
    bool bitmap = false;
};
struct DecodedSubtitles {
    std::string error;
    std::string codec;
    int packets = 0;
    std::vector<int64_t> packet_pts_ms;  // every packet of the stream
    std::vector<DecodedCue> cues;  // only subtitles with rectangles
};
DecodedSubtitles decode_subtitles(const std::string& path);

struct ChapterSpec {
    int64_t start_ms, end_ms;
    std::string title;
};
struct TaggedClipSpec {
    int frames = 30;
    int fps = 1;
    std::string codec = "ffv1";
    std::map<std::string, std::string> global_tags;
    std::map<std::string, std::string> stream_tags;
    std::vector<ChapterSpec> chapters;
};
std::string make_tagged_clip(const std::string& path, const TaggedClipSpec& spec);

struct FileMetadata {
    std::string error;
    std::map<std::string, std::string> global;
    std::vector<std::map<std::string, std::string>> streams;
    std::vector<ChapterSpec> chapters;  // times in milliseconds
    struct Program {
        int id = 0;
        std::map<std::string, std::string> tags;
        std::vector<unsigned> streams;
    };
    std::vector<Program> programs;
};
FileMetadata read_metadata(const std::string& path);

}  // namespace fftools::test
