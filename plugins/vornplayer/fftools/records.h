#pragma once
// The records of one run: input files and their streams, output files and
// their streams, filter graphs. Each of the first five starts with its
// AVClass, so that a line logged on it is prefixed with its log name.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/fifo.h>
#include <libavutil/frame.h>
}

#include "plugins/vornplayer/fftools/hw_device.h"

#include "plugins/vornplayer/fftools/stats_files.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct AVFilterGraph;
struct AVFilterContext;
struct AVExpr;

namespace fftools {

class DemuxQueue;
struct Run;
struct Decoder;
struct Encoder;
struct StreamSyncQueue;
struct StreamThreadQueue;
struct InputFilter;
struct OutputFilter;
struct OutputStream;
struct FilterGraph;

const AVClass* input_file_class();
const AVClass* input_stream_class();
const AVClass* output_file_class();
const AVClass* output_stream_class();
const AVClass* filter_graph_class();

struct InputStream {
    const AVClass* av_class = input_stream_class();
    Run* run = nullptr;  // the run it belongs to
    int file_index = 0;
    int index = 0;
    AVStream* stream = nullptr;
    int discard = 1;
    int user_discard = AVDISCARD_NONE;
    int decoding_needed = 0;
    AVCodecParameters* codec_params = nullptr;
    Decoder* decoder = nullptr;
    AVCodecContext* decoder_context = nullptr;
    const AVCodec* codec = nullptr;
    std::vector<InputFilter*> filters;
    std::vector<OutputStream*> outputs;
    uint64_t frames_decoded = 0;
    uint64_t decode_errors = 0;

    // Input side.
    char log_name[32] = {};
    AVDictionary* decoder_options = nullptr;
    const AVCodecDescriptor* codec_descriptor = nullptr;
    int autorotate = 1;
    int reinit_filters = -1;
    int top_field_first = -1;
    AVRational framerate{0, 0};
    AVRational framerate_guessed{0, 0};
    int fix_sub_duration = 0;
    int canvas_width = 0;
    int canvas_height = 0;
    uint64_t samples_decoded = 0;
    int last_frame_samples = 0;

    // Timestamp state, written by the demuxer thread only.
    int64_t first_dts_us = AV_NOPTS_VALUE;
    int64_t dts_us = AV_NOPTS_VALUE;
    int64_t next_dts_us = AV_NOPTS_VALUE;
    bool first_seen = false;
    bool wrap_fixed = false;
    int64_t min_pts = INT64_MAX;
    int64_t max_pts = INT64_MIN;
    double ts_scale = 1.0;
    bool streamcopy_needed = false;
    uint64_t packets_read = 0;
    uint64_t bytes_read = 0;
    int64_t read_end = AV_NOPTS_VALUE;  // end of the latest packet read, as the container gave it

    // Hardware decoding (video streams).
    HwAccelKind hwaccel_id = HwAccelKind::None;
    AVHWDeviceType hwaccel_device_type = AV_HWDEVICE_TYPE_NONE;  // for generic and, once found, for auto
    std::string hwaccel_device;                                  // -hwaccel_device, or empty
    AVPixelFormat hwaccel_output_format = AV_PIX_FMT_NONE;       // none: the library's first download format
};

struct InputFile {
    const AVClass* av_class = input_file_class();
    Run* run = nullptr;  // the run it belongs to
    int index = 0;
    AVFormatContext* format_context = nullptr;
    int eof_reached = 0;
    int eagain = 0;
    int64_t input_ts_offset = 0;
    int sync_ref = -1;
    int64_t start_time_effective = AV_NOPTS_VALUE;
    int64_t ts_offset = 0;
    int64_t start_time = AV_NOPTS_VALUE;
    int64_t recording_time = INT64_MAX;
    std::vector<InputStream*> streams;

