#pragma once
// The statistics files of encoded streams: one line per frame before the
// encoder (-stats_enc_pre), per packet after it (-stats_enc_post) and per
// packet before the muxer (-stats_mux_pre), in a format of literal text and
// {directives}; and the -vstats lines of video encoders. Files are shared by
// path across the streams of a run and pass the folder rules of outputs
// before they are opened.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace fftools {

struct OutputStream;
struct Run;

// One statistics file, shared by the streams that name its path.
struct StatsWriter {
    std::string path;
    AVIOContext* io = nullptr;
    std::mutex mutex;  // the encoders and the muxer threads may share a file
};

// Component kinds, numbered as stored.
enum StatsDirective {
    STATS_LITERAL = 0,
    STATS_FILE_IDX,
    STATS_STREAM_IDX,
    STATS_FRAME_NUM,
    STATS_FRAME_NUM_IN,
    STATS_TIMEBASE,
    STATS_TIMEBASE_IN,
    STATS_PTS,
    STATS_TIME,
    STATS_PTS_IN,
    STATS_TIME_IN,
    STATS_DTS,
    STATS_DTS_TIME,
    STATS_SAMPLE_NUM,
    STATS_NB_SAMPLES,
    STATS_PKT_SIZE,
    STATS_BITRATE,
    STATS_AVG_BITRATE,
};

struct StatsComponent {
    StatsDirective type = STATS_LITERAL;
    std::string literal;
};

struct StatsSpec {
    std::vector<StatsComponent> components;
    StatsWriter* writer = nullptr;  // none: the spec is not active
};

// Parses the format into the spec and opens (or shares) the file at path.
// Answers 0 or a negative error after a message.
int parse_stats_spec(OutputStream* ost, StatsSpec* spec, bool pre, const std::string& path, const std::string& format);
// The shared writer of the path, opened on first use; none after a message.
int stats_file_for_path(Run& run, void* log_ctx, const std::string& path, StatsWriter** out);
// Closes every shared writer of the run.
void close_stats_files(Run& run);

// For the files the engine writes with the C library (pass logs, -vstats):
// the local path the name stands for, when it names a local file inside the
// allowed folders; any other name is refused (logged on log_ctx) with a
// negative error.
int local_output_path(void* log_ctx, const std::string& name, std::string* path);

// Writes one line for a frame (before encoding) or a packet; n is the
// caller's number of the frame or packet.
void encoder_stats_write(OutputStream* ost, const StatsSpec& spec, const AVFrame* frame, const AVPacket* pkt,
                         uint64_t n);

// The -vstats line of an encoded video packet; opens the run's file at its
// first line. Answers 0 or a negative error.
int write_vstats_line(OutputStream* ost, const AVPacket* pkt, int quality, double psnr, bool psnr_known,
                      int picture_type, uint64_t frame_number, uint64_t data_size_before);

}  // namespace fftools
