#pragma once
// The settings of an encoded video, audio or subtitle output stream: frame
// rate, size, pixel format, matrices, rate-control overrides and the video
// sync method; channels, sample format and rate, apad and channel maps; the
// filter text of the stream's simple filter graph.

#include "plugins/vornplayer/fftools/options.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <string>

namespace fftools {

struct OutputFile;
struct OutputStream;

int apply_video_settings(OutputFile* of, FileOptions* o, OutputStream* ost);
int apply_audio_settings(OutputFile* of, FileOptions* o, OutputStream* ost);
int apply_subtitle_settings(OutputFile* of, FileOptions* o, OutputStream* ost);
// The filter text for a video or audio stream; empty for streams that get none.
int stream_filter_text(FileOptions* o, OutputFile* of, OutputStream* ost, std::string* text);
// The pixel format for the stream's encoder, or none after a message.
AVPixelFormat parse_pixel_format(OutputStream* ost, const char* name);
// The forced key frames asked for an encoded video stream.
int parse_forced_key_frames(OutputFile* of, OutputStream* ost, const std::string& spec);

}  // namespace fftools
