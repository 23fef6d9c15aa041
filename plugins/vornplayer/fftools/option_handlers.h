#pragma once
// Handlers of the option table rows that do more than store a value.

#include "plugins/vornplayer/fftools/options.h"

namespace fftools {

int opt_filter_threads(FileOptions* o, const char* opt, const char* arg);
int opt_progress(FileOptions* o, const char* opt, const char* arg);
int opt_timelimit(FileOptions* o, const char* opt, const char* arg);
int opt_vsync(FileOptions* o, const char* opt, const char* arg);
int opt_deprecated_noop(FileOptions* o, const char* opt, const char* arg);
int opt_abort_on(FileOptions* o, const char* opt, const char* arg);
int opt_filter_complex(FileOptions* o, const char* opt, const char* arg);
int opt_filter_complex_script(FileOptions* o, const char* opt, const char* arg);
int opt_stats_period(FileOptions* o, const char* opt, const char* arg);
int opt_vstats(FileOptions* o, const char* opt, const char* arg);
int opt_vstats_file(FileOptions* o, const char* opt, const char* arg);
int opt_sdp_file(FileOptions* o, const char* opt, const char* arg);
int opt_init_hw_device(FileOptions* o, const char* opt, const char* arg);
int opt_filter_hw_device(FileOptions* o, const char* opt, const char* arg);
int opt_recording_timestamp(FileOptions* o, const char* opt, const char* arg);
int opt_target(FileOptions* o, const char* opt, const char* arg);
int opt_map(FileOptions* o, const char* opt, const char* arg);
int opt_map_channel(FileOptions* o, const char* opt, const char* arg);
int opt_rename(FileOptions* o, const char* opt, const char* arg);
int opt_old2new(FileOptions* o, const char* opt, const char* arg);
int opt_qscale(FileOptions* o, const char* opt, const char* arg);
int opt_profile(FileOptions* o, const char* opt, const char* arg);
int opt_bitrate(FileOptions* o, const char* opt, const char* arg);
int opt_attach(FileOptions* o, const char* opt, const char* arg);
int opt_preset(FileOptions* o, const char* opt, const char* arg);
int opt_timecode(FileOptions* o, const char* opt, const char* arg);
int opt_streamid(FileOptions* o, const char* opt, const char* arg);

}  // namespace fftools
