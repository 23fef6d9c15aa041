#pragma once
// One run of the engine: start-up, option processing, the transcode loop with
// its progress reports, and the clean-up that prepares the engine for the
// next run.

#include <cstdint>

namespace fftools {

struct Run;

// Exit status of a run that was stopped (by a cancel call, also while it
// opened its files or waited for the run lock).
constexpr int EXIT_STATUS_STOPPED = 255;
// Exit status when some input's decode error rate exceeded -max_error_rate.
constexpr int EXIT_STATUS_DECODE_ERRORS = 69;

// Runs one command line with the run's state (fresh from its defaults) and
// answers its exit status.
int tool_main(Run& run, int argc, char** argv);
int run_transcode(Run& run, bool* decode_error_rate_exceeded);
void emit_report(Run& run, bool is_last, int64_t timer_start, int64_t now);
void print_stream_mapping(const Run& run);
// Under -benchmark_all: logs the time since this thread's previous stamp with
// the text (none: only takes a stamp).
void bench_log(const Run& run, const char* fmt, ...);
void clean_up_run(Run& run, int status);

}  // namespace fftools
