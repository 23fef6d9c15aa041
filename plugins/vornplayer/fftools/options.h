#pragma once
// The option records of the command engine: one row of the option table, the
// values a run's command line gives per file and per stream, and the split
// command line (global group, input groups, output groups).

extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
}

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace fftools {

struct FileOptions;
struct Run;

// Flags of an option table row.
constexpr int TAKES_ARG = 0x1;
constexpr int IS_BOOL = 0x2;
constexpr int ADVANCED = 0x4;
constexpr int IS_STRING = 0x8;
constexpr int VIDEO = 0x10;
constexpr int AUDIO = 0x20;
constexpr int IS_INT = 0x80;
constexpr int IS_FLOAT = 0x100;
constexpr int SUBTITLE = 0x200;
constexpr int IS_INT64 = 0x400;
constexpr int EXITS = 0x800;
constexpr int DATA = 0x1000;
constexpr int PER_FILE = 0x2000;
constexpr int AT_OFFSET = 0x4000;
constexpr int PER_STREAM = 0x8000;
constexpr int IS_TIME = 0x10000;
constexpr int IS_DOUBLE = 0x20000;
constexpr int FOR_INPUT = 0x40000;
constexpr int FOR_OUTPUT = 0x80000;

constexpr int VALUE_FLAGS = IS_BOOL | IS_STRING | IS_INT | IS_FLOAT | IS_INT64 | IS_TIME | IS_DOUBLE;

// A handler gets the run whose command line it reads, and the file's options
// (none for a global option).
using OptionHandler = int (*)(Run& run, FileOptions* o, const char* opt, const char* arg);

// One row of the option table. Exactly one of the three targets is set: a
// global setting, a field of FileOptions, or a handler.
struct OptionSpec {
    const char* name = nullptr;
    int flags = 0;
    void* (*global)(Run&) = nullptr;  // a global option's value in the run
    void* (*field)(FileOptions&) = nullptr;
    OptionHandler handler = nullptr;
    const char* help = nullptr;
    const char* arg_name = nullptr;
};

// One value of a per-stream option with the stream specifier it was given with.
struct SpecifiedValue {
    std::string specifier;
    std::string str;
    int i = 0;
    int64_t i64 = 0;
    float f = 0;
    double dbl = 0;
};
using SpecifiedValues = std::vector<SpecifiedValue>;

struct StreamMapEntry {
    int disabled = 0;
    int file_index = 0;
    int stream_index = 0;
    std::string link_label;
};

struct ChannelMapEntry {
    int file_idx = -1;
    int stream_idx = -1;
    int channel_idx = -1;
    int ofile_idx = -1;
    int ostream_idx = -1;
};

// The kinds of file group: index 0 output, index 1 input.
struct GroupDef {
    const char* name;
    const char* sep;
    int flags;
};

struct ParsedOption {
    const OptionSpec* opt = nullptr;
    std::string key;
    const char* val = nullptr;  // points into the argument list or at "1"/"0"
};

// The options given before one file, with the AVOption dictionaries that the
// opening side consumes.
struct ArgGroup {
    const GroupDef* group_def = nullptr;
    std::string arg;  // the file name
    std::vector<ParsedOption> opts;
    AVDictionary* codec_opts = nullptr;
    AVDictionary* format_opts = nullptr;
    AVDictionary* sws_opts = nullptr;
    AVDictionary* swr_opts = nullptr;

    ArgGroup() = default;
    ArgGroup(const ArgGroup&) = delete;
    ArgGroup& operator=(const ArgGroup&) = delete;
    ArgGroup(ArgGroup&& other) noexcept;
    ArgGroup& operator=(ArgGroup&& other) noexcept;
    ~ArgGroup();
};

struct ParseContext {
    ArgGroup global_opts;
    std::vector<ArgGroup> groups[2];  // per GroupDef index
    ArgGroup cur_group;               // options seen since the last file
};

// Options given before one file. A fresh record per file; the lists and
// strings free themselves.
struct FileOptions {
    Run* run = nullptr;  // the run whose file these options open
    ArgGroup* g = nullptr;

    int64_t ss = AV_NOPTS_VALUE;
    int64_t sseof = AV_NOPTS_VALUE;
    int seek_timestamp = 0;
    std::string f;

    SpecifiedValues codec, ch_layout, ac, ar, r, fpsmax, s, pix_fmt;
    int64_t itsoffset = 0;
    int stream_loop = 0;
    int re = 0;
    float readrate = 0;
    double readrate_initial_burst = 0;
    int accurate_seek = 1;
    int thread_queue_size = -1;
    int isync = -1;
    int find_stream_info = 1;
    SpecifiedValues itsscale, dump_attachment, hwaccel, hwaccel_device, hwaccel_output_format, autorotate;

    std::vector<StreamMapEntry> map;
    std::vector<ChannelMapEntry> map_channel;
    std::vector<const char*> attach;  // point into the argument list
    int map_chapters = INT_MAX;
    int64_t t = INT64_MAX;
    int64_t to = INT64_MAX;
    int64_t fs = INT64_MAX;
    float muxpreload = 0;
    float muxdelay = 0.7f;
    float shortest_buf_duration = 10;
    int shortest = 0, bitexact = 0, vn = 0, an = 0, sn = 0, dn = 0;
    AVDictionary* streamid = nullptr;

    SpecifiedValues metadata, frames, bsf, tag, sample_fmt, q, force_key_frames, fps_mode, force_fps, aspect,
        display_rotation, display_hflip, display_vflip, rc_override, intra_matrix, inter_matrix, chroma_intra_matrix,
        top, map_metadata, pre, copyinkf, copypriorss, filter, filter_script, reinit_filter, fix_sub_duration,
        fix_sub_duration_heartbeat, canvas_size, pass, passlogfile, max_muxing_queue_size, muxing_queue_data_threshold,
        guess_layout_max, apad, discard, disposition, program, time_base, enc_time_base, autoscale, bits_per_raw_sample,
        stats_enc_pre, stats_enc_post, stats_mux_pre, stats_enc_pre_fmt, stats_enc_post_fmt, stats_mux_pre_fmt;

    FileOptions() = default;
    FileOptions(const FileOptions&) = delete;
    FileOptions& operator=(const FileOptions&) = delete;
    ~FileOptions() { av_dict_free(&streamid); }
};

// The option table, ended by an empty row.
const OptionSpec* option_table();
// Number of rows before the terminating empty row.
int option_table_size();

}  // namespace fftools
