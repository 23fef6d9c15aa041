#pragma once
// Encoding: every encoded output stream has an encoder, opened from its
// first filtered frame so that its time base, size and formats are those the
// filter graph produced. Frames come from the frame-rate conversion; packets
// go to the muxing side. Main thread only.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <map>

namespace fftools {

struct OutputStream;

struct Encoder {
    AVFrame* sync_frame = nullptr;  // travels through the file's encoding sync queue
    AVPacket* packet = nullptr;
    uint64_t data_size = 0;
    uint64_t packets_encoded = 0;
    bool opened = false;
    // This generation's encoders do not carry the frame's duration to the
    // packet: the durations of the frames in flight, by pts.
    std::map<int64_t, int64_t> durations;
};

int encoder_alloc(Encoder** out);
void encoder_free(Encoder** enc);
int encoder_open(OutputStream* ost, AVFrame* frame);
int encoder_send_frame(OutputStream* ost, AVFrame* frame);
// Ends and drains every encoder of the run.
int encoder_flush();
// 1 to go on, 0 after finishing the stream at the output's recording time.
int output_stream_check_recording_time(OutputStream* ost, int64_t ts, AVRational tb);

}  // namespace fftools
