#pragma once
// The banner, the informational options and the options that change the
// libraries' process-wide settings (log level, report file, CPU flags and
// count, allocation limit). A run's changes to those settings are undone at
// its end, so that every run starts from the defaults.

#include "plugins/vornplayer/fftools/options.h"

#include <string>

namespace fftools {

int opt_loglevel(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_report(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_max_alloc(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_cpuflags(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_cpucount(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_version(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_buildconf(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_help(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_license(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_listing(Run& run, FileOptions* o, const char* opt, const char* arg);
int opt_hwaccels(Run& run, FileOptions* o, const char* opt, const char* arg);

// Opens the run's report file "ffmpeg-<date>-<time>.log" in the working folder.
int report_file_open(Run& run);
void close_report_file(Run& run);
// One argument as the report's command line writes it.
std::string quote_argument_for_report(const std::string& arg);

void print_banner(const Run& run, int argc, char** argv);
void show_usage();

// Puts the libraries' CPU flags, CPU count and allocation limit back.
void restore_library_settings(Run& run);

// The folder the plugin library was loaded from.
std::string plugin_folder();

}  // namespace fftools
