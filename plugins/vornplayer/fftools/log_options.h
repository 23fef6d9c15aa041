#pragma once
// The banner, the informational options and the options that change the
// libraries' process-wide settings (log level, report file, CPU flags and
// count, allocation limit). A run's changes to those settings are undone at
// its end, so that every run starts from the defaults.

#include "plugins/vornplayer/fftools/options.h"

#include <string>

namespace fftools {

int opt_loglevel(FileOptions* o, const char* opt, const char* arg);
int opt_report(FileOptions* o, const char* opt, const char* arg);
int opt_max_alloc(FileOptions* o, const char* opt, const char* arg);
int opt_cpuflags(FileOptions* o, const char* opt, const char* arg);
int opt_cpucount(FileOptions* o, const char* opt, const char* arg);
int opt_version(FileOptions* o, const char* opt, const char* arg);
int opt_buildconf(FileOptions* o, const char* opt, const char* arg);
int opt_help(FileOptions* o, const char* opt, const char* arg);
int opt_license(FileOptions* o, const char* opt, const char* arg);
int opt_listing(FileOptions* o, const char* opt, const char* arg);
int opt_hwaccels(FileOptions* o, const char* opt, const char* arg);

// Opens the run's report file "ffmpeg-<date>-<time>.log" in the working folder.
int report_file_open();
void close_report_file();
// One argument as the report's command line writes it.
std::string quote_argument_for_report(const std::string& arg);

void print_banner(int argc, char** argv);
void show_usage();

// Puts the libraries' CPU flags, CPU count and allocation limit back.
void restore_library_settings();

// The folder the plugin library was loaded from.
std::string plugin_folder();

}  // namespace fftools
