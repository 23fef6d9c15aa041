#pragma once
// Subtitles on their way through the engine: decoded subtitles wrapped in
// frames (so that they travel the decoder's frame queue), the held subtitle
// of -fix_sub_duration that the next subtitle or a heartbeat cuts, and the
// heartbeats that key packets of -fix_sub_duration_heartbeat streams send.
// Subtitle text is data only: it is never made into filter text or paths.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>

namespace fftools {

struct Decoder;
struct InputStream;
struct OutputStream;

// A deep copy of a decoded subtitle; on failure nothing is left half-made.
int copy_subtitle(AVSubtitle* dst, const AVSubtitle* src);
// Wraps the subtitle into the frame's first buffer, copied or moved (the
// source is then emptied); the buffer frees the subtitle.
int subtitle_to_frame(AVFrame* frame, AVSubtitle* sub, bool copy);
// The subtitle a frame carries; none for other frames.
AVSubtitle* frame_subtitle(const AVFrame* frame);

// Decoder thread: decodes one subtitle packet (none: drain) and sends the
// wrapped subtitle on. Answers 0, AVERROR_EOF after a drain, or an error.
int decode_subtitle_packet(InputStream* ist, Decoder* d, const AVPacket* pkt, AVFrame* frame);
// Main thread: a wrapped subtitle from the decoder thread, through
// -fix_sub_duration to the filter inputs and the subtitle encoders. Takes
// the frame's content.
int process_decoded_subtitle(InputStream* ist, AVFrame* frame);
// Cuts and re-sends the held subtitle at the signal time (microseconds).
int decoder_subtitle_heartbeat(InputStream* ist, int64_t signal_us);
// For a key packet of a stream with -fix_sub_duration_heartbeat: a heartbeat
// to every other stream of its file whose source is a decoded subtitle.
int subtitle_heartbeat_all(OutputStream* ost, const AVPacket* pkt);

}  // namespace fftools
