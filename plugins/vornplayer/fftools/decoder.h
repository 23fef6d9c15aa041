#pragma once
// Decoding: every input stream that a filter graph needs decoded has a
// decoder thread. The main thread hands it one packet at a time and waits
// until the packet is fully decoded; the frames come back with their
// timestamps fixed and go on to the stream's filter graph inputs.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <thread>

namespace fftools {

struct InputStream;
struct StreamThreadQueue;

struct Decoder {
    AVFrame* frame = nullptr;    // main thread: receives the decoded frames
    AVPacket* packet = nullptr;  // main thread: the packet being sent

    int64_t last_frame_pts = AV_NOPTS_VALUE;
    int64_t last_frame_duration_est = 0;
    AVRational last_frame_time_base{1, 1};
    int64_t rescale_delta_state = AV_NOPTS_VALUE;
    int last_sample_rate = 0;

    // -fix_sub_duration: the subtitle held back until the next one arrives
    // (and a spare), and the frame that re-sends it at a heartbeat.
    AVFrame* previous_subtitles[2] = {nullptr, nullptr};
    AVFrame* heartbeat_subtitle = nullptr;

    std::thread thread;
    bool thread_started = false;
    int thread_result = 0;
    StreamThreadQueue* packets_in = nullptr;
    StreamThreadQueue* frames_out = nullptr;
    bool ended = false;  // the end of the stream was handed on

    // What the hardware decoder produces, chosen in format negotiation.
    AVPixelFormat hw_pixel_format = AV_PIX_FMT_NONE;
};

// Opens the stream's decoder and starts its thread. Answers 0 or an error.
int decoder_open(InputStream* ist);
// Decodes one packet (none: the end of the stream, or with flush a drain
// and reset after a file restart) and passes the frames to the stream's
// filter inputs. Answers 0, AVERROR_EOF once the stream has ended, or an
// error that ends the run.
int decoder_send_packet(InputStream* ist, const AVPacket* pkt, bool flush);
// Stops the thread and frees the decoder; nothing when there is none.
void decoder_free(InputStream* ist);

// Fixes the timestamps of a decoded frame; the decoder thread's rules, open
// for tests. Answers 0 or an error.
int decoder_fix_video_timestamps(InputStream* ist, Decoder* d, AVFrame* frame);
void decoder_fix_audio_timestamps(InputStream* ist, Decoder* d, AVFrame* frame);

}  // namespace fftools
