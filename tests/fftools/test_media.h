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
    int decode_errors = 0;
};
// Opens the file, reads every packet and decodes every stream.
Probe probe(const std::string& path);

// Top-level MP4 box types in file order.
std::vector<std::string> mp4_boxes(const std::string& path);

}  // namespace fftools::test
