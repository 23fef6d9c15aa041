#pragma once
// Encoding: every encoded output stream has an encoder, opened from its
// first filtered frame so that its time base, size and formats are those the
// filter graph produced. Frames come from the frame-rate conversion; packets
// go to the muxing side. Main thread only.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <atomic>
#include <cstdint>
#include <map>

#include "plugins/vornplayer/fftools/records.h"

namespace fftools {

struct OutputFile;
struct Run;
struct OutputStream;

struct Encoder {
    AVFrame* sync_frame = nullptr;  // travels through the file's encoding sync queue
    AVPacket* packet = nullptr;
    std::atomic<uint64_t> data_size{0};  // read by the muxer thread's statistics lines
    uint64_t packets_encoded = 0;
    bool opened = false;
    // This generation's encoders carry neither the frame's duration nor its
    // opaque data to the packet: both for the frames in flight, by pts.
    struct InFlight {
        int64_t duration = 0;
        bool has_data = false;
        FramePrivateData data;
    };
    std::map<int64_t, InFlight> in_flight;
};

int encoder_alloc(Encoder** out);
void encoder_free(Encoder** enc);
int encoder_open(OutputStream* ost, AVFrame* frame);
int encoder_send_frame(OutputStream* ost, AVFrame* frame);
// Ends and drains every encoder of the run.
int encoder_flush(Run& run);
// Encodes a decoded subtitle into the stream's packets.
int encoder_subtitle(OutputFile* of, OutputStream* ost, const AVSubtitle* sub);
// 1 to go on, 0 after finishing the stream at the output's recording time.
int output_stream_check_recording_time(OutputStream* ost, int64_t ts, AVRational tb);

}  // namespace fftools
