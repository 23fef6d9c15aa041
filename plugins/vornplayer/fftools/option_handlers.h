/*
 * Declares the handlers that an option table row can point to through OptionSpec::handler when
 * storing a value is not enough. They share the OptionHandler signature, so the table can hold
 * them as plain function pointers and call them in one way. Each gets the run whose command line
 * is being read, the options of the file concerned, the option as it was written and its argument
 * text. A row that names a handler sets neither of the other two targets, so the handler itself
 * has to store what it reads.
 */
#pragma once
// Handlers of the option table rows that do more than store a value.

#include "plugins/vornplayer/fftools/options.h"

namespace fftools {

// The signature has to stay identical to OptionHandler, or a row's handler pointer cannot take the
// function. In a row for a global option o carries no file options, so a handler must not count on
// it there.
int opt_filter_threads(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_progress(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_timelimit(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_vsync(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_deprecated_noop(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_abort_on(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_filter_complex(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_filter_complex_script(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_stats_period(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_vstats(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_vstats_file(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_sdp_file(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_init_hw_device(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_filter_hw_device(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_recording_timestamp(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_target(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_map(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_map_channel(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_rename(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_old2new(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_qscale(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_profile(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_bitrate(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_attach(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_preset(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_timecode(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_streamid(Run& run, FileOptions* o, const char* opt, const char* arg);

}  // namespace fftools
