#pragma once
// Media made in the tests with the libraries (H.264 video, AAC and MP3
// audio), and probes that read outputs back with them.

#include <cstdint>
#include <string>
#include <vector>

namespace fftools::test {

struct VideoSpec {
    double seconds = 2;
    int width = 320;
    int height = 240;
    int fps = 25;
    int gop = 25;  // a key frame every second at 25 fps
    bool audio = true;
    std::string format;  // empty: from the file name
};
// Writes an H.264 (and AAC) file; answers an empty text or what failed.
std::string make_video(const std::string& path, const VideoSpec& spec);
// Writes an MP3 file of a sine tone.
std::string make_mp3(const std::string& path, double seconds, int frequency = 440);
// Writes a Matroska file whose attachment stream carries the bytes, with
// the given "filename" tag.
std::string make_mkv_with_attachment(const std::string& path, const std::string& tag,
                                     const std::vector<uint8_t>& bytes);

// Writes count PNG pictures (RGB, width x height) named frame_0001.png ...
// into the folder; picture n is pattern_rgb(n).
std::string make_png_frames(const std::string& folder, int count, int width, int height);

struct ClipSpec {
    int frames = 10;
    int width = 64;
    int height = 48;
    int fps = 25;
    std::string codec = "ffv1";       // a lossless encoder
    std::string format;               // empty: from the file name
    double rotation = 0;              // a display matrix of this many degrees when non-zero
    int change_size_at = -1;          // from this frame on the pictures are width+16 x height+16
    std::vector<int64_t> pts;         // per frame, in 1/fps; empty: 0, 1, 2, ...
    bool audio = false;               // a 44.1 kHz mono PCM track beside
};
// Writes a clip of yuv420p pictures pattern(n) with a lossless codec.
std::string make_clip(const std::string& path, const ClipSpec& spec);
// Picture n of the clips: planes Y, U, V tightly packed.
std::vector<uint8_t> pattern_yuv420p(int n, int width, int height);

struct DecodedVideo {
    std::string error;
    std::string codec;
    std::string pix_fmt;
    int width = 0, height = 0;
    double frame_rate = 0;  // the stream's average frame rate
    std::vector<int64_t> pts;                 // in the stream's time base
    double time_base = 0;                     // seconds per tick
    std::vector<std::vector<uint8_t>> planes;  // per frame, its planes tightly packed (when asked for)
    int key_frames = 0;
    std::vector<int> key_frame_indexes;
    int decode_errors = 0;
    int32_t display_rotation = 0;  // degrees of the stream's display matrix
    bool has_display_matrix = false;
};
// Decodes the first video stream of the file.
DecodedVideo decode_video(const std::string& path, bool keep_planes = false);

struct StreamInfo {
    std::string codec;
    std::string type;
    double duration = -1;  // seconds, from the stream or the container
};
struct Probe {
    std::string error;  // empty when the file opened
    std::string format;
    double duration = -1;
    std::vector<StreamInfo> streams;
    int decoded_video_frames = 0;
    int decoded_audio_frames = 0;
    int64_t decoded_audio_samples = 0;
    int decode_errors = 0;
};
// Opens the file, reads every packet and decodes every stream.
Probe probe(const std::string& path);

// Top-level MP4 box types in file order.
std::vector<std::string> mp4_boxes(const std::string& path);

}  // namespace fftools::test