    // Input side.
    char log_name[32] = {};
    std::string url;
    bool no_timestamps = false;
    int accurate_seek = 1;
    float read_rate = 0;
    double initial_burst_s = 0;
    int loops_left = 0;
    int64_t pass_duration = 0;
    AVRational pass_time_base{1, 1};
    int64_t discontinuity_offset_us = 0;
    int64_t last_dts_us = AV_NOPTS_VALUE;
    int warned_stream_count = 0;
    DemuxQueue* packet_queue = nullptr;
    int packet_queue_size = -1;
    bool non_blocking = false;
    std::thread thread;
    bool thread_started = false;
    int64_t wallclock_start_us = 0;
    AVIOContext* own_io = nullptr;     // the engine's own reader of a named pipe
    std::atomic<bool> closing{false};  // makes blocking reads give up while the file closes
    bool send_blocking = false;        // a non-blocking file's sends wait from now on
    // Read by the main loop itself, without a demuxer thread (a stream copy
    // from a local file): its one packet record and how the reading ended.
    bool read_inline = false;
    AVPacket* inline_packet = nullptr;
    int inline_end = 0;
};

// Packets a demuxer or muxer queue holds when -thread_queue_size is not given
// (besides its bound in bytes). A queue wakes its other side once per half
// queue: the deeper it is, the fewer wake-ups a stream copy pays for.
constexpr int kDefaultQueueSize = 64;

// Marker values of OutputStream::encoder_time_base.
constexpr AVRational ENC_TIME_BASE_DEMUX{-1, 0};
constexpr AVRational ENC_TIME_BASE_FILTER{-2, 0};

// Forced key-frame modes of OutputStream::kf_mode.
constexpr int KF_NONE = 0;
constexpr int KF_TIMES = 1;
constexpr int KF_EXPR = 2;
constexpr int KF_SOURCE = 3;

// Bits of OutputStream::finished.
constexpr int ENCODER_FINISHED = 1;
constexpr int MUXER_FINISHED = 2;

struct OutputStream {
    const AVClass* av_class = output_stream_class();
    Run* run = nullptr;  // the run it belongs to
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    int file_index = 0;
    int index = 0;
    InputStream* source_stream = nullptr;
    AVStream* stream = nullptr;
    int64_t last_mux_dts = AV_NOPTS_VALUE;
    Encoder* encoder = nullptr;
    AVCodecContext* encoder_context = nullptr;
    OutputFilter* filter = nullptr;
    int finished = 0;
    int unavailable = 0;
    int initialized = 0;
    std::string attachment_filename;
    std::atomic<uint64_t> packets_written{0};
    std::atomic<int> quality{0};
    int sq_idx_encode = -1;

    // Output side.
    char log_name[32] = {};
    AVCodecParameters* input_params = nullptr;
    AVDictionary* encoder_options = nullptr;
    int autoscale = 1;
    AVRational encoder_time_base{0, 0};
    int bitexact = 0;
    int bits_per_raw_sample = 0;
    int sub_heartbeat = 0;
    AVDictionary* scaler_options = nullptr;
    AVDictionary* resampler_options = nullptr;
    bool rotate_overridden = false;  // a "rotate" metadata value given for the stream
    double rotate_override_value = 0;

    // Two-pass encoding and the statistics lines.
    std::string pass_log_prefix;
    FILE* pass1_log = nullptr;  // written with the encoder's first-pass statistics
    StatsSpec stats_enc_pre;
    StatsSpec stats_enc_post;
    StatsSpec mux_stats;

    // Encoding: the stream settings and the encoder's per-frame state.
    AVRational frame_rate{0, 0};
    AVRational max_frame_rate{0, 0};
    AVRational forced_aspect{0, 0};
    bool keep_pix_fmt = false;
    int force_fps = 0;
    int top_field_first = -1;
    int vsync_method = -1;
    bool is_cfr = false;
    std::string apad;
    std::vector<int> audio_channel_map;
    int kf_mode = 0;  // KF_* below
    std::vector<int64_t> kf_times;  // microseconds, sorted
    size_t kf_index = 0;
    AVExpr* kf_expr = nullptr;
    double kf_expr_values[5] = {};
    int64_t kf_ref_pts = AV_NOPTS_VALUE;
    uint64_t frames_encoded = 0;
    uint64_t samples_encoded = 0;

    // Muxing.
    AVFifo* pending_packets = nullptr;  // of AVPacket*; a null entry ends the stream
    uint64_t pending_bytes = 0;
    int max_pending_packets = 128;
    uint64_t pending_bytes_threshold = 50 * 1024 * 1024;
    AVBSFContext* bsf_chain = nullptr;
    AVPacket* bsf_packet = nullptr;
    AVPacket* copy_packet = nullptr;
    int64_t last_written_dts = AV_NOPTS_VALUE;
    int64_t audio_rescale_state = AV_NOPTS_VALUE;
    int64_t duration_hint = 0;
    AVRational duration_hint_time_base{0, 0};
    int64_t frame_limit = INT64_MAX;
    int copy_initial_nonkeyframes = 0;
    int copy_prior_start = -1;
    int64_t copy_start_time = AV_NOPTS_VALUE;
    bool streamcopy_started = false;
    uint64_t bytes_written = 0;
    int sq_idx_mux = -1;
};

struct OutputFile {
    const AVClass* av_class = output_file_class();
    Run* run = nullptr;  // the run it belongs to
    int index = 0;
    std::vector<OutputStream*> streams;
    StreamSyncQueue* encode_sync_queue = nullptr;

    // Output side.
    char log_name[32] = {};
    AVFormatContext* format_context = nullptr;
    const AVOutputFormat* format = nullptr;
    std::string output_url;
    int64_t recording_time = INT64_MAX;
    int64_t start_time = AV_NOPTS_VALUE;
    int shortest = 0;
    int bitexact = 0;
    AVDictionary* format_options = nullptr;
    int thread_queue_size = 8;
    int64_t file_size_limit = INT64_MAX;

