#pragma once
// The state of one run of the command engine: the settings of the global
// options (a run starts from their defaults), the stop counters, and the
// run's files, graphs and values that its clean-up frees or resets. Each run
// owns one, made when it enters the engine and passed down to everything
// that works for it; its records (files, streams, graphs) point back to it.

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
}

#include "plugins/vornplayer/fftools/demux_queue.h"
#include "plugins/vornplayer/fftools/hw_device.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fftools {

struct InputFile;
struct OutputFile;
struct FilterGraph;
struct StatsWriter;

// One value per global option, with the defaults every run starts from.
struct GlobalSettings {
    int y = 0;
    int n = 0;
    int ignore_unknown = 0;
    int copy_unknown = 0;
    int recast_media = 0;
    int benchmark = 0;
    int benchmark_all = 0;
    int stdin_interaction = 1;  // stored only: the engine never reads standard input
    int dump = 0;
    int hex = 0;
    float frame_drop_threshold = 0;
    int copyts = 0;
    int start_at_zero = 0;
    int copytb = -1;
    float dts_delta_threshold = 10;
    float dts_error_threshold = 3600 * 30;
    int xerror = 0;
    int abort_on = 0;
    int filter_complex_threads = 0;
    int auto_conversion_filters = 1;
    int print_stats = -1;
    int64_t stats_period = 500000;
    int debug_ts = 0;
    float max_error_rate = 2.0f / 3;
    int psnr = 0;
    int vstats_version = 2;
    int vsync_method = -1;
    int hide_banner = 0;
};

// Bits of -abort_on.
constexpr int ABORT_ON_FLAG_EMPTY_OUTPUT = 1 << 0;
constexpr int ABORT_ON_FLAG_EMPTY_OUTPUT_STREAM = 1 << 1;

struct Run {
    Run();
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    GlobalSettings settings;

    // Stop requests: written by the cancel calls from any thread.
    std::atomic<int> signal_number{0};
    std::atomic<int> signal_count{0};
    std::atomic<int> run_started{0};

    // Inputs that may have nothing yet (live ones beside others) tell of
    // their news here, and a main loop whose outputs all wait for an input
    // waits for it: news_mark is the count before the first of its polls
    // that found nothing.
    InputNews input_news;
    uint64_t news_mark = UINT64_MAX;

    std::vector<InputFile*> input_files;
    std::vector<OutputFile*> output_files;
    std::vector<FilterGraph*> filter_graphs;

    AVIOContext* progress_output = nullptr;
    unsigned dumped_output_count = 0;
    int64_t first_output_pts = AV_NOPTS_VALUE;
    int64_t last_report_time = -1;
    int first_report_pending = 1;

    // The hardware devices the run made (-init_hw_device, decoders' own).
    HardwareDevices hw_devices;

    // The statistics files, shared by path across the run's streams.
    std::vector<std::unique_ptr<StatsWriter>> stats_writers;
    std::mutex stats_writers_mutex;

    FILE* vstats_output = nullptr;
    std::string vstats_path;
    std::string sdp_path;
    std::string first_output_url;  // where attachments dumped by name go
    int sdp_wanted = 1;
    std::string filter_threads_setting;

    AVDictionary* codec_defaults = nullptr;
    AVDictionary* format_defaults = nullptr;
    AVDictionary* scaler_defaults = nullptr;
    AVDictionary* resampler_defaults = nullptr;

    FILE* report_file = nullptr;
    int report_level = AV_LOG_DEBUG;
    int banner_hidden = 0;

    // The libraries' process-wide settings a run changed, to restore at its end.
    bool max_alloc_changed = false;
    bool cpu_flags_changed = false;
    bool cpu_count_changed = false;
};

// Interrupt callback of every blocking open, read and write of outputs, the
// progress output and other written files (opaque: the Run): gives up while
// files are being opened once a stop was requested.
int io_interrupt_check(void* opaque);
// Interrupt callback of inputs (opaque: the InputFile): gives up on any stop
// request, so that a stalled read ends when the run is cancelled, and while
// the file is being closed.
int input_interrupt_check(void* opaque);

inline AVIOInterruptCB output_interrupt_cb(Run& run) { return AVIOInterruptCB{io_interrupt_check, &run}; }
inline AVIOInterruptCB input_interrupt_cb(InputFile* f) { return AVIOInterruptCB{input_interrupt_check, f}; }

// The library's text for an error code, usable within one expression.
struct ErrorText {
    char text[AV_ERROR_MAX_STRING_SIZE];
};
inline ErrorText error_text(int code) {
    ErrorText t;
    av_strerror(code, t.text, sizeof(t.text));
    return t;
}
#define err2str(code) (::fftools::error_text(code).text)

// The FFmpeg libraries' version text as the linked avutil reports it.
const char* engine_version_text();

// Consistency checks of the engine that no input can reach.
[[noreturn]] void assertion_failed(const char* cond, const char* file, int line);
#define FF_ASSERT(cond) ((cond) ? (void)0 : ::fftools::assertion_failed(#cond, __FILE__, __LINE__))

}  // namespace fftools