    // Muxing.
    std::thread mux_thread;
    bool mux_thread_started = false;  // also when the main loop writes itself
    bool write_inline = false;        // written by the main loop, without a muxer thread
    int mux_thread_result = 0;
    StreamThreadQueue* mux_packet_queue = nullptr;
    std::atomic<int64_t> last_file_size{-1};
    bool header_written = false;
    StreamSyncQueue* packet_sync_queue = nullptr;
    AVPacket* sync_packet = nullptr;
};

// The engine's data carried with every decoded and filtered frame (in its
// opaque_ref) and, through the encoder, to its packets.
struct FramePrivateData {
    uint64_t dec_frame_num = UINT64_MAX;
    int64_t dec_pts = INT64_MAX;
    AVRational dec_time_base{0, 1};
    AVRational filter_frame_rate{0, 0};
    int bits_per_raw_sample = 0;
};
// The frame's data, made (or made writable) on demand; none when out of memory.
FramePrivateData* frame_private_data(AVFrame* frame);
// The frame's data when it has some.
const FramePrivateData* frame_private_data_get(const AVFrame* frame);

struct InputFilter {
    FilterGraph* graph = nullptr;
    std::string name;

    AVFilterContext* source = nullptr;
    InputStream* ist = nullptr;
    AVFrame* frame = nullptr;
    std::string link_label;
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVMediaType source_type = AVMEDIA_TYPE_UNKNOWN;
    bool eof = false;
    int format = -1;
    int width = 0, height = 0;
    AVRational sample_aspect_ratio{0, 1};
    int sample_rate = 0;
    AVChannelLayout ch_layout{};
    AVRational time_base{0, 1};
    std::deque<AVFrame*> frame_queue;
    AVBufferRef* hw_frames_ctx = nullptr;
    bool has_display_matrix = false;
    int32_t display_matrix[9] = {};

    int fallback_format = -1;
    int fallback_width = 0, fallback_height = 0;
    AVRational fallback_sample_aspect_ratio{0, 1};
    int fallback_sample_rate = 0;
    AVChannelLayout fallback_ch_layout{};

    // Subtitles painted onto a video canvas (a subtitle stream bound to a
    // video input).
    AVFrame* sub2video_canvas = nullptr;
    int64_t sub2video_last_pts = INT64_MIN;
    int64_t sub2video_end_pts = INT64_MIN;
    bool sub2video_initialize = true;
};

// Frame-rate conversion state of a video output.
struct FrameRateState {
    AVFrame* last_frame = nullptr;
    int64_t frames_emitted = 0;
    int64_t repeat_history[3] = {};
    uint64_t dup_warning = 1000;
    bool last_dropped = false;
    bool dropped_keyframe = false;
    AVRational frame_rate{0, 0};
    AVRational max_frame_rate{0, 0};
    const AVRational* supported = nullptr;
    int clip = 0;
};

struct OutputFilter {
    OutputStream* ost = nullptr;
    FilterGraph* graph = nullptr;
    std::string name;
    std::string link_label;
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    int64_t last_pts = AV_NOPTS_VALUE;
    uint64_t frames_duplicated = 0;
    uint64_t frames_dropped = 0;

    AVFilterContext* sink = nullptr;
    int format = -1;
    int width = 0, height = 0;
    int sample_rate = 0;
    AVChannelLayout ch_layout{};
    AVRational time_base{0, 0};
    bool time_base_locked = false;
    AVRational sample_aspect_ratio{0, 1};
    std::vector<int> allowed_formats;
    std::vector<AVChannelLayout> allowed_layouts;
    std::vector<int> allowed_rates;
    AVRational encoder_time_base{0, 0};
    int64_t ts_offset = 0;
    int64_t next_pts = 0;
    FrameRateState fps;
    bool got_frame = false;
};

struct FilterGraph {
    const AVClass* av_class = filter_graph_class();
    Run* run = nullptr;  // the run it belongs to
    int index = 0;
    AVFilterGraph* graph = nullptr;
    std::vector<InputFilter*> inputs;
    std::vector<OutputFilter*> outputs;
    char log_name[32] = {};
    bool is_simple = false;
    std::string graph_desc;

    bool meta_only = false;
    bool conversions_disabled = false;
    AVFrame* receive_frame = nullptr;
    AVFrame* encode_frame = nullptr;
};

// Walks all streams of all input (output) files in file order, then stream
// order; none gives the first, the last gives none.
InputStream* next_input_stream(const Run& run, const InputStream* prev);
OutputStream* next_output_stream(const Run& run, const OutputStream* prev);

// The file a stream belongs to.
InputFile* input_file_of(const InputStream* ist);
OutputFile* output_file_of(const OutputStream* ost);

void finish_output_stream(OutputStream* ost);

// Whether the run is a stream copy from one local file into one local file:
// no decoding, filtering or encoding, no pacing or looping. Such a run reads
// and writes on the main loop's thread, as a plain copy loop would, instead
// of handing each packet to a demuxer and a muxer thread.
bool copy_only_run(const Run& run);
void free_filter_graph(FilterGraph*& fg);

}  // namespace fftools
